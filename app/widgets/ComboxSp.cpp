/*
 * The empty wheelEvent override keeps QComboBox's own handler, which steps through the entries,
 * from running.
 */
#include "widgets/ComboxSp.h"

ComboxSp::ComboxSp(QWidget *parent)
    : QComboBox(parent)
{
}

ComboxSp::~ComboxSp() = default;

void ComboxSp::wheelEvent(QWheelEvent *)
{
}
