/*
 * Keeps the list of RAW pairs, fits one matrix per pair and passes the results on to the board, a
 * text file or a RAW conversion. CalibrateTask takes each pair's component values, calls the
 * fitting library and stores the coefficients as whole thousandths in the unit. StartCalibration
 * runs the same routine through the task group, and the outcome is reported by a signal. The
 * conversion is separate from the fit: it uses m_convert, which InitConvertConfig fills and the
 * caller may adjust before ConvertRaw. Failures of pairing, fitting and board access leave their
 * text in m_lastError.
 */
#include "sensor/IRCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "rawlist/TbxCalibRawOptions.h"
#include "sensor/RgbIrRegisterNames.h"

#include "model/CommProxy.h"
#include "model/TbxRegItem.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxWholeNumber.h"

#include "rgbir_calib.h"

#include <QtEndian>

#include <tinyxml2.h>

#include <climits>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

const QString AlreadyImportedText = QStringLiteral("'%1' is already imported.");
const QString NotSetRoiText = QStringLiteral("Not set ROI.");
const QString NoMatrixText = QStringLiteral("Calibration is not ready.");
const QString MatrixRangeText = QStringLiteral("The fitted IR matrix is out of range.");

// Patch-major doubles (entry patch x 4 + channel) of a channel-major component table.
std::vector<double> PatchMajor(const float *components)
{
    // The source holds all patches of channel 0 first, then those of channel 1, and so on. Patch 2
    // of channel 1 is read from 1 * PatchCount + 2 and lands at 2 * 4 + 1 = 9.
    std::vector<double> values(IRCalibUnit::PatchCount * IRCalibUnit::ChannelCount);
    for (int p = 0; p < IRCalibUnit::PatchCount; ++p) {
        for (int c = 0; c < IRCalibUnit::ChannelCount; ++c)
            values[size_t(p * 4 + c)] = double(components[c * IRCalibUnit::PatchCount + p]);
    }
    return values;
}

// "%10d" of a value.
QByteArray Field10(qint32 value)
{
    // Shorter numbers are padded on the left, so -1000 gets five spaces. rightJustified does not
    // cut by default: a number of ten or more characters stays whole but has no space before it.
    return QByteArray::number(value).rightJustified(10, ' ');
}

} // namespace

IRCalibManager::IRCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::RGBIR;
    InitConvertConfig();
}

// The wait comes first because a running CalibrateTask works on the units that ClearUnits deletes.
IRCalibManager::~IRCalibManager()
{
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    ClearUnits();
}

void IRCalibManager::ClearUnits()
{
    qDeleteAll(m_units);
    m_units.clear();
}

// Pairs two RAWs in a new unit, which the manager owns. A RAW may belong to one pair only, in
// either role, so both arguments are compared with both RAWs of every unit. If both are taken by
// the same unit, the error names the one with IR. A null argument returns null and leaves
// m_lastError as it was.
IRCalibUnit *IRCalibManager::AddUnit(TbxCalibRaw *withIr, TbxCalibRaw *withoutIr)
{
    if (!withIr || !withoutIr)
        return nullptr;
    for (const IRCalibUnit *unit : m_units) {
        const bool holdsWith = unit->GetWithIrRaw() == withIr || unit->GetWithoutIrRaw() == withIr;
        const bool holdsWithout = unit->GetWithIrRaw() == withoutIr || unit->GetWithoutIrRaw() == withoutIr;
        if (holdsWith || holdsWithout) {
            m_lastError = AlreadyImportedText.arg(holdsWith ? withIr->GetName() : withoutIr->GetName());
            return nullptr;
        }
    }
    auto *unit = new IRCalibUnit(withIr, withoutIr);
    m_units.append(unit);
    return unit;
}

void IRCalibManager::RemoveUnitAt(int index)
{
    if (index < 0 || index >= m_units.size())
        return;
    delete m_units.takeAt(index);
}

