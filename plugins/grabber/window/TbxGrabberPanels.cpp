// The YUV, JPEG and debug-information panels of the capture window.

#include "window/TbxGrabberDlg.h"

#include "window/TbxGrabberForm.h"
#include "window/WindowHelpers.h"

#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <limits>

namespace TbxGrab {

using namespace window;

namespace {

constexpr quint32 MAX_YUV_FRAMES = 5000;
constexpr quint32 MAX_DEBUG_FRAMES = 200;


quint32 Flag(const QCheckBox *box) { return box->isChecked() ? 1u : 0u; }

} // namespace

// YUV panel.

void TbxGrabberDlg::OnCbYuvCapFromCurrentIndexChanged(int index)
{
    TbxGrabberForm &ui = *m_ui;
    const bool output = index == YuvCapFromVo || index == YuvCapFromMcf;
    for (QCheckBox *box : {ui.chkYuvTrigger, ui.chkYuvStitch, ui.chkYuvMulti}) {
        if (output)
            box->setChecked(false);
        box->setEnabled(!output);
    }
    if (output)
        ShowYuvRoutes(false);
}

void TbxGrabberDlg::on_chkYuvMulti_clicked(bool checked)
{
    ShowYuvRoutes(checked);
    m_ui->cbYuvDevId->setEnabled(!checked);
    m_ui->cbYuvChnId->setEnabled(!checked);
    m_ui->chkYuvStitch->setEnabled(!checked);
}

void TbxGrabberDlg::ShowYuvRoutes(bool show)
{
    m_ui->labYuvRoute->setVisible(show);
    m_ui->labYuvChn->setVisible(show);
    for (int i = 0; i < 8; ++i) {
        m_yuvRoutes[i]->setVisible(show);
        m_yuvChn0[i]->setVisible(show);
        m_yuvChn1[i]->setVisible(show);
    }
}

void TbxGrabberDlg::on_chkYuvRoute0_clicked() { ToggleYuvRoute(0); }
void TbxGrabberDlg::on_chkYuvRoute1_clicked() { ToggleYuvRoute(1); }
void TbxGrabberDlg::on_chkYuvRoute2_clicked() { ToggleYuvRoute(2); }
void TbxGrabberDlg::on_chkYuvRoute3_clicked() { ToggleYuvRoute(3); }
void TbxGrabberDlg::on_chkYuvRoute4_clicked() { ToggleYuvRoute(4); }
void TbxGrabberDlg::on_chkYuvRoute5_clicked() { ToggleYuvRoute(5); }
void TbxGrabberDlg::on_chkYuvRoute6_clicked() { ToggleYuvRoute(6); }
void TbxGrabberDlg::on_chkYuvRoute7_clicked() { ToggleYuvRoute(7); }

void TbxGrabberDlg::ToggleYuvRoute(int route)
{
    if (m_yuvRoutes[route]->isChecked()) {
        m_yuvChn0[route]->setText(QStringLiteral("0"));
        m_yuvChannels[0][route] = 0;
        return;
    }
    m_yuvChn0[route]->setText(QStringLiteral("-1"));
    m_yuvChn1[route]->setText(QStringLiteral("-1"));
    m_yuvChannels[0][route] = -1;
    m_yuvChannels[1][route] = -1;
}

bool TbxGrabberDlg::ReadField(const QLineEdit *edit, const QString &name, qint64 min, qint64 max, qint64 &value) const
{
    QString error;
    if (TbxFiniteNumber::ReadWholeIn(edit->text(), min, max, TbxFiniteNumber::Field(name), value, error))
        return true;
    TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton,
                           const_cast<TbxGrabberDlg *>(this));
    return false;
}

quint32 TbxGrabberDlg::TakeCount(QLineEdit *edit, const QString &name, quint32 top, quint32 kept)
{
    // A count is held within 1..top; a text that is no number keeps the count.
    qint64 count = kept;
    const QString text = edit->text();
    QString unused;
    if (TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), {},
                                     count, unused))
        count = std::clamp<qint64>(count, 1, top);
    else
        ReadField(edit, name, 1, top, count);
    edit->setText(QString::number(count));
    return quint32(count);
}

