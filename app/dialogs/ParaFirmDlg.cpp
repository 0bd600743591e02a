/*
 * Sends a BIN file to the board or stores one read from it, over two requests the dialog keeps for
 * its lifetime. The export and import slots check their input, fill a request and queue it with
 * the Communicator; the controls stay locked until the matching end slot runs and reports the
 * result. Both requests carry the same parameter block, built from the version choice, the check
 * boxes and the device numbers in the register table. SetAddresses has to supply the export length
 * before an export can start.
 */
#include "dialogs/ParaFirmDlg.h"

#include "ui_ParaFirmDlg.h"

#include "dialogs/TbxRequestRelease.h"

#include "shared/TbxDialogDefs.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "util/TbxFormFit.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxMessageBox.h"
#include "util/TbxWholeNumber.h"

#include <QFile>
#include <QtEndian>

#include <limits>

namespace {

const QString kError = QStringLiteral("Error");

void Fail(const QString &text)
{
    TbxMessageBox::Error(kError, text);
}

bool IsConnected()
{
    return Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED;
}

} // namespace

ParaFirmDlg::ParaFirmDlg(QWidget *parent)
    : QDialog(parent)
    , writeRequest(new CommRequest(CommRequest::TYPE_WRITE, this, false, true))
    , readRequest(new CommRequest(CommRequest::TYPE_READ, this, false, true))
    , ui(new Ui::ParaFirmDlg)
{
    writeRequest->SetCmdCode(TbxProtocol::CMD_WRITE_BINARY);
    writeRequest->SetDescription(QStringLiteral("TbxTuner"));
    readRequest->SetCmdCode(TbxProtocol::CMD_READ_BINARY);
    readRequest->SetDescription(QStringLiteral("TbxTuner"));

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    TbxFormFit::WidenToTexts(*this);
    ui->labelNotice->hide();
    // setChecked emits no clicked signal, so OnBnClickedCheckIsp does not run here. The initial
    // value of withIsp has to agree with this box.
    ui->cbIsp->setChecked(true);

    connect(ui->rbEvo, SIGNAL(clicked()), this, SLOT(OnBnClickedEvoType()));
    connect(ui->rbRegu, SIGNAL(clicked()), this, SLOT(OnBnClickedReguType()));
    connect(ui->cbIsp, SIGNAL(clicked()), this, SLOT(OnBnClickedCheckIsp()));
    connect(ui->cb3DNR, SIGNAL(clicked()), this, SLOT(OnBnClickedCheck3dnr()));
    connect(ui->btnExport, SIGNAL(released()), this, SLOT(OnBnClickedButtonFirmExport()));
    connect(ui->btnImport, SIGNAL(released()), this, SLOT(OnBnClickedButtonFirmImport()));
    connect(ui->btnClose, SIGNAL(released()), this, SLOT(OnClose()));
    // The requests finish later, so their results arrive through these slots and not from the call
    // that queued them.
    connect(writeRequest, SIGNAL(requestStateChanged()), this, SLOT(OnTbxCommWriteEnd()));
    connect(readRequest, SIGNAL(requestStateChanged()), this, SLOT(OnTbxCommReadEnd()));
}

ParaFirmDlg::~ParaFirmDlg()
{
    // The requests are released before the form is deleted, because their end slots use its
    // widgets.
    TbxRequestRelease::Release(writeRequest);
    TbxRequestRelease::Release(readRequest);
    delete ui;
}

void ParaFirmDlg::SetAddresses(quint32 importAddress, quint32 importLength, quint32 exportAddress,
                               quint32 exportLength)
{
    importAddr = importAddress;
    importLen = importLength;
    exportAddr = exportAddress;
    exportLen = exportLength;
}

// V8 selects the evolution version and PLATFORM_NONE the regular one. Another platform selects
// neither, which leaves both check boxes disabled until the user picks a version.
void ParaFirmDlg::SetPlatform(int platform)
{
    evolution = platform == TbxComm::PLATFORM_V8 ? 1 : 0;
    regular = platform == TbxComm::PLATFORM_NONE ? 1 : 0;
    ui->rbEvo->setEnabled(platform == TbxComm::PLATFORM_V8);
    RefreshControls();
}

void ParaFirmDlg::RefreshControls()
{
    // Both buttons unchecked is a state of its own (no version chosen yet).
    ui->rbEvo->setAutoExclusive(false);
    ui->rbRegu->setAutoExclusive(false);
    // While auto-exclusive is on, Qt does not let the checked button of a group be unchecked, so
    // both could not be cleared. It is switched back on afterwards for the user's clicks.
    ui->rbEvo->setChecked(evolution == 1);
    ui->rbRegu->setChecked(regular == 1);
    ui->rbEvo->setAutoExclusive(true);
    ui->rbRegu->setAutoExclusive(true);
    // The two check boxes apply to the regular version only.
    ui->cbIsp->setEnabled(regular == 1);
    ui->cb3DNR->setEnabled(regular == 1);
}

