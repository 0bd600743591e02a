/*
 * Runs a RAW capture from its settings to the closed files. StartCapture() fills the instance and
 * hands it to the manager; the instance's signal, wired by ConnectCaptureNotify(), brings each
 * package to OnRawCaptureNotify(), which saves the frames and either asks for the next package
 * through NotifySaved() or finishes the capture. m_remaining counts the packages still to be
 * saved, with 0 before the first one, and picks the pipe slot. Each slot has its own RAW file,
 * information file, frame number and open mark, which an automatic series carries over from one
 * capture to the next.
 */
#include "raw/TbxRAWAgent.h"

#include "common/CaptureClock.h"
#include "common/CaptureRequest.h"
#include "raw/RawFileNames.h"
#include "raw/RawFrameHead.h"
#include "raw/RawInfoText.h"
#include "raw/TbxRawCaptureManager.h"

#include "comm/CommRequest.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QFile>
#include <QFileInfo>

namespace TbxGrab {

namespace {

const char SAVE_FAILED[] = "Failed to save RAW data file.";
const char OPEN_FAILED[] = "Cannot open the target file.";

constexpr quint32 MAX_NUMBER_TRIES = 100000;

TbxRawCaptureManager *Manager() { return TbxRawCaptureManager::GetInstance(); }

// Whether a capture named raw would replace a file: the RAW file, its information text or its
// extra bytes.
bool CaptureNameTaken(const QString &raw)
{
    // These names must match the ones OpenSlotFiles() and WriteExtraData() build, so a change
    // there belongs here too.
    const QString stem = raw.left(raw.lastIndexOf(QLatin1Char('.')));
    return QFileInfo::exists(raw) || QFileInfo::exists(stem + QStringLiteral(".txt"))
           || QFileInfo::exists(stem + QStringLiteral("_extra.txt"));
}

} // namespace

TbxRAWAgent::TbxRAWAgent()
{
    if (Manager())
        connect(&m_inst, &TbxCapRAWInst::SignalMsgRawSaveNotify, Manager(), &TbxRawCaptureManager::OnSaveFinish);
}

TbxRAWAgent::~TbxRAWAgent()
{
    // The manager forgets the instance by itself; a transfer of this agent still running ends first.
    if (m_running && Manager() && Manager()->GetRequest()) {
        // The manager was given the address of m_inst, a member that is destroyed after this body,
        // so the transfer has to be over before the body ends.
        Manager()->Cancel();
        CancelAndWait(*Manager()->GetRequest());
    }
    CloseInfoFiles();
    CloseRawFiles();
}

// The unique connection lets this be called repeatedly; with a second connection each package
// would be handled twice.
void TbxRAWAgent::ConnectCaptureNotify()
{
    connect(&m_inst, &TbxCapRAWInst::SignalMsgRawCapNotify, this, &TbxRAWAgent::OnRawCaptureNotify,
            Qt::UniqueConnection);
}

// A bad count or an absent manager is refused before the stored settings change. In automatic mode
// the open files and slot marks stay, and the new frames are appended.
bool TbxRAWAgent::StartCapture(const QString &folder, const RawCapParam &settings, const QString &modeName)
{
    if (settings.capTimes == 0 || settings.capTimes > MAX_CAPTURE_TIMES) {
        m_lastError = QStringLiteral("The capture times must be 1 to 4999.");
        return false;
    }
    if (!Manager()) {
        m_lastError = QStringLiteral("Communication is not ready.");
        return false;
    }
    m_folder = folder;
    if (!m_autoCapture) {
        // A new series: nothing of an earlier one stays open.
        CloseInfoFiles();
        CloseRawFiles();
        ForgetSlots();
    }
    m_requestedTimes = settings.capTimes;
    // 0 means that no package of this capture is saved yet; SaveReceivedFrames() then takes the
    // received count as its start value.
    m_remaining = 0;
    m_inst.SetCapTimes(settings.capTimes);
    m_inst.SetBits(settings.bits);
    m_inst.SetMode(settings.mode);
    m_inst.SetCaptureType(settings.captureType);
    m_inst.SetTrigger(settings.trigger);
    m_inst.SetCapturePoint(settings.capturePoint);
    m_inst.SetRawInfo(settings.rawInfo);
    m_inst.SetNameMode(settings.nameMode);
    m_inst.SetFileName(settings.fileName);
    m_canceled = false;
    m_inst.SetPipes(settings.pipeCount, settings.pipes);
    if (!Manager()->CaptureRaw(&m_inst)) {
        m_lastError = Manager()->GetLastError();
        return false;
    }
    m_modeName = modeName;
    m_running = true;
    return true;
}

// Closes no file itself: that is left to OnRawCaptureNotify(), which looks at m_canceled when a
// package still arrives.
void TbxRAWAgent::CancelCapture()
{
    if (Manager())
        Manager()->Cancel();
    m_canceled = true;
}

int TbxRAWAgent::OnRawCaptureNotify(TbxCapResultE enResult)
{
    if (!m_running)
        return 0; // the capture has ended already
    const quint32 n = m_inst.GetRecvFrameCnt();
    TbxCapRawSaveLocE location = SaveLocNone;
    TbxCaptureResultE result = CaptureCanceled;
    if (enResult == CapFailed) {
        const QString managerError = Manager() ? Manager()->GetLastError() : QString();
        result = CaptureFailed;
        // With no frame at all there is nothing to keep. With some, an empty manager error tells a
        // transfer that broke off from a malformed package.
        if (n == 0) {
            m_lastError = managerError;
            location = SaveLocDevice;
            if (!TbxWindowWork::IsWindowClosed(m_window))
                TbxMessageBox::Question(QStringLiteral("Error"),
                                        QStringLiteral("An error occurred when trying to receive data."));
        } else if (!managerError.isEmpty()) {
            m_lastError = managerError; // a malformed package
        } else {
            m_lastError.clear();
            if (!TbxWindowWork::IsWindowClosed(m_window))
                TbxMessageBox::Warning(
                    QStringLiteral("Warning"),
                    QStringLiteral("An error occurred when trying to receive data. Maybe an out of memory exception "
                                   "occurred on the board. Please check and try agian.\r\n\r\nNow you can save the "
                                   "data already captured, click 'OK' to continue."));
        }
    } else if (enResult == CapReceived) {
        if (n == 0) {
            End(SaveLocDevice, CaptureSucceeded);
            return 0;
        }
        if (m_canceled && m_remaining == 0) {
            // Canceled before its first package was saved, too late to stop the transfer.
            End(SaveLocNone, CaptureCanceled);
            return 0;
        }
        if (!SaveReceivedFrames(n)) {
            End(SaveLocNone, CaptureFailed);
            return 0;
        }
        // Counted down after a successful save: with 3 packages it goes 3 to 2, 2 to 1 and 1 to 0,
        // and at 0 EndOrContinue() asks for no more.
        if (m_remaining > 0)
            --m_remaining;
        if (EndOrContinue(CaptureSucceeded, SaveLocNone))
            m_inst.NotifySaved();
        return 0;
    }
    if (enResult == CapFailed && n > 0 && m_remaining != 0) {
        // The files of a capture cut short carry the count of frames they hold.
        CloseInfoFiles();
        CloseRawFiles();
        // With 10 expected and 3 left the name gets 7. The files are closed first because Windows
        // generally refuses to rename an open file.
        RenameToSavedCount(n - m_remaining);
    }
    End(location, result);
    return 0;
}

void TbxRAWAgent::End(TbxCapRawSaveLocE location, TbxCaptureResultE result)
{
    // A transfer that still runs would wait for a package that is never taken.
    CommRequest *request = Manager() ? Manager()->GetRequest() : nullptr;
    if (request && request->GetState() != CommRequest::STATE_IDLE)
        request->SetCanceled(true);
    // With & both calls run; && would leave the RAW files open after an information file failed to
    // close.
    const bool saved = CloseInfoFiles() & CloseRawFiles();
    ForgetSlots();
    if (!saved && result == CaptureSucceeded) {
        m_lastError = QLatin1String(SAVE_FAILED);
        result = CaptureFailed;
    }
    // Cleared before the signal, so a directly connected slot that asks IsRunning() or starts the
    // next capture finds this one ended.
    m_running = false;
    emit SignalTbxRawCaptureEnd(location, result);
}

bool TbxRAWAgent::EndOrContinue(TbxCaptureResultE result, TbxCapRawSaveLocE location)
{
    // True means a further package is due. m_canceled is looked at after the save, so the package
    // in hand is kept.
    if (result != CaptureFailed && m_remaining > 0 && !m_canceled)
        return true;
    const bool series = m_autoCapture && result == CaptureSucceeded;
    if (!series) {
        End(location, result);
        return false;
    }
    // An automatic series goes on into the same files (every write has reached the disk already),
    // with the frame numbers going on. Its request has ended with its last package.
    m_running = false;
    emit SignalTbxRawCaptureEnd(location, result);
    return false;
}

bool TbxRAWAgent::SaveReceivedFrames(quint32 n)
{
    if (n == 0)
        return true;
    // The first package fixes the total, 6 for example. With 3 pipes the packages then go to slots
    // 0, 1, 2, 0, 1, 2, as 6 minus m_remaining runs from 0 to 5.
    if (m_remaining == 0)
        m_remaining = m_inst.GetRecvFrameCnt();
    quint32 slot = 0;
    quint32 pipes = 0;
    m_inst.GetPipes(pipes, nullptr);
    if (m_inst.GetCaptureType() == 2 && pipes != 0)
        slot = ((m_inst.GetRecvFrameCnt() - m_remaining) % pipes) % SLOTS;
    if (!OpenSlotFiles(slot))
        return false;
    if (!WriteFrames(slot)) {
        m_lastError = QLatin1String(SAVE_FAILED);
        m_inst.ReleaseFrames();
        return false;
    }
    return true;
}

bool TbxRAWAgent::OpenSlotFiles(quint32 slot)
{
    if (m_inst.GetFrames().empty()) {
        m_lastError = QStringLiteral("TempData size error!");
        return false;
    }
    if (m_slotOpen[slot])
        return true;
    // Marked before the opening has worked: a failure below makes the handler call End(), which
    // clears the mark again.
    m_slotOpen[slot] = true;
    m_infoNames[slot].clear();
    // The first frame's header names the files; later frames of the slot go into them without a
    // new name.
    const RawFrameHead head = RawFrameHead::Read(m_inst.GetFrames().front().buffer.get());
    QString name;
    if (!MakeName(head, slot, name))
        return false;
    if (!m_rawFiles[slot].Open(name)) {
        m_lastError = QLatin1String(OPEN_FAILED);
        return false;
    }
    if (!m_inst.GetRawInfo())
        return true;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        m_lastError = QStringLiteral("Invalid target file name.");
        return false;
    }
    const QString infoName = name.left(dot) + QStringLiteral(".txt");
    if (!m_infoFiles[slot].Open(infoName)) {
        m_lastError = QLatin1String(OPEN_FAILED);
        return false;
    }
    m_infoNames[slot] = infoName;
    return true;
}

