#include "shell/TbxSaveAction.h"

#include "shell/TbxTuningTool.h"

#include "shared/TbxTableFileDefs.h"

#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"

#include <QDateTime>

TbxSaveAction::TbxSaveAction(QWidget *parent)
    : ActionButton(parent)
{
    setStyleSheet(StyleSheet(QStringLiteral("Save"), true));
    setToolTip(QStringLiteral("Save the current tuning instance as a configuration file."));
    connect(this, SIGNAL(released()), this, SLOT(OnClickButton()));
}

TbxSaveAction::~TbxSaveAction() = default;

QString TbxSaveAction::ProposedFileName(const QString &fullName, const QString &sdkVersion, const QString &stamp)
{
    return QStringLiteral("%1_V%2_%3.xml").arg(fullName, sdkVersion, stamp);
}

void TbxSaveAction::OnClickButton()
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    QString path = ProposedFileName(manager->GetDeviceFullName(), manager->GetSDKVersion(),
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(TBX_TABLE_FILE_EXTENSION, TBX_TABLE_FILE_FILTER, path);
    if (path.isEmpty())
        return;
    if (manager->SaveToFile(path, TbxComm::XML_TYPE_TBX)) {
        if (TbxTuningTool *tool = TbxTuningTool::Current())
            tool->session.NoteTableFile(path);
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Save file successfully."));
    } else {
        TbxMessageBox::Error(QStringLiteral("Error"), manager->lastError);
    }
}