// Only announces the removal; the pair itself stays in the list until someone calls RemoveUnitAt.
// Stopping at the first match is enough because AddUnit does not let a RAW into a second pair. The
// selector signal is sent even when no pair holds the RAW, since the conversion can use any listed
// one.
void IRCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    for (int i = 0; i < m_units.size(); ++i) {
        const IRCalibUnit *unit = m_units.at(i);
        if (unit->GetWithIrRaw() == raw || unit->GetWithoutIrRaw() == raw) {
            emit RemoveUnitSignal(i);
            break;
        }
    }
    emit ReFreshConvertRawSel();
}

qint32 IRCalibManager::Thousandths(double coefficient)
{
    // The cast cuts toward zero after 0.5 is added, so the two signs behave differently: 0.0126
    // gives 13.1 and is stored as 13, while -0.0126 gives -12.1 and is stored as -12.
    return qint32(coefficient * 1000.0 + 0.5);
}

// Checks all coefficients first and writes in a second pass, which keeps the matrix unchanged on
// failure. The test must use the same expression as Thousandths, or a value could pass here and
// still overflow in the cast. The source has five values per row and the target four, so row 1,
// column 2 goes from fitted[7] to matrix[6].
bool IRCalibManager::KeptThousandths(const double fitted[20], qint32 matrix[IRCalibUnit::MatrixSize])
{
    for (int row = 0; row < IRCalibUnit::MatrixRows; ++row) {
        for (int column = 0; column < IRCalibUnit::MatrixColumns; ++column) {
            if (!TbxWholeNumber::TruncFitsInt(fitted[row * 5 + column] * 1000.0 + 0.5))
                return false;
        }
    }
    for (int row = 0; row < IRCalibUnit::MatrixRows; ++row) {
        for (int column = 0; column < IRCalibUnit::MatrixColumns; ++column)
            matrix[row * IRCalibUnit::MatrixColumns + column] = Thousandths(fitted[row * 5 + column]);
    }
    return true;
}

void IRCalibManager::StartCalibration()
{
    m_tasks.Start([this]() { CalibrateTask(); });
}

// Works through the pairs in order and stops at the first failure; pairs finished before it keep
// their new matrices. m_lastError is set before the signal goes out, so a receiver can read the
// reason. An empty list counts as success.
bool IRCalibManager::CalibrateTask()
{
    for (int i = 0; i < m_units.size(); ++i) {
        IRCalibUnit *unit = m_units.at(i);
        QString error;
        if (!unit->ComputeComponentValues(&error)) {
            m_lastError = error.isEmpty() ? NotSetRoiText : error;
            emit MessageIrCalcFinish(false);
            return false;
        }
        // Despite its name, withoutCut holds the components of the RAW with IR, and withCut those
        // of the RAW without. The library tells them apart by position only, so the order in the
        // call below must stay.
        const std::vector<double> withoutCut = PatchMajor(unit->GetComponentsWithIr());
        const std::vector<double> withCut = PatchMajor(unit->GetComponentsWithoutIr());
        double result[20] = {};
        const int32_t code = rgbir4x4calib(result, withoutCut.data(), withCut.data(), 0.0625);
        if (code != 0) {
            m_lastError = QStringLiteral("MATLAB Error(%1)").arg(code);
            emit MessageIrCalcFinish(false);
            return false;
        }
        IRCalibUnit::Result &stored = unit->GetResult();
        if (!KeptThousandths(result, stored.matrix)) {
            m_lastError = MatrixRangeText;
            emit MessageIrCalcFinish(false);
            return false;
        }
        // Set only after the matrix has been stored, because MatrixText and the dialog's import
        // read this flag before they use the coefficients.
        stored.calibrated = true;
    }
    emit MessageIrCalcFinish(true);
    return true;
}

