#pragma once

#include "shell/ActionComBox.h"

#include <QStringList>

// The plug-in selector: lists the loaded plug-ins that the loaded chip supports and
// opens the window of the one chosen.
class TbxPluginSelectCombo : public ActionComBox
{
    Q_OBJECT

public:
    static const char *const FIRST_ENTRY;

    explicit TbxPluginSelectCombo(QWidget *parent = nullptr);
    ~TbxPluginSelectCombo() override;

    // Refills the list from the component manager's plug-ins and selects the first entry.
    void Fill();

    // Opens the list at least as wide as its longest entry needs.
    void showPopup() override;
    // As wide as its field needs for its widest entry, whatever the style draws beside it.
    QSize sizeHint() const override;

public slots:
    void OnInterfaceSelectionChanged(int index) override;

private:
    // The width the list needs to show its widest entry whole.
    int PopupWidth() const;
};
