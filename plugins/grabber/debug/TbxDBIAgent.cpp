/*
 * Runs a debug capture as separate start and stop commands over one reused request and turns the
 * stop answer into a text file. RequestDebugInfo fills and queues the request; OnCommunicationEnd
 * takes its final notice, finds the kind from the address and tells start from stop by the enable
 * parameter. A start answer only raises a signal, while a stop answer goes through WriteTempFile,
 * a save dialog and DecodeDebugFile. For BLC the register groups are read when the command is
 * requested, and their values go in front of the dump when the stop answer arrives. m_running
 * marks a queued command whose end is still awaited.
 */
#include "debug/TbxDBIAgent.h"

#include "debug/DebugDumpDecoder.h"

#include "common/CaptureClock.h"
#include "common/CaptureFile.h"
#include "common/CaptureRequest.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/PathManager.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxWholeNumber.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>

namespace TbxGrab {

namespace {

// Indexed by DebugTypeE, as is kFileNames, so both must keep the order of the enum. GetDebugType
// searches from address back to kind, which needs four different addresses.
const quint32 kAddresses[4] = {0xFF201000u, 0xFF202000u, 0xFF203000u, 0xFF200000u};
const char *const kFileNames[4] = {"AEDebug_%1.txt", "AWBDebug_%1.txt", "DehazeDebug_%1.txt", "BLCDebug_%1.txt"};
const char BLC_GROUP[] = "isp_black_level_attr";
const char ME_GROUP[] = "isp_me_attr";
const char DGAIN_ITEM[] = "d_gain";
const char TEMP_FILE[] = "dbi_temp.tmp";
const char *const kAwb1024Chips[] = {"CHIP3", "CHIP4", "CHIP5", "CHIP7", "KV530", "CHIP14"};
const char DEHAZE_384_CHIP[] = "CHIP7";

// Guards the table lookups: a number cast to the enum from outside its range would index past the
// four entries.
bool IsValidType(qint32 type) { return type >= DEBUG_TYPE_AE && type <= DEBUG_TYPE_BLC; }

// A register value as the integer a block field takes: truncated, 0 when it is no number.
qint64 Truncated(double value) { return std::isfinite(value) ? TbxWholeNumber::TruncWide(value) : 0; }

// Writes the elements of an item narrowed to width bytes, little-endian, from offset of block.
void PutItem(QByteArray &block, const TbxRegGroup *group, const char *name, int offset, int width, int count = 1)
{
    // A missing group or item leaves its bytes as they were, which is 0 in the block from
    // BlcAttributeBlock.
    const TbxRegItem *item = group ? group->QueryItem(QLatin1String(name)) : nullptr;
    if (item == nullptr)
        return;
    auto *out = reinterpret_cast<uchar *>(block.data());
    for (int i = 0; i < count; ++i) {
        const quint64 value = quint64(Truncated(item->GetValue(quint32(i))));
        // Keeps the low bytes of the value, whatever the byte order of the host: with width 2, -2
        // becomes FE FF and 65537 becomes 01 00.
        for (int b = 0; b < width; ++b)
            out[offset + i * width + b] = uchar(value >> (8 * b));
    }
}

TbxRegGroup *Group(const char *id) { return TbxDebugManager::getInstance()->QueryGroup(QLatin1String(id)); }

// One folder shared by all agents and created at first use; empty means that no override is set.
QString &TempFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

TbxDBIAgent::TbxDBIAgent() = default;

TbxDBIAgent::~TbxDBIAgent()
{
    // The dump of the last stop answer stays on disk after decoding and is removed here.
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
    DisposeRequest(m_request);
}

void TbxDBIAgent::SetTempFolder(const QString &folder) { TempFolderOverride() = folder; }

QString TbxDBIAgent::TempFolder()
{
    return TempFolderOverride().isEmpty() ? PathManager::GetInstance()->GetTmpPath() : TempFolderOverride();
}

quint32 TbxDBIAgent::Address(DebugTypeE type) { return IsValidType(type) ? kAddresses[type] : 0; }

bool TbxDBIAgent::MakeDefaultFileName(const QDateTime &when, DebugTypeE type, QString &name)
{
    if (!IsValidType(type))
        return false;
    // The stamp has 14 digits, with hh in 24-hour form because the pattern holds no AM/PM mark.
    name = QLatin1String(kFileNames[type]).arg(when.toString(QStringLiteral("yyyyMMddhhmmss")));
    return true;
}

bool TbxDBIAgent::RequestDebugInfo(DebugTypeE type, int channel, int enable, int frameCount)
{
    if (!IsValidType(type)) {
        m_error = QStringLiteral("Invalid input param.");
        return false;
    }
    // Comes before the state check and for start and stop alike, so a BLC call that is then
    // refused has still asked for the groups.
    ReadBlcAttributes(type);
    if (!m_request)
        m_request = NewCaptureRequest(COMMAND, QStringLiteral("Debug Info Capture"), this, SLOT(OnCommunicationEnd()));
    // The one request object is reused, so its address and parameters must not change while it is
    // queued or under way.
    if (m_request->GetState() != CommRequest::STATE_IDLE) {
        m_error = QStringLiteral("The request being added is not in IDLE state.");
        return false;
    }
    m_request->SetAddress(Address(type));
    m_request->ClearParameter();
    PutParamU32(*m_request, 0, 0);
    // IsStopReply reads this parameter back from the same place, so the two must move together.
    PutParamU32(*m_request, 4, quint32(enable));
    PutParamU32(*m_request, 8, quint32(frameCount));
    m_request->SetChannel(channel);
    m_request->SetFrameCnt(quint32(frameCount));
    m_request->SetCanceled(false);
    m_request->SetReadEnable(true);
    Communicator *comm = Communicator::GetInstance();
    if (!comm->AddRequest(m_request.get())) {
        m_error = comm->GetLaseErrorMessage();
        return false;
    }
    m_error.clear();
    m_running = true;
    return true;
}

void TbxDBIAgent::ReadBlcAttributes(DebugTypeE type)
{
    if (type != DEBUG_TYPE_BLC)
        return;
    TbxRegGroup *blc = Group(BLC_GROUP);
    if (blc == nullptr)
        return;
    blc->ReadGroup(false);
    // This group only supplies d_gain, so the black-level group is read even when this one is
    // absent.
    if (TbxRegGroup *me = Group(ME_GROUP))
        me->ReadGroup(false);
}

QByteArray TbxDBIAgent::BlcAttributeBlock()
{
    // Starts as zeros, so items that are not found read as 0. The two arrays of 16 values take
    // bytes 24 to 55 and 60 to 91; bytes 94 and 95 are never filled and keep the last field at 96.
    QByteArray block(BLC_BLOCK_SIZE, '\0');
    if (const TbxRegGroup *g = Group(BLC_GROUP)) {
        PutItem(block, g, "dynamic_attr.pattern", 0, 4);
        PutItem(block, g, "dynamic_attr.ob_area.s32X", 4, 4);
        PutItem(block, g, "dynamic_attr.ob_area.s32Y", 8, 4);
        PutItem(block, g, "dynamic_attr.ob_area.u32Width", 12, 4);
        PutItem(block, g, "dynamic_attr.ob_area.u32Height", 16, 4);
        PutItem(block, g, "dynamic_attr.low_threshold", 20, 2);
        PutItem(block, g, "dynamic_attr.high_threshold", 22, 2);
        PutItem(block, g, "dynamic_attr.offset", 24, 2, 16);
        PutItem(block, g, "dynamic_attr.tolerance", 56, 2);
        PutItem(block, g, "dynamic_attr.filter_strength", 58, 1);
        // Stored as a flag and not through PutItem, which would keep the low byte: 256 gives 1
        // here but would give 0 there. A value of 0.5 is truncated first and gives 0.
        if (const TbxRegItem *separate = g->QueryItem(QStringLiteral("dynamic_attr.separate_en")))
            block[59] = Truncated(separate->GetValue(0)) != 0 ? 1 : 0;
        PutItem(block, g, "dynamic_attr.calibration_black_level", 60, 2, 16);
        PutItem(block, g, "dynamic_attr.filter_thr", 92, 2);
    }
    PutItem(block, Group(ME_GROUP), DGAIN_ITEM, 96, 4);
    return block;
}

bool TbxDBIAgent::GetDebugType(const CommRequest &request, DebugTypeE &type)
{
    for (qint32 t = DEBUG_TYPE_AE; t <= DEBUG_TYPE_BLC; ++t) {
        if (kAddresses[t] == request.GetAddress()) {
            type = DebugTypeE(t);
            return true;
        }
    }
    return false;
}

bool TbxDBIAgent::IsStopReply(const CommRequest &request)
{
    return const_cast<CommRequest &>(request).GetParams()[4] == 0;
}

void TbxDBIAgent::Fail(const QString &error)
{
    m_error = error;
    emit SignalTbxDbiCaptureEnd(CaptureFailed);
}

void TbxDBIAgent::OnCommunicationEnd()
{
    if (!m_request || !m_running || ClassifyNotice(*m_request) != RequestNotice::Final)
        return;
    // Cleared before any signal or dialog, so a further notice of the same command is ignored.
    m_running = false;
    switch (m_request->GetLastResult()) {
    case CommRequest::RESULT_SUCCESS:
        break;
    case CommRequest::RESULT_CANCELED:
        emit SignalTbxDbiCaptureEnd(CaptureCanceled);
        return;
    default:
        // The board refused or did not answer; the window says what to check.
        Fail(QString());
        return;
    }
    DebugTypeE type = DEBUG_TYPE_AE;
    if (!GetDebugType(*m_request, type)) {
        Fail(QStringLiteral("The answer came from an unknown debug address."));
        return;
    }
    if (!IsStopReply(*m_request)) {
        emit SignalTbxDbiCaptureStart(type);
        return;
    }
    HandleStopReply(type);
}

bool TbxDBIAgent::WriteTempFile(DebugTypeE type)
{
    m_tempFolder = TempFolder();
    if (m_tempFolder.isEmpty()) {
        m_error = QStringLiteral("The temporary folder is not known.");
        return false;
    }
    if (!QDir(m_tempFolder).exists())
        QDir().mkpath(m_tempFolder);
    // Set before the file is created, so the destructor knows the path even if a later step fails.
    m_tempPath = JoinPath(m_tempFolder, QLatin1String(TEMP_FILE));
    QFile::remove(m_tempPath);
    CaptureFile file;
    if (!file.Open(m_tempPath)) {
        m_error = QStringLiteral("Cannot create the temporary file %1.").arg(m_tempPath);
        return false;
    }
    OrbBuffer<unsigned char> *package = m_request->GetRecvPackage(0);
    if (package == nullptr) {
        file.Close();
        m_error = QStringLiteral("The board sent no debug information.");
        return false;
    }
    // The block has to be written first, as it stands in front of the dump; if that fails, the
    // dump is not written at all.
    const bool written = (type != DEBUG_TYPE_BLC || file.Write(BlcAttributeBlock()))
                         && file.Write(package->data, quint64(package->count));
    // Close stands first so that it also runs after a failed write; a close that fails counts as a
    // failed file too.
    if (!file.Close() || !written) {
        m_error = QStringLiteral("Failed to write the temporary file %1.").arg(m_tempPath);
        return false;
    }
    return true;
}

void TbxDBIAgent::HandleStopReply(DebugTypeE type)
{
    if (!WriteTempFile(type)) {
        emit SignalTbxDbiCaptureEnd(CaptureFailed);
        return;
    }
    QString name;
    // The result needs no test, because type comes from GetDebugType and so has a name.
    MakeDefaultFileName(CaptureClock::Now(), type, name);
    TbxDialogSeam::Request save;
    save.kind = TbxDialogSeam::SaveFileName;
    save.title = QStringLiteral("Export File");
    save.startPath = name;
    save.filter = QStringLiteral(".txt");
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(save);
    const QString target = answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
    // Leaving the dialog without a name ends the capture as canceled, although the dump is already
    // in the temporary file and stays there.
    if (target.isEmpty()) {
        emit SignalTbxDbiCaptureEnd(CaptureCanceled);
        return;
    }
    if (!DecodeDebugFile(m_tempPath, target, type)) {
        // The decoder has shown why.
        emit SignalTbxDbiCaptureEnd(CaptureFailed);
        return;
    }
    emit SignalTbxDbiCaptureEnd(CaptureSucceeded);
}

bool TbxDBIAgent::DecodeDebugFile(const QString &inputPath, const QString &outputPath, DebugTypeE type)
{
    const QString chip = TbxDebugManager::getInstance()->GetDeviceCodeName();
    switch (type) {
    case DEBUG_TYPE_AE:
        return DecodeAeDebug(inputPath, outputPath);
    case DEBUG_TYPE_AWB:
        // A chip name outside the list, an unknown one included, falls through to
        // DecodeAwbDebugLarge.
        for (const char *name : kAwb1024Chips) {
            if (chip == QLatin1String(name))
                return DecodeAwbDebug(inputPath, outputPath);
        }
        return DecodeAwbDebugLarge(inputPath, outputPath);
    case DEBUG_TYPE_DEHAZE:
        // CHIP14 also has records of 384 blocks but does not come this way:
        // DecodeDehazeDebugByChip picks them itself, with the 24 x 16 grid, and takes 1024 blocks
        // for the other chips.
        if (chip == QLatin1String(DEHAZE_384_CHIP))
            return DecodeDehazeDebug(inputPath, outputPath);
        return DecodeDehazeDebugByChip(inputPath, outputPath);
    case DEBUG_TYPE_BLC:
        return DecodeBlcDebug(inputPath, outputPath);
    }
    return false;
}

} // namespace TbxGrab