// Checks the connection, the matrix and the register names in that order, and returns with the
// matching error before anything is sent.
bool IRCalibManager::ApplyToBoard(CommRequest *request, const IRCalibUnit::Result *result)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    if (!result) {
        m_lastError = NoMatrixText;
        return false;
    }
    const RegisterResolution resolution = RgbIrRegisterNames::Resolve(m_devicePlatform);
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    const qint32 pattern = TbxCalibManager::GetInstance()->m_rawOptions.irPattern;
    const IRCalibUnit::Result matrix = *result;
    // The lambda refers to locals of this method, so it may run only while the Apply call below is
    // active.
    const auto fill = [&resolution, pattern, &matrix](TbxRegGroup &, QString &) {
        resolution.items[RgbIrRegisterNames::InPattern]->SetValue(pattern, 0, false);
        resolution.items[RgbIrRegisterNames::CvtMatMode]->SetValue(2, 0, false);
        TbxRegItem *item = resolution.items[RgbIrRegisterNames::CvtMatrix];
        // The board's item may have fewer elements than the matrix; the smaller count keeps the
        // writes inside it.
        const int n = std::min<int>(IRCalibUnit::MatrixSize, int(item->GetElementCount()));
        for (int i = 0; i < n; ++i)
            item->SetValue(matrix.matrix[i], i, false);
        return true;
    };
    // The last argument comes to 201 * 10 = 2010 ms.
    return TbxCalibBoardApply::Apply(*resolution.groups.front(), request, fill, m_lastError,
                                     BoardPolls * BoardPollMs);
}

// Starts from zero, which also clears the matrix, exposure control and gains; a caller has to set
// those afterwards. Without a RAW manager the size stays 0 x 0, and ConvertRaw refuses such
// settings. The stride equals the width, as the rows are handed over without padding.
void IRCalibManager::InitConvertConfig()
{
    std::memset(&m_convert, 0, sizeof m_convert);
    const TbxCalibManager *raws = TbxCalibManager::GetInstance();
    if (!raws)
        return;
    const RAW_OPTIONS_S &options = raws->m_rawOptions;
    m_convert.width = options.width;
    m_convert.height = options.height;
    m_convert.in_pattern = ConvertPattern(options.irPattern);
    m_convert.out_pattern = 0;
    m_convert.in_bits = uint32_t(TbxCalibRawFormat::BitDepth(options.bits));
    m_convert.out_bits = m_convert.in_bits;
    m_convert.stride = options.width;
    m_convert.in_blc_enable = 1;
    m_convert.out_blc_enable = 0;
    for (int i = 0; i < 4; ++i)
        m_convert.channel_black_level[i] = uint16_t(raws->GetBlackLevel(i));
}

quint8 IRCalibManager::ConvertPattern(qint32 irPattern)
{
    // The conversion library numbers the last two layouts the other way round.
    if (irPattern == 6)
        return 7;
    if (irPattern == 7)
        return 6;
    return quint8(irPattern);
}

