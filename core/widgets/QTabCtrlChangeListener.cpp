/*
 * The default OnChange does nothing, so a listener class may leave it out.
 */
#include "widgets/QTabCtrlChangeListener.h"

QTabCtrlChangeListener::~QTabCtrlChangeListener() = default;

void QTabCtrlChangeListener::OnChange(QWidget &page)
{
    (void)page;
}
