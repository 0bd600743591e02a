/*
 * Runs one library conversion on a pool thread and turns its numeric result into a text.
 * StartConvert stores the parameters in members, ConvertTask reads them on the worker, and
 * ConvertFinish reports success. The members have no lock, so a new conversion must not start
 * before the previous one has ended.
 */
#include "converter/TbxOSDConverter.h"

#include "pano_calib.h"

#include <QFile>
#include <QtConcurrent>

namespace TbxOsd {

namespace {

// Indexed by the library's result plus one.
const char *const kOSDResultMessages[] = {
    "Internal error occurred.",
    "OK!",
    "Unable to file overlap.",
    "Error occurred when reading input file.",
    "Error occurred when writing output file.",
    "Invalid input file, the width and height of the image must be same.",
    "Memory overflow.",
    "Invalid parameter(s).",
};
constexpr int kNotSquare = 4;
constexpr int kInvalidParameter = 6;
constexpr int kMinSize = 16;
constexpr int kMaxSize = 16384;

bool SizeInRange(int value) { return value >= kMinSize && value <= kMaxSize; }

TbxOSDConverter g_converter;

} // namespace

TbxOSDConverter::TbxOSDConverter() = default;

// The task uses this object's members, so they must outlive it.
TbxOSDConverter::~TbxOSDConverter() { WaitForIdle(); }

TbxOSDConverter &TbxOSDConverter::GetInstance() { return g_converter; }

void TbxOSDConverter::StartConvert(const QString &input, const QString &output, int outWidth, int outHeight)
{
    inputPath = input;
    outputPath = output;
    width = outWidth;
    height = outHeight;
    m_task = QtConcurrent::run([this] { ConvertTask(); });
}

void TbxOSDConverter::WaitForIdle() { m_task.waitForFinished(); }

QString TbxOSDConverter::ResultMessage(int result, int outWidth, int outHeight)
{
    // The library answers a picture that is not square with the code of a bad parameter; with
    // both sizes in range, that is what the code means.
    if (result == kInvalidParameter && SizeInRange(outWidth) && SizeInRange(outHeight))
        result = kNotSquare;
    // Result -1 maps to entry 0 and 0 to "OK!". Result 6 at 1024 x 512 has become 4 above, giving
    // entry 5, the width and height message. Codes outside the table fall back to entry 0.
    const int index = result + 1;
    if (index < 0 || index >= static_cast<int>(std::size(kOSDResultMessages)))
        return QString::fromLatin1(kOSDResultMessages[0]);
    return QString::fromLatin1(kOSDResultMessages[index]);
}

void TbxOSDConverter::ConvertTask()
{
    const QByteArray input = QFile::encodeName(inputPath);
    const QByteArray output = QFile::encodeName(outputPath);
    const int result = rad_uvu_create_osd(input.constData(), output.constData(), width, height);
    // Stored before the signal, so a receiver calling Message() gets this run's text.
    message = ResultMessage(result, width, height);
    emit ConvertFinish(result == 0);
}

} // namespace TbxOsd
