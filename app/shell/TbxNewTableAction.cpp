#include "shell/TbxNewTableAction.h"

#include "dialogs/TbxNewTableDlg.h"

TbxNewTableAction::TbxNewTableAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("New"), false));
    setToolTip(QStringLiteral("Create a new Tbx Table for tuning."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxNewTableAction::~TbxNewTableAction() = default;

void TbxNewTableAction::OnClickButton()
{
    TbxNewTableDlg dialog(nullptr);
    dialog.exec();
}
