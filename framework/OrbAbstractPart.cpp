#include "OrbAbstractPart.h"

#include <QWidget>

OrbAbstractPart::OrbAbstractPart() = default;

OrbAbstractPart::~OrbAbstractPart()
{
    delete widget;
    widget = nullptr;
}

void OrbAbstractPart::OnSearch(const QString &, OrbUISearchCollection *)
{
}

void OrbAbstractPart::FocusWidget(QWidget *)
{
}

bool OrbAbstractPart::IsVisible() const
{
    return widget && widget->isVisible();
}

void OrbAbstractPart::SetVisible(bool visible) const
{
    if (widget)
        widget->setVisible(visible);
    if (container)
        container->setVisible(visible);
}
