/*
 * Turns a text table of height and angle rows into LDC v3 lens parameters, then writes them to the
 * board or to a text file. StartConversion sends the work to a pool thread, where RunConversion
 * reads the table, calls the camera library and frees the rows. The outcome returns to the
 * object's own thread through OnRunEnded, which sets the flags and the last message. The worker
 * fills m_input and m_dis without a lock, so the code that uses the result has to wait for that
 * return.
 */
#include "ldcv3/Ldcv3CalibManager.h"

#include "common/DisBoardWrite.h"
#include "common/DisCalibDataText.h"
#include "common/DisLensAttribute.h"
#include "common/DisPlatformNames.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"

#include <QFile>
#include <QFileDevice>
#include <QtConcurrent>
#include <QtEndian>

#include <algorithm>
#include <cfloat>

namespace {

// The field as a finite number, limited to low..high with a note naming the field; false with
// error naming the field when it is none.
bool FieldValue(const QByteArray &field, double low, double high, const TbxFiniteNumber::Field &where, double &value,
                QString &error)
{
    // Reading over the whole double range first separates bad text from a number that is too
    // large. A height of 25 is limited to 20 with a warning in the log, while "abc" fails the row.
    double read = 0.0;
    if (!TbxFiniteNumber::ReadDoubleIn(QString::fromUtf8(field), -DBL_MAX, DBL_MAX, where, read, error))
        return false;
    value = std::clamp(read, low, high);
    if (value != read)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING,
                                         TbxFiniteNumber::LimitedNote(where, read, value) + QLatin1Char('\n'));
    return true;
}

// "<path>, line <n>: " before a message of the lens table, or nothing for a device without a file.
QString Where(const QString &path, int line)
{
    if (path.isEmpty())
        return QString();
    return line > 0 ? QStringLiteral("%1, line %2: ").arg(path).arg(line) : QStringLiteral("%1: ").arg(path);
}

// The offset counts bytes, and offset + 4 must not pass the end of the image.
void PutS32(QByteArray &image, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, reinterpret_cast<uchar *>(image.data()) + offset);
}

} // namespace

Ldcv3CalibManager *Ldcv3CalibManager::GetInstance()
{
    static Ldcv3CalibManager instance;
    return &instance;
}

Ldcv3CalibManager::~Ldcv3CalibManager()
{
    // The worker uses the members through this, so they must outlive the run.
    WaitForConversion();
}

void Ldcv3CalibManager::Reset()
{
    // Clearing m_input also drops its pointers into the columns emptied below. Assigning a new
    // future does not wait for the old run, which is why no conversion may be going on here.
    m_input = {};
    m_dis = {};
    m_heights.clear();
    m_angles.clear();
    m_platform = 0;
    m_sourcePath.clear();
    m_lastMessage.clear();
    m_hasConversion = false;
    m_running = false;
    m_run = QFuture<void>();
}

bool Ldcv3CalibManager::HasSourceFile()
{
    // Tests just that a path was chosen; whether the file can be opened shows when the conversion
    // reads it.
    if (!m_sourcePath.isEmpty())
        return true;
    m_lastMessage = QStringLiteral("Load Src Text first");
    return false;
}

int Ldcv3CalibManager::ReadSourceData(QIODevice &device)
{
    return ReadSourceData(device, m_lastMessage);
}

int Ldcv3CalibManager::ReadSourceData(QIODevice &device, QString &message)
{
    // Rows gather in local vectors, so a failure at any row leaves the stored columns and m_input
    // as they were.
    std::vector<double> heights;
    std::vector<double> angles;
    // A device that is no file, such as a QBuffer, gives an empty path, and the messages then
    // carry no prefix.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const QString path = file ? file->fileName() : QString();
    int number = 0;
    while (!device.atEnd()) {
        QByteArray line = device.readLine();
        ++number;
        // A number followed by a NUL is no number: a line holding one is no row of the table.
        if (line.contains('\0')) {
            message = Where(path, number) + QStringLiteral("a NUL byte inside the row");
            return -1;
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // Fields after the second are ignored, so "1.5,30,x" gives 1.5 and 30. A blank line splits
        // into one empty field and fails the table.
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() < 2) {
            message = Where(path, number) + QStringLiteral("incorrect file format");
            return -1;
        }
        // Row 1001 is still stored, which makes the size check below fail; later rows are just
        // checked for NUL bytes and their field count. Memory stays bounded however long the table
        // is.
        if (heights.size() > size_t(kMaxRows))
            continue; // counted as too many below; nothing more to keep
        double height = 0.0, angle = 0.0;
        if (!FieldValue(fields.at(0), -20.0, 20.0, {QStringLiteral("height"), path, number}, height, message)
            || !FieldValue(fields.at(1), -179.0, 179.0, {QStringLiteral("angle"), path, number}, angle, message))
            return -1;
        heights.push_back(height);
        angles.push_back(angle);
    }
    if (heights.size() < size_t(kMinRows) || heights.size() > size_t(kMaxRows)) {
        message = Where(path, 0) + QStringLiteral("Data ItemNum range error should be [4, 1000]");
        return -1;
    }
    m_heights = std::move(heights);
    m_angles = std::move(angles);
    // m_input borrows the vectors' memory, so these pointers have to be set again after any change
    // to the columns.
    m_input.heights = m_heights.data();
    m_input.angles = m_angles.data();
    m_input.count = qint32(m_heights.size());
    return 0;
}