// Converts with the current m_convert, which must describe this very RAW. The samples are scaled
// to 12 bits, run through the library and scaled back before they are written. A non-zero library
// code is returned as it is, and no file is written then.
qint32 IRCalibManager::ConvertRaw(const TbxCalibRaw &raw, const QString &path)
{
    const rgbir4x4_cvt_cfg &cfg = m_convert;
    const TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
    const RAW_OPTIONS_S &options = raw.GetRawOptions();
    const qint64 n = qint64(cfg.width) * cfg.height;
    // These checks protect the copy below, which reads n * 2 bytes from the buffer. For 1920 x
    // 1080 that is 4147200 bytes; a larger buffer is accepted and only its start is used.
    if (path.isEmpty() || n <= 0 || options.width != cfg.width || options.height != cfg.height ||
        TbxCalibRawFormat::BitDepth(options.bits) != int(cfg.in_bits) || !buffer.GetData() ||
        quint32(buffer.GetWidth()) != cfg.width || quint32(buffer.GetHeight()) != cfg.height ||
        qint64(buffer.GetSize()) < n * 2)
        return -1;
    std::vector<uint16_t> input;
    std::vector<uint16_t> output;
    std::vector<uint16_t> irOutput;
    try {
        input.resize(size_t(n));
        output.assign(size_t(n), 0);
        irOutput.assign(size_t(n) * 2, 0);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    std::memcpy(input.data(), buffer.GetData(), size_t(n) * 2);
    // The model works on 12-bit samples.
    const int shift = 12 - int(cfg.in_bits);
    for (uint16_t &sample : input)
        sample = uint16_t(shift >= 0 ? sample << shift : sample >> -shift);
    const int32_t code = isp_rgbir4x4_func(input.data(), output.data(), irOutput.data(), &cfg);
    if (code != 0)
        return code;
    QByteArray bytes(int(n * 2), Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    for (qint64 i = 0; i < n; ++i) {
        const uint16_t sample = output[size_t(i)];
        // Undoes the scaling and fixes the byte order in the file, whatever the host's own order
        // is. Only the Bayer output is saved; irOutput is filled for the library call alone.
        qToLittleEndian<quint16>(quint16(shift >= 0 ? sample >> shift : sample << -shift), out + 2 * i);
    }
    return TbxAtomicWriter::Write(path, bytes) ? 0 : -1;
}

// Writes one block per calibrated pair, headed by the name of its RAW with IR, with each matrix
// row as four ten-character columns. Pairs without a result are skipped, so the text is empty when
// nothing has been calibrated.
QByteArray IRCalibManager::MatrixText() const
{
    QByteArray text;
    for (const IRCalibUnit *unit : m_units) {
        const IRCalibUnit::Result &result = unit->GetResult();
        if (!result.calibrated)
            continue;
        text += "Raw file : " + unit->GetWithIrRaw()->GetName().toUtf8() + "\r\n";
        text += "IR Matrix Result:\r\n";
        for (int row = 0; row < IRCalibUnit::MatrixRows; ++row) {
            for (int column = 0; column < IRCalibUnit::MatrixColumns; ++column)
                text += Field10(result.matrix[row * 4 + column]);
            text += "\r\n";
        }
    }
    return text;
}

bool IRCalibManager::ExportMatrixText(const QString &path)
{
    return TbxAtomicWriter::Write(path, MatrixText());
}

void IRCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    // Only the two RAW ids of a pair are written here, not its matrix; LoadFromXml looks the RAWs
    // up again by these ids.
    for (const IRCalibUnit *unit : m_units) {
        tinyxml2::XMLElement *child = element->GetDocument()->NewElement("CalibUnit");
        child->SetAttribute("WithIrRawid", unit->GetWithIrRaw()->GetRawID());
        child->SetAttribute("WithoutIrRawid", unit->GetWithoutIrRaw()->GetRawID());
        element->InsertEndChild(child);
    }
}

bool IRCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The pairs' numbers are read before anything is taken: a load that fails changes nothing.
    std::vector<std::pair<qint64, qint64>> pairs;
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // An element that lacks either id is not taken for a pair and is passed over, whereas an
        // id that cannot be read as a whole number fails the load.
        if (!child->Attribute("WithIrRawid") || !child->Attribute("WithoutIrRawid"))
            continue;
        qint64 withId = 0;
        qint64 withoutId = 0;
        if (!ReadWholeAttribute(child, "WithIrRawid", INT_MIN, INT_MAX, withId) ||
            !ReadWholeAttribute(child, "WithoutIrRawid", INT_MIN, INT_MAX, withoutId))
            return false;
        pairs.emplace_back(withId, withoutId);
    }
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    // From here on the old pairs are gone and the load counts as successful. The RAW list must
    // already be loaded, because the ids are looked up in it.
    ClearUnits();
    const TbxCalibManager *raws = TbxCalibManager::GetInstance();
    for (const auto &[withId, withoutId] : pairs) {
        // A negative id skips just this pair, while an unknown RAW or a refused pair ends the
        // loop. With (1,2), (-1,3), (4,9), (5,6) and no RAW 9, only the first pair is restored and
        // the method still returns true.
        if (withId < 0 || withoutId < 0)
            continue;
        TbxCalibRaw *withIr = raws->GetRawByID(qint32(withId));
        TbxCalibRaw *withoutIr = raws->GetRawByID(qint32(withoutId));
        if (!withIr || !withoutIr || !AddUnit(withIr, withoutIr))
            break;
    }
    emit LoadXmlConfigFinish();
    return true;
}
