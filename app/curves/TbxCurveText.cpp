/*
 * Turns the values of register items into comma-separated text and reads such text back. Writing
 * goes from WriteCurveText through Build, which formats value by value with FormatCurveValue and
 * has TbxValueTextLayout join the results. Importing goes from ImportCurveText through
 * ReadCurveTextFile, which yields the compacted text, to TbxValueTextReader::Parse. The functions
 * are static and share nothing but the message constants, so results travel through the reference
 * parameters.
 */
#include "curves/TbxCurveText.h"

#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurvePageDefs.h"
#include "curves/TbxValueTextLayout.h"
#include "curves/TbxValueTextReader.h"

#include "model/TbxRegItem.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxMessageBox.h"

#include <QStringList>

#include <cmath>

namespace {

const QString ERROR_TITLE = QStringLiteral("ERROR");
const QString SAVE_FAILED = QStringLiteral("Cannot save curve data to the selected file!");
const QString NO_DEFINITION = QStringLiteral("Cannot save curve data: %1 has no definition. Nothing was saved.");
const QString OPEN_FAILED = QStringLiteral("Cannot open the text file!");
const QString FILE_EMPTY = QStringLiteral("Imported file is empty!");

// The integer a DEC or HEX value passes: whole, 32 bits, 16 bits or 8 bits by the row.
int IntegerOf(double whole, bool oneLine, int dataType)
{
    // Converting a double beyond the range of qint64 is undefined, so the value is first held
    // within 9.2e18 either way, just inside the limit of about 9.223e18. NaN and the infinities
    // become 0.
    const qint64 wide = std::isfinite(whole) ? qint64(std::fmax(std::fmin(whole, 9.2e18), -9.2e18)) : 0;
    // An item on one line passes 32 bits whatever its data type; the type's width counts only for
    // items broken over several lines.
    if (oneLine)
        return int(quint32(wide));
    switch (dataType) {
    case TbxComm::TBX_TYPE_S32:
    case TbxComm::TBX_TYPE_U32:
        return int(quint32(wide));
    case TbxComm::TBX_TYPE_S16:
    case TbxComm::TBX_TYPE_U16:
        // Both 16-bit types pass their low 16 bits without sign extension, so -1 goes on as 65535.
        return int(wide & 0xFFFF);
    case TbxComm::TBX_TYPE_S8:
        // Here the sign is extended again: 200 becomes -56 and -1 stays -1, while the default
        // branch gives 200 and 255.
        return int(qint8(quint8(wide & 0xFF)));
    default:
        return int(wide & 0xFF);
    }
}

} // namespace

QString TbxCurveText::TypeName(int saveType)
{
    static const char *const NAMES[] = {"Float", "DEC", "HEX"};
    // The bound keeps the index inside the table: -1 gives "Float" and 7 gives "HEX".
    return QLatin1String(NAMES[qBound(0, saveType, 2)]);
}

int TbxCurveText::ValuesPerLine(int count, bool gammaChart)
{
    return gammaChart ? count : TbxValueTextLayout::ValuesPerLine(count);
}

QString TbxCurveText::FormatCurveValue(double value, double range, bool oneLine, int dataType, int saveType)
{
    const int row = ValueTextFormatRow(oneLine, TbxComm::TbxDataTypeE(dataType));
    if (saveType == SAVE_FLOAT) {
        // The empty text still takes its place between the commas, so the values after it keep
        // their positions.
        if (range == 0)
            return QString();
        return QString::asprintf(VALUE_TEXT_FORMATS[row][VALUE_TEXT_FLOAT], value / range);
    }
    const int column = saveType == SAVE_HEX ? VALUE_TEXT_HEX : VALUE_TEXT_DEC;
    return QString::asprintf(VALUE_TEXT_FORMATS[row][column], IntegerOf(std::round(value), oneLine, dataType));
}

bool TbxCurveText::Build(const std::vector<TbxRegItem *> &items, int saveType, double range, bool gammaChart,
                         QString &text, TbxRegItem **badItem)
{
    for (size_t n = 0; n < items.size(); ++n) {
        TbxRegItem *item = items[n];
        // A null item fails as well and hands back a null badItem, so callers must test the
        // pointer before asking for its path. Text of the items before it stays in text.
        if (!item || int(item->GetDataType()) > LAST_DEFINED_TYPE) {
            if (badItem)
                *badItem = item;
            return false;
        }
        const int count = int(item->GetValueNum());
        const int perLine = ValuesPerLine(count, gammaChart);
        // True for up to 16 values, and for any count on a gamma chart. An item of 20 values
        // elsewhere gets 16 a line and is therefore formatted by its data type.
        const bool oneLine = perLine == count;
        QStringList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values << FormatCurveValue(item->GetValue(quint32(i)), range, oneLine, item->GetDataType(), saveType);
        if (n > 0)
            text += QStringLiteral(",\n\n");
        TbxValueTextLayout::Append(text, values, perLine);
    }
    return true;
}

bool TbxCurveText::WriteCurveText(const QString &path, int saveType, const std::vector<TbxRegItem *> &items,
                                  double range, bool gammaChart)
{
    if (path.isEmpty())
        return false;
    TbxAtomicWriter writer(path);
    if (!writer.Open()) {
        TbxMessageBox::Error(ERROR_TITLE, SAVE_FAILED);
        return false;
    }
    QString text;
    TbxRegItem *badItem = nullptr;
    if (!Build(items, saveType, range, gammaChart, text, &badItem)) {
        TbxMessageBox::Error(ERROR_TITLE, NO_DEFINITION.arg(badItem ? badItem->GetPath() : QStringLiteral("an item")));
        return false;
    }
    // Text reaches the writer only here, after Build has accepted every item.
    if (!writer.Commit(text.toUtf8())) {
        TbxMessageBox::Error(ERROR_TITLE, SAVE_FAILED);
        return false;
    }
    return true;
}

bool TbxCurveText::ReadCurveTextFile(QString &out, QString *chosen)
{
    QString path;
    QFileDialogEx::CallOpen(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString reason;
    if (TbxBoundedRead::ReadText(path, MAX_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ) {
        TbxMessageBox::Error(ERROR_TITLE, TbxBoundedRead::NamingFile(OPEN_FAILED, path, reason));
        return false;
    }
    const QString compact = TbxValueTextReader::Compact(QString::fromUtf8(bytes.constData(), bytes.size()));
    if (compact.isEmpty()) {
        TbxMessageBox::Error(ERROR_TITLE, TbxBoundedRead::NamingFile(FILE_EMPTY, path));
        return false;
    }
    // The text is appended, so a string that already holds something is extended, not replaced.
    out += compact;
    if (chosen)
        *chosen = path;
    return true;
}

bool TbxCurveText::ImportCurveText(int count, double scale, std::vector<double> &out)
{
    QString text;
    QString path;
    if (!ReadCurveTextFile(text, &path))
        return false;
    TbxValueTextRules rules;
    // The factor reaches real numbers only: with a scale of 1023, "0.5" becomes 511.5 but "12"
    // stays 12.
    rules.scale = [scale](int) { return scale; };
    rules.file = path;
    return TbxValueTextReader::Parse(text, count, rules, out);
}