void ParaFirmDlg::OnBnClickedCheckIsp()
{
    withIsp = ui->cbIsp->isChecked() ? 1 : 0;
}

void ParaFirmDlg::OnBnClickedCheck3dnr()
{
    with3dnr = ui->cb3DNR->isChecked() ? 1 : 0;
}

// A click always leaves exactly one version chosen, so this flag and the regular one are set as
// opposites.
void ParaFirmDlg::OnBnClickedEvoType()
{
    evolution = ui->rbEvo->isChecked() ? 1 : 0;
    regular = evolution ? 0 : 1;
    RefreshControls();
}

void ParaFirmDlg::OnBnClickedReguType()
{
    regular = ui->rbRegu->isChecked() ? 1 : 0;
    evolution = regular ? 0 : 1;
    RefreshControls();
}

void ParaFirmDlg::OnClose()
{
    accept();
}

// Takes the numbers from the register table just before a request is sent. If an item is missing,
// the number from before is kept.
void ParaFirmDlg::ReadDeviceNumbers()
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    const QString page = QStringLiteral("Top");
    const QString group = QStringLiteral("ISP_DEV_NUMBER_S");
    if (TbxRegItem *pipe = manager->QueryItem(page, group, QStringLiteral("s32ViPipe")))
        viPipe = qint32(TbxWholeNumber::TruncWide(pipe->GetValue(0)));
    if (TbxRegItem *vpss = manager->QueryItem(page, group, QStringLiteral("s32VpssGrp")))
        vpssGroup = qint32(TbxWholeNumber::TruncWide(vpss->GetValue(0)));
}

// Writes six 32-bit values one after the other, at byte offsets 0, 4, 8, 12, 16 and 20. The order
// is part of the message format; viPipe goes out twice, at 8 and at 20.
void ParaFirmDlg::FillParameters(CommRequest *request) const
{
    const qint32 fields[] = {withIsp, with3dnr, viPipe, vpssGroup, evolution, viPipe};
    for (unsigned i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i) {
        // Converted so that the bytes sent do not depend on the byte order of the host.
        const qint32 bytes = qToLittleEndian<qint32>(fields[i]);
        request->SetParameter(i * 4, &bytes, sizeof(bytes));
    }
}

// Locks the controls while a request is under way. LeaveBusy undoes this and is called from the
// two end slots.
void ParaFirmDlg::EnterBusy()
{
    ui->btnImport->setEnabled(false);
    ui->btnExport->setEnabled(false);
    ui->cbIsp->setEnabled(false);
    ui->cb3DNR->setEnabled(false);
    ui->labelNotice->show();
}

void ParaFirmDlg::LeaveBusy()
{
    ui->btnImport->setEnabled(true);
    ui->btnExport->setEnabled(true);
    // The check boxes go back to what the version choice allows, not simply to enabled.
    ui->cbIsp->setEnabled(regular == 1);
    ui->cb3DNR->setEnabled(regular == 1);
    ui->labelNotice->hide();
}