void TbxGrabberDlg::FollowYuvChannel(int which, int route, const QString &text)
{
    // Followed while typed: a text that is no channel is named when a capture reads it.
    int channel = -1;
    QString unused;
    m_yuvChannels[which][route] = TbxFiniteNumber::ReadIntIn(text, -1, 127, {}, channel, unused) ? channel : -1;
}

void TbxGrabberDlg::on_edYuvCapFrames_editingFinished()
{
    m_yuvFrameCount = TakeCount(m_ui->edYuvCapFrames, QStringLiteral("Frames"), MAX_YUV_FRAMES, m_yuvFrameCount);
}

int TbxGrabberDlg::CollectYuvRoutes(TbxYuvCaptureParam &param)
{
    quint32 count = 0;
    for (int i = 0; i < 8; ++i) {
        if (!m_yuvRoutes[i]->isChecked())
            continue;
        qint64 channels[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            if (!ReadField(k == 0 ? m_yuvChn0[i] : m_yuvChn1[i], QStringLiteral("Route[%1] chn %2").arg(i).arg(k), -1, 127,
                           channels[k]))
                return -1;
        }
        const qint32 a = qint32(channels[0]);
        const qint32 b = qint32(channels[1]);
        if (a != -1 && a == b) {
            TbxMessageBox::Warning(QStringLiteral("Warning"),
                                   QStringLiteral("the Route[%1] two chn can not be same! please check the Route's "
                                                  "chn and change the value")
                                       .arg(i));
            return -1;
        }
        for (qint32 channel : {a, b}) {
            if (channel != -1 && count < TbxYuvCaptureParam::MAX_ROUTES)
                param.routes[count++] = {qint8(i), qint8(channel)};
        }
    }
    param.routeCount = count;
    return 0;
}

void TbxGrabberDlg::on_btnYuvCapture_clicked()
{
    TbxGrabberForm &ui = *m_ui;
    if (!Connected()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QLatin1String(NOT_READY));
        return;
    }
    if ((m_yuvFolder.isEmpty() || ui.chkChangeFileDir->isChecked()) && QFileDialogEx::CallPickFolder(m_yuvFolder) != 1)
        return;
    TbxYuvCaptureParam &param = *m_yuvAgent.GetCaptureParam();
    param.mode = YuvCapModeSingle;
    param.routeCount = 1;
    // The channel box lists 0 to 7 in order.
    param.routes[0] = {qint8(ui.cbYuvDevId->currentIndex()), qint8(ui.cbYuvChnId->currentIndex())};
    if (ui.chkYuvStitch->isChecked()) {
        param.mode = YuvCapModeStitch;
    } else if (ui.chkYuvMulti->isChecked()) {
        param.mode = YuvCapModeMultiple;
        if (CollectYuvRoutes(param) != 0)
            return;
        if (param.routeCount == 0) {
            TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Please check at least one route."));
            return;
        }
    }
    param.frameCount = m_yuvFrameCount;
    param.trigger = ui.chkYuvTrigger->isChecked();
    param.capturePoint = ui.cbYuvCapFrom->currentIndex();
    if (param.capturePoint == YuvCapFromNone)
        return;
    if (!m_yuvAgent.CaptureYuv(m_yuvFolder)) {
        TbxMessageBox::Error(QStringLiteral("Error"), m_yuvAgent.GetErrorString());
        return;
    }
    SetCaptureEnabled(false);
}

void TbxGrabberDlg::OnCapturedYuv(TbxCapRawSaveLocE saveLoc, TbxCaptureResultE eRet)
{
    if (eRet == CaptureSucceeded) {
        if (saveLoc == SaveLocDevice) {
            Log(ORB_LOG_INFO, QLatin1String(DEVICE_KEPT));
        } else {
            const QString text = QStringLiteral("Successfully captured YUV image, The storage location is %1.\n").arg(m_yuvFolder);
            if (!IsClosed())
                TbxMessageBox::Information(QStringLiteral("Info"), text);
            Log(ORB_LOG_INFO, text);
        }
    } else if (eRet == CaptureFailed) {
        const QString error = m_yuvAgent.GetErrorString();
        if (!error.isEmpty()) {
            const QString text = QStringLiteral("Failed to capture YUV image: %1\n").arg(error);
            if (!IsClosed())
                TbxMessageBox::Warning(QStringLiteral("Warning"), text);
            Log(ORB_LOG_WARNING, text);
        }
    }
    SetCaptureEnabled(true);
}