bool TbxRAWAgent::MakeName(const RawFrameHead &head, quint32 slot, QString &name)
{
    RawNameParts parts;
    parts.folder = m_folder;
    parts.modeName = m_modeName;
    parts.captureType = m_inst.GetCaptureType();
    // A slot is a position in the pipe list: with pipes 4 and 6, slot 1 is named after pipe 6.
    parts.pipe = m_inst.GetPipe(slot);
    parts.packagesPerFrame = m_inst.GetPackagesPerFrame();
    parts.requestedTimes = m_requestedTimes;
    parts.capTimes = m_inst.GetCapTimes();
    parts.prefix = m_prefixName;
    parts.startNumber = m_startNumber;
    if (m_inst.GetNameMode() == 1) {
        name = JoinPath(m_folder, m_inst.GetFileName());
        return true;
    }
    if (m_customName)
        return MakeFreeCustomName(head, parts, name);
    // Stamped names never replace a file of the same second.
    if (!MakeRawFileName(head, parts, CaptureClock::Stamp(), name, m_lastError))
        return false;
    name = FreeFileName(name);
    if (name.isEmpty()) {
        m_lastError = QLatin1String(OPEN_FAILED);
        return false;
    }
    return true;
}

bool TbxRAWAgent::MakeFreeCustomName(const RawFrameHead &head, RawNameParts &parts, QString &name)
{
    // Custom names carry no time stamp: the number in front moves on past the names an earlier
    // capture has left, and the files of this capture take the number found.
    for (quint32 tries = 0; tries < MAX_NUMBER_TRIES; ++tries, ++parts.startNumber) {
        if (!MakeRawCustomFileName(head, parts, name, m_lastError))
            return false;
        if (!CaptureNameTaken(name)) {
            m_startNumber = parts.startNumber;
            return true;
        }
    }
    m_lastError = QLatin1String(OPEN_FAILED);
    return false;
}

