#include "util/TbxFormFit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace {

bool IsLaidOut(const QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget *>(&widget)) >= 0;
}

void Widen(QWidget &widget)
{
    const QWidget *parent = widget.parentWidget();
    if (!parent || IsLaidOut(widget))
        return;
    const int needed = std::min(widget.sizeHint().width(), widget.maximumWidth());
    if (widget.width() >= needed)
        return;
    const int room = parent->contentsRect().right() + 1 - widget.x();
    const int width = std::min(needed, room);
    if (width > widget.width())
        widget.resize(width, widget.height());
}

} // namespace

void TbxFormFit::WidenToTexts(QWidget &form)
{
    for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
        Widen(*button);
    for (QLabel *label : form.findChildren<QLabel *>()) {
        if (!label->wordWrap())
            Widen(*label);
    }
}