// JPEG panel.

int TbxGrabberDlg::JpegSourceNumber(const QString &name)
{
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(kJpegSources[i]))
            return i;
    }
    return 4;
}

void TbxGrabberDlg::ShowJpegSourcePage(int source)
{
    TbxGrabberForm &ui = *m_ui;
    if (source >= 0 && source < ui.stackedWidget->count())
        ui.stackedWidget->setCurrentIndex(source);
    QList<QWidget *> fields = {ui.labJpegSourceSeq, ui.labJpegAvsGroup, ui.edJpegAvsGroup, ui.chkJpegAvsPipe,
                               ui.chkJpegAvsPipe1, ui.chkJpegAvsPipeAll, ui.labJpegAvsIndex, ui.edJpegAvsCurIndex,
                               ui.btnJpegAvsReset, ui.labJpegViPipe, ui.labJpegViChn, ui.edJpegViPipe, ui.edJpegViChn,
                               ui.labJpegVpssGrp, ui.labJpegVpssChn, ui.edJpegVpssGrp, ui.edJpegVpssChn,
                               ui.labJpegVencChn, ui.edJpegVencChn, ui.chkJpegVencRawYuv};
    for (QLineEdit *seq : ui.edJpegAvsSeq)
        fields << seq;
    for (QWidget *w : fields)
        w->hide();
    ui.chkJpegTrigger->show();
    QList<QWidget *> shown;
    switch (source) {
    case 0: {
        const QString chip = TbxDebugManager::getInstance()->GetDeviceCodeName();
        const int sequences = chip == QLatin1String("KV520") || chip == QLatin1String("CHIP2") ? 8 : 6;
        shown << ui.labJpegSourceSeq;
        for (int i = 0; i < sequences; ++i)
            shown << ui.edJpegAvsSeq[i];
        shown << ui.labJpegAvsGroup << ui.edJpegAvsGroup << ui.chkJpegAvsPipe << ui.chkJpegAvsPipe1
              << ui.chkJpegAvsPipeAll << ui.labJpegAvsIndex << ui.edJpegAvsCurIndex << ui.btnJpegAvsReset;
        ui.chkJpegTrigger->hide();
        break;
    }
    case 1:
        shown << ui.labJpegViPipe << ui.labJpegViChn << ui.edJpegViPipe << ui.edJpegViChn;
        break;
    case 2:
        shown << ui.labJpegVpssGrp << ui.labJpegVpssChn << ui.edJpegVpssGrp << ui.edJpegVpssChn;
        break;
    case 3:
        shown << ui.labJpegVencChn << ui.edJpegVencChn << ui.chkJpegVencRawYuv;
        break;
    default:
        break;
    }
    for (QWidget *w : shown)
        w->show();
}


void TbxGrabberDlg::on_cbJpegFrom_currentIndexChanged(int)
{
    ShowJpegSourcePage(JpegSourceNumber(m_ui->cbJpegFrom->currentText()));
}

void TbxGrabberDlg::on_chkJpegAvsPipe_clicked(bool checked)
{
    if (checked)
        ShowJpegIndex();
}

void TbxGrabberDlg::on_chkJpegAvsPipe1_clicked(bool checked)
{
    if (checked)
        ShowJpegIndex();
}

void TbxGrabberDlg::on_chkJpegAvsPipeAll_clicked(bool checked)
{
    m_ui->chkJpegAvsPipe->setEnabled(!checked);
    m_ui->chkJpegAvsPipe1->setEnabled(!checked);
    m_jpegAgent.SetAllPipe(checked);
}

void TbxGrabberDlg::on_btnJpegAvsReset_clicked()
{
    m_jpegAgent.ResetCurIndex();
    ShowJpegIndex();
}

void TbxGrabberDlg::on_edJpegAvsCurIndex_editingFinished()
{
    qint64 index = 0;
    if (!ReadField(m_ui->edJpegAvsCurIndex, QStringLiteral("Current Index"), 0, std::numeric_limits<int>::max(), index)) {
        ShowJpegIndex();
        return;
    }
    m_jpegIndex = quint32(index);
    m_jpegAgent.SetCurIndex(int(m_jpegIndex));
}

