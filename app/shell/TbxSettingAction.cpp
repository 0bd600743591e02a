#include "shell/TbxSettingAction.h"

#include "dialogs/ConfigDlg.h"

TbxSettingAction::TbxSettingAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Config"), false));
    setToolTip(QStringLiteral("Open the preferences dialog."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxSettingAction::~TbxSettingAction() = default;

void TbxSettingAction::OnClickButton()
{
    ConfigDlg dialog(nullptr);
    dialog.exec();
}
