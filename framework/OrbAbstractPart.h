#pragma once

#include "OrbExport.h"

#include <QString>

class QWidget;
class OrbUISearchCollection;

// A named UI part that creates and owns one widget.
class ORB_FRAMEWORK_EXPORT OrbAbstractPart
{
public:
    OrbAbstractPart();
    virtual ~OrbAbstractPart();

    OrbAbstractPart(const OrbAbstractPart &) = delete;
    OrbAbstractPart &operator=(const OrbAbstractPart &) = delete;

    // Creates the widget and stores it in widget.
    virtual bool CreateWidget() = 0;
    // Search hook: adds matching items to the collection. Does nothing by default.
    virtual void OnSearch(const QString &text, OrbUISearchCollection *collection);
    // Focus hook for a widget of the part. Does nothing by default.
    virtual void FocusWidget(QWidget *focus);

    bool IsVisible() const;
    // Shows or hides the widget and the container, when present.
    void SetVisible(bool visible) const;

    QString name;
    QWidget *widget = nullptr;
    // Holder of the widget in the main window (not owned).
    QWidget *container = nullptr;
    // When set, the UI manager deletes the part on removal.
    bool owned = true;
};