void TbxGrabberDlg::ShowJpegIndex()
{
    m_jpegIndex = quint32(m_jpegAgent.GetCurIndex());
    m_ui->edJpegAvsCurIndex->setText(QStringLiteral("%1").arg(m_jpegIndex, 2, 10, QLatin1Char('0')));
}

bool TbxGrabberDlg::ReadWord(const QLineEdit *edit, const QString &name, quint32 &word) const
{
    qint64 value = 0;
    if (!ReadField(edit, name, 0, 0xFFFFFFFFLL, value))
        return false;
    word = quint32(value);
    return true;
}

bool TbxGrabberDlg::ReadJpegStitchParam(TbxJpegStitchParam &param) const
{
    const TbxGrabberForm &ui = *m_ui;
    // The fields start at -1, no source in that entry, which the board takes as 0.
    for (int i = 0; i < 8; ++i) {
        qint64 sequence = 0;
        if (!ReadField(ui.edJpegAvsSeq[i], QStringLiteral("Sequence %1").arg(i), -1, 255, sequence))
            return false;
        param.sequence[i] = quint8(std::max<qint64>(sequence, 0));
    }
    if (!ReadWord(ui.edJpegAvsGroup, QStringLiteral("Group"), param.group))
        return false;
    param.allPipe = Flag(ui.chkJpegAvsPipeAll);
    param.pipe0 = Flag(ui.chkJpegAvsPipe);
    param.pipe1 = Flag(ui.chkJpegAvsPipe1);
    param.trigger = Flag(ui.chkJpegTrigger);
    return true;
}

bool TbxGrabberDlg::ReadJpegChannelParam(const QLineEdit *first, const QString &firstName, const QLineEdit *second,
                                         const QString &secondName, TbxJpegChnParam &param) const
{
    param = {0, 0, Flag(m_ui->chkJpegTrigger)};
    return ReadWord(first, firstName, param.first) && (!second || ReadWord(second, secondName, param.second));
}

void TbxGrabberDlg::on_btnJpegCapture_clicked()
{
    if (!Connected()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QLatin1String(NOT_READY));
        return;
    }
    const int source = JpegSourceNumber(m_ui->cbJpegFrom->currentText());
    TbxJpegStitchParam stitch;
    TbxJpegChnParam channel;
    const void *param = &channel;
    // A field that is no number is named and nothing is sent.
    bool read = true;
    switch (source) {
    case JpegSourceStitch:
        read = ReadJpegStitchParam(stitch);
        param = &stitch;
        break;
    case JpegSourceVi:
        read = ReadJpegChannelParam(m_ui->edJpegViPipe, QStringLiteral("Pipe"), m_ui->edJpegViChn, QStringLiteral("Chn"),
                                    channel);
        break;
    case JpegSourceVpss:
        read = ReadJpegChannelParam(m_ui->edJpegVpssGrp, QStringLiteral("Grp"), m_ui->edJpegVpssChn, QStringLiteral("Chn"),
                                    channel);
        break;
    case JpegSourceVenc:
        read = ReadJpegChannelParam(m_ui->edJpegVencChn, QStringLiteral("Chn"), nullptr, QString(), channel);
        channel.second = Flag(m_ui->chkJpegVencRawYuv);
        break;
    default:
        param = nullptr;
        break;
    }
    if (!read)
        return;
    if (!m_jpegAgent.CaptureJpeg(TbxJpegSourceE(source), param)) {
        TbxMessageBox::Error(QStringLiteral("Error"), m_jpegAgent.GetErrorString());
        return;
    }
    SetCaptureEnabled(false);
}

void TbxGrabberDlg::OnCapturedJpeg(TbxCaptureResultE eRet)
{
    if (IsClosed()) {
        // A capture that ended with its window closed keeps its pictures unsaved and tells nothing.
    } else if (eRet == CaptureSucceeded) {
        const bool ask = m_jpegFolder.isEmpty() || m_ui->chkChangeFileDir->isChecked();
        if (!ask || QFileDialogEx::CallPickFolder(m_jpegFolder) == 1) {
            if (m_jpegAgent.SaveJpegFiles(m_jpegFolder)) {
                const QString text =
                    QStringLiteral("Successfully saved JPEG file, The storage location is %1.\n").arg(m_jpegFolder);
                TbxMessageBox::Information(QStringLiteral("Info"), text);
                Log(ORB_LOG_INFO, text);
                ShowJpegIndex();
            } else {
                Log(ORB_LOG_ERROR, QStringLiteral("Unknown failed when saving file\n"));
            }
        }
    } else if (eRet == CaptureFailed) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               QStringLiteral("Failed to capture JPEG image: %1\n").arg(m_jpegAgent.GetErrorString()),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
    }
    SetCaptureEnabled(true);
}