bool TbxRAWAgent::WriteFrames(quint32 slot)
{
    const std::vector<RawFrameRecord> &frames = m_inst.GetFrames();
    if (frames.empty())
        return false;
    for (size_t i = 0; i < frames.size(); ++i) {
        const RawFrameRecord &record = frames[i];
        const RawFrameHead head = RawFrameHead::Read(record.buffer.get());
        if (m_inst.GetRawInfo()) {
            // Number 0 marks a new information file, which begins with the common block.
            // CloseInfoFiles() resets the number; an automatic series goes on counting and does
            // not repeat the block.
            QByteArray text = m_frameNumbers[slot] == 0 ? RawInfoText::Common(head) : QByteArray();
            text += RawInfoText::Frame(head, m_frameNumbers[slot]);
            if (!m_infoFiles[slot].Write(text))
                return false;
            ++m_frameNumbers[slot];
        }
        const quint64 samples = head.UnpackedBytes();
        // The header is left out, so the RAW file holds samples alone.
        if (!m_rawFiles[slot].Write(record.buffer.get() + RawFrameHead::SIZE, samples))
            return false;
        const quint64 extra = record.size - RawFrameHead::SIZE - samples;
        if (i == 0 && extra > 0
            && !WriteExtraData(record.buffer.get() + RawFrameHead::SIZE + samples, quint32(extra)))
            return false;
    }
    // Frees the frames but keeps the received count. ClearFrames() would set it to 0, and with
    // that count the next package would end the capture as an empty one.
    m_inst.ReleaseFrames();
    return true;
}