void ParaFirmDlg::OnBnClickedButtonFirmImport()
{
    if (!IsConnected()) {
        Fail(QStringLiteral("Communication is not ready.\n"));
        return;
    }
    QString path;
    QFileDialogEx::CallOpen(TBX_BIN_FILE_SUFFIX, TBX_BIN_FILE_FILTER, path, QFileDialog::ExistingFile);
    // An empty path means that the user cancelled, which is no error.
    if (path.isEmpty())
        return;

    // Each refusal names the file.
    auto refuse = [&path](const QString &text, const QString &reason = QString()) {
        Fail(TbxBoundedRead::NamingFile(text, path, reason));
    };
    // Only a regular file: opening a pipe or device would wait on whatever feeds it.
    QFile file(path);
    QString reason;
    // The check comes before open, since opening is what could block. It gets no real size limit,
    // because the sizes are tested below with messages of their own.
    if (TbxBoundedRead::Check(path, std::numeric_limits<qint64>::max(), &reason) != TbxBoundedRead::READ ||
        !file.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("Read file data error!\n"), reason);
        return;
    }
    const qint64 size = file.size();
    // An importLen of 0 means that no length was requested, so the test is skipped.
    if (importLen != 0 && size != qint64(importLen)) {
        refuse(QStringLiteral("The file size is not match with the length requested.\n"));
        return;
    }
    // Tested before the buffer is set up, so an oversized file is refused without asking for its
    // memory.
    if (size > MAX_IMPORT_BYTES) {
        refuse(QStringLiteral("The file is larger than %1 bytes.\n").arg(MAX_IMPORT_BYTES));
        return;
    }
    writeRequest->SetAddress(importAddr);
    // An empty file is refused here as well. The send length has to be set before the buffer is
    // fetched, since it decides how much the buffer holds.
    if (size <= 0 || !writeRequest->SetSendLength(unsigned(size))) {
        refuse(QStringLiteral("Failed to allocate.\n"));
        return;
    }
    // The whole file goes out in one request: anything less than all of it is refused.
    char *buffer = reinterpret_cast<char *>(writeRequest->GetSendBuffer());
    qint64 done = 0;
    // A read may return fewer bytes than asked for, so it goes on from where it stopped. An error
    // (-1) or an early end (0) leaves the loop with done below size.
    while (done < size) {
        const qint64 got = file.read(buffer + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    if (done != size) {
        refuse(QStringLiteral("Read file failed.\n"));
        return;
    }
    file.close();

    ReadDeviceNumbers();
    FillParameters(writeRequest);
    // The controls are locked only if the request was accepted. After a refusal no end slot would
    // come to unlock them.
    if (Communicator::GetInstance()->AddRequest(writeRequest))
        EnterBusy();
    else
        Fail(QStringLiteral("Failed to import BIN data to the board!\n"));
}

void ParaFirmDlg::OnBnClickedButtonFirmExport()
{
    // The suggested file name, built from the device name; the save dialog replaces it with the
    // user's choice.
    QString path = TBX_BIN_EXPORT_NAME.arg(TbxDebugManager::getInstance()->GetDeviceFullName());
    if (!IsConnected()) {
        Fail(QStringLiteral("Communication is not ready.\n"));
        return;
    }
    if (exportLen == 0) {
        Fail(QStringLiteral("The length of the BIN data to export is not set.\n"));
        return;
    }
    if (exportLen > quint64(MAX_IMPORT_BYTES)) {
        Fail(QStringLiteral("The length of the BIN data to export is larger than %1 bytes.\n").arg(MAX_IMPORT_BYTES));
        return;
    }
    QFileDialogEx::CallSave(TBX_BIN_FILE_SUFFIX, TBX_BIN_FILE_FILTER, path);
    if (path.isEmpty())
        return;

    readRequest->SetAddress(exportAddr);
    // Kept in the request so that OnTbxCommReadEnd can compare the reply's length with it.
    readRequest->SetValidateLength(exportLen);
    ReadDeviceNumbers();
    FillParameters(readRequest);
    // The data arrives after this slot has returned, so the path is stored for WriteExportFile.
    exportPath = path;
    if (Communicator::GetInstance()->AddRequest(readRequest))
        EnterBusy();
    else
        Fail(QStringLiteral("Failed to export BIN data from the board!\n"));
}

void ParaFirmDlg::OnTbxCommWriteEnd()
{
    if (writeRequest->GetLastResult() != CommRequest::RESULT_SUCCESS)
        Fail(QStringLiteral("Failed to import BIN data to the board!\n"));
    else
        TbxMessageBox::Information(QStringLiteral("Info"), QStringLiteral("Successfully imported BIN data to the board."));
    LeaveBusy();
}

// The atomic writer puts the complete data in place or reports failure, so a failed export does
// not leave half a file at exportPath.
bool ParaFirmDlg::WriteExportFile(const unsigned char *data, quint32 length) const
{
    return TbxAtomicWriter::Write(exportPath, QByteArray(reinterpret_cast<const char *>(data), int(length)));
}

void ParaFirmDlg::OnTbxCommReadEnd()
{
    const QString warning = QStringLiteral("Warning");
    // May be null, so it is used only after the result and the pointers have been tested below.
    OrbBuffer<unsigned char> *package = readRequest->GetRecvPackage(0);
    if (readRequest->GetLastResult() != CommRequest::RESULT_SUCCESS) {
        Fail(QStringLiteral("Failed to export BIN data from the board!\n"));
    } else if (!package || !package->data) {
        TbxMessageBox::Information(warning, QStringLiteral("Failed to export BIN data from the board."));
    } else if (package->count != readRequest->GetValidateLength()) {
        Fail(QStringLiteral("The board sent %1 bytes of BIN data instead of %2.\n")
                 .arg(package->count)
                 .arg(readRequest->GetValidateLength()));
    } else if (!WriteExportFile(package->data, package->count)) {
        TbxMessageBox::Information(warning, QStringLiteral("Failed to write BIN data to the file!"));
    } else {
        TbxMessageBox::Information(QStringLiteral("Info"), QStringLiteral("Successfully exported BIN data from the board."));
    }
    // Reached after each outcome above, so a failed export unlocks the controls too.
    LeaveBusy();
}