// The pointers are nulled because the memory behind them is given up. m_input.count keeps its
// value, while GetRowCount falls to 0.
void Ldcv3CalibManager::ReleaseColumns()
{
    m_heights.clear();
    m_heights.shrink_to_fit();
    m_angles.clear();
    m_angles.shrink_to_fit();
    m_input.heights = nullptr;
    m_input.angles = nullptr;
}

void Ldcv3CalibManager::StartConversion()
{
    // Two runs would share m_input and m_dis, so a second start blocks the caller until the first
    // worker is done.
    WaitForConversion();
    m_running = true;
    m_hasConversion = false;
    m_run = QtConcurrent::run([this] {
        QString message;
        const int result = RunConversion(message);
        // Posted before the signal, so OnRunEnded runs ahead of slots queued by the emit in the
        // same thread. In the other order the page would still see HasConversion as false after a
        // good run.
        QMetaObject::invokeMethod(this, "OnRunEnded", Qt::QueuedConnection, Q_ARG(int, result),
                                  Q_ARG(QString, message));
        emit Ldcv3CalibFinish(result, message);
    });
}

int Ldcv3CalibManager::ReadSourceFile(QString &message)
{
    QFile file(m_sourcePath);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly, &reason)
        != TbxBoundedRead::READ) {
        message = TbxBoundedRead::NamingFile(QStringLiteral("Failed to open the target file for read."), m_sourcePath,
                                             reason);
        return -1;
    }
    return ReadSourceData(file, message);
}

// Runs in the worker, hence the message parameter instead of m_lastMessage. If the read fails, the
// library is not called and m_dis keeps its former values, with m_hasConversion still false from
// the start.
int Ldcv3CalibManager::RunConversion(QString &message)
{
    if (ReadSourceFile(message) != 0) {
        ReleaseColumns();
        return -1;
    }
    const int result = camera_calib_convert_ldcv3_para(&m_input, &m_dis);
    message = DisLensAttribute::MessageOf(m_dis.message, sizeof(m_dis.message));
    ReleaseColumns();
    return result;
}

void Ldcv3CalibManager::OnRunEnded(int result, const QString &message)
{
    m_running = false;
    m_lastMessage = message;
    m_hasConversion = result == 0;
}

bool Ldcv3CalibManager::IsRunning() const
{
    return m_running;
}

// Blocks without handling events: afterwards IsRunning can still be true until the queued
// OnRunEnded is delivered. With no run started it returns at once.
void Ldcv3CalibManager::WaitForConversion()
{
    m_run.waitForFinished();
}

TbxRegGroup *Ldcv3CalibManager::FindLdcv3Group() const
{
    TbxDebugManager *table = TbxDebugManager::getInstance();
    // Once the "DIS Calibration" page exists, its answer is final, even when it is null; the
    // platform's own page is asked only without it.
    if (TbxRegPage *page = table->QueryPage(QStringLiteral("DIS Calibration")))
        return table->QueryGroup(page->QueryParameter(QStringLiteral("Ldcv3")));
    return table->QueryGroup(DisPlatformNames::PageId(m_platform), QStringLiteral("vi_ldc_v3"));
}

QByteArray Ldcv3CalibManager::AttributeImage() const
{
    QByteArray image(kAttributeSize, '\0');
    image[0] = 1;
    const qint32 values[] = {100,
                             100,
                             100,
                             m_dis.focal_len_x,
                             m_dis.focal_len_y,
                             m_dis.coord_shift_x,
                             m_dis.coord_shift_y,
                             m_dis.src_calibration_ratio[0],
                             m_dis.src_calibration_ratio[1],
                             m_dis.src_calibration_ratio[2],
                             m_dis.src_calibration_ratio[3]};
    // Value i lands at byte 4 + 4 * i: focal_len_x, index 3, at 16 and the last ratio, index 10,
    // at 44. Bytes not written here stay zero, and the final value at 104 ends exactly at
    // kAttributeSize, 108.
    for (int i = 0; i < int(std::size(values)); ++i)
        PutS32(image, 4 + 4 * i, values[i]);
    PutS32(image, 64, 3200000);
    PutS32(image, 68, 100000);
    PutS32(image, 100, 3200000);
    PutS32(image, 104, 32768);
    return image;
}

// Does not test HasConversion; the page does so by enabling its button. Each failure leaves its
// text in m_lastMessage for the caller to show.
bool Ldcv3CalibManager::ApplyToBoard(CommRequest *request)
{
    if (!DisLensAttribute::CheckLink(m_lastMessage))
        return false;
    TbxRegGroup *group = FindLdcv3Group();
    if (!group) {
        m_lastMessage = QStringLiteral("Can not find vi ldc v3.");
        return false;
    }
    if (!DisLensAttribute::WriteImage(*group, AttributeImage(), request)) {
        m_lastMessage = DisBoardWrite::FailedText();
        return false;
    }
    return true;
}

bool Ldcv3CalibManager::ExportCalibData(const QString &path)
{
    return DisCalibDataText::Save(path, DisCalibDataText::Ldcv3Text(m_dis, m_platform), &m_lastMessage);
}