bool TbxRAWAgent::WriteExtraData(const uchar *bytes, quint32 length)
{
    const QString raw = m_rawFiles[0].Path();
    CaptureFile file;
    return file.Open(raw.left(raw.size() - 4) + QStringLiteral("_extra.txt")) && file.Write(bytes, length)
        && file.Close();
}

bool TbxRAWAgent::CloseRawFiles()
{
    bool ok = true;
    // Close() stands left of && so that each file is closed even after an earlier one failed.
    for (CaptureFile &file : m_rawFiles)
        ok = file.Close() && ok;
    return ok;
}

bool TbxRAWAgent::CloseInfoFiles()
{
    bool ok = true;
    for (quint32 i = 0; i < SLOTS; ++i) {
        ok = m_infoFiles[i].Close() && ok;
        m_frameNumbers[i] = 0;
    }
    return ok;
}

// Clears the marks alone. Both callers close the files first, and the next frame of a slot then
// opens new ones.
void TbxRAWAgent::ForgetSlots()
{
    for (bool &open : m_slotOpen)
        open = false;
}

// Works on slot 0 and reads its path after the file was closed. Names without the count come back
// from WithSavedCount() unchanged and are not renamed.
void TbxRAWAgent::RenameToSavedCount(quint32 count)
{
    const QString raw = m_rawFiles[0].Path();
    const QString info = m_infoNames[0];
    const QPair<QString, QString> names[2] = {{raw, QStringLiteral("raw")}, {info, QStringLiteral("txt")}};
    for (const auto &entry : names) {
        if (entry.first.isEmpty())
            continue;
        const QString renamed = WithSavedCount(entry.first, entry.second, count);
        if (renamed != entry.first && !QFile::rename(entry.first, renamed))
            TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING,
                                             QStringLiteral("Cannot rename %1 to %2.\n").arg(entry.first, renamed));
    }
}

} // namespace TbxGrab