// Debug-information panel.

void TbxGrabberDlg::on_btnDbgAeStart_clicked() { StartDebug(DEBUG_TYPE_AE); }
void TbxGrabberDlg::on_btnDbgAwbStart_clicked() { StartDebug(DEBUG_TYPE_AWB); }
void TbxGrabberDlg::on_btnDbgDehazeStart_clicked() { StartDebug(DEBUG_TYPE_DEHAZE); }
void TbxGrabberDlg::on_btnDbgIspStart_clicked() { StartDebug(DEBUG_TYPE_BLC); }
void TbxGrabberDlg::on_btnDbgAeStop_clicked() { StopDebug(DEBUG_TYPE_AE); }
void TbxGrabberDlg::on_btnDbgAwbStop_clicked() { StopDebug(DEBUG_TYPE_AWB); }
void TbxGrabberDlg::on_btnDbgDehazeStop_clicked() { StopDebug(DEBUG_TYPE_DEHAZE); }
void TbxGrabberDlg::on_btnDbgIspStop_clicked() { StopDebug(DEBUG_TYPE_BLC); }

QPushButton *TbxGrabberDlg::DebugStopButton(int type) const
{
    QPushButton *const stops[4] = {m_ui->btnDbgAeStop, m_ui->btnDbgAwbStop, m_ui->btnDbgDehazeStop,
                                   m_ui->btnDbgIspStop};
    return type >= 0 && type < 4 ? stops[type] : nullptr;
}

void TbxGrabberDlg::StartDebug(DebugTypeE type)
{
    if (!Communicator::GetInstance()->CheckRunningAndWarn())
        return;
    if (!m_dbiAgent.RequestDebugInfo(type, 0, 1, int(m_debugFrameCount))) {
        OnCapturedDebugInfo(CaptureFailed);
        return;
    }
    m_debugRunning[type] = true;
    SetCaptureEnabled(false);
    m_ui->btnCaptureCancel->setEnabled(false);
    for (int t = 0; t < 4; ++t)
        DebugStopButton(t)->setEnabled(false);
}

void TbxGrabberDlg::StopDebug(DebugTypeE type)
{
    if (!Communicator::GetInstance()->CheckRunningAndWarn())
        return;
    SetCaptureEnabled(false);
    m_ui->btnCaptureCancel->setEnabled(false);
    DebugStopButton(type)->setEnabled(false);
    if (!m_dbiAgent.RequestDebugInfo(type, 0, 0, 0))
        OnCapturedDebugInfo(CaptureFailed);
}

void TbxGrabberDlg::OnStartCaptureDebugInfo(DebugTypeE type)
{
    if (QPushButton *stop = DebugStopButton(type))
        stop->setEnabled(true);
}

void TbxGrabberDlg::OnCapturedDebugInfo(TbxCaptureResultE eRet)
{
    if (IsClosed()) {
        // Its window closed: the capture's end tells nothing.
    } else if (eRet == CaptureSucceeded) {
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Successfully captured debug information."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
    } else if (eRet == CaptureFailed) {
        QString text = QStringLiteral("Failed to capture debug information\n");
        const QString error = m_dbiAgent.GetLastError();
        if (!error.isEmpty())
            text += error;
        else if (m_debugRunning[DEBUG_TYPE_DEHAZE])
            text += QStringLiteral("Please confirm whether dehaze is enabled");
        TbxMessageBox::Error(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
    }
    for (bool &running : m_debugRunning)
        running = false;
    SetCaptureEnabled(true);
}

void TbxGrabberDlg::OnEdDbgNumEditingFinished()
{
    m_debugFrameCount = TakeCount(m_ui->edDbgNum, QStringLiteral("Frames"), MAX_DEBUG_FRAMES, m_debugFrameCount);
}

} // namespace TbxGrab
