#include "shell/TbxOpenAction.h"

#include "shell/TbxTuningTool.h"

#include "shared/TbxTableFileDefs.h"

#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"

TbxOpenAction::TbxOpenAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Open"), false));
    setToolTip(QStringLiteral("Open an existing Tbx Table configuration file for tuning and check status."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxOpenAction::~TbxOpenAction() = default;

void TbxOpenAction::OnClickButton()
{
    QString path;
    QFileDialogEx::CallOpen(TBX_TABLE_FILE_EXTENSION, TBX_TABLE_FILE_FILTER, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return;
    TbxTuningTool *tool = TbxTuningTool::Current();
    if (!tool || !tool->session.OpenTable(path, true))
        return;
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Load file successfully."));
}
