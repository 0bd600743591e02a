/*
 * Converts the data sets of a layout-driven model to text and back, either as a table that follows
 * the page's cells or as nested initialisers. Export builds the complete text in memory before it
 * saves anything. Import splits the file into lines, finds the kind from the header or, for a
 * single data set, from the separators, and checks the values before it writes them to the items.
 * Neither kind is matched by name on the way in: values are assigned purely by position, so the
 * writing and reading loops must visit cells, groups, items and elements in the same order.
 */
#include "ngview/TbxNgDataSetText.h"

#include "ngview/TbxNgValueText.h"
#include "ngview/TbxRegControlNG.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "regview/TbxRegViewDefs.h"
#include "shared/TbxLayoutVocabulary.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"
#include "util/TbxWholeNumber.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

const QString kIqDebugKind = QStringLiteral("[static_threednr_iq_debug_type]");
const QString kStructKind = QStringLiteral("[static_threednr_struct_type]");
const QString kIsoMark = QStringLiteral(";ISO");
const QString kFormatError = QStringLiteral("The file format error.");
const QString kMismatch = QStringLiteral("The file format isn't matched with the UI.");
constexpr int kMinColumnWidth = 5;

// Whether the item belongs to the struct path: its name is the path or continues it with ".".
bool Below(const TbxRegItem &item, const QString &path)
{
    const QString &name = item.GetName();
    // The character after the path must be a dot, so path "a.b" accepts "a.b" and "a.b.c" but not
    // "a.bc".
    return name.size() > path.size() ? name.startsWith(path) && name.at(path.size()) == QLatin1Char('.')
                                     : name == path;
}

// What a valid file of the model can hold: each item's name, its elements' numbers and the
// section lines, over every group the model covers.
qint64 TextBound(const TbxRegUIModelPageNG &model)
{
    constexpr qint64 kBytesPerElement = 48;
    constexpr qint64 kBytesPerItem = 64;
    constexpr qint64 kSlack = 64 * 1024;
    // Allows for one head per data set on top of the fixed slack. Each item then adds its share: a
    // 10-character name with 4 elements adds 20 + 64 + 192 = 276 bytes. A longer number format or
    // more text per section needs larger constants, or valid exports would be refused as too
    // large.
    qint64 bound = kSlack + qint64(model.maxDataSet + 1) * kBytesPerItem;
    for (const TbxRegGroup *group : model.groups) {
        if (!group)
            continue;
        for (const TbxRegItem *item : group->GetItems()) {
            if (item)
                bound += 2 * item->GetName().size() + kBytesPerItem + kBytesPerElement * item->GetElementCount();
        }
    }
    return std::min(bound, TBX_MAX_TEXT_FILE_BYTES);
}

// Every non-empty line of the file, LF or CR LF ended. A zero byte is left to the format check,
// which refuses the line holding it as a line of no data set.
bool ReadLines(const TbxRegUIModelPageNG &model, const QString &path, QStringList &lines, QString &error)
{
    QByteArray bytes;
    switch (TbxBoundedRead::Read(path, TextBound(model), bytes)) {
    case TbxBoundedRead::OPEN_FAILED:
        error = QStringLiteral("Failed to open file: %1").arg(path);
        return false;
    case TbxBoundedRead::TOO_LARGE:
        error = QStringLiteral("The file is too large: %1").arg(path);
        return false;
    case TbxBoundedRead::READ:
        break;
    }
    const QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    bytes.clear();
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Dropping blank lines keeps the fixed positions that ImportAll relies on, such as the
        // count on the second line, independent of blank lines in the file. Lines are appended, so
        // the caller passes an empty list.
        if (!line.isEmpty())
            lines.append(line);
    }
    return true;
}

// A data set is written as a threshold section when its model has thresholds at all, so that
// every data set of a whole-file export keeps its own section (also with threshold 0).
void WriteSectionHead(const TbxRegUIModelPageNG &model, int dataSet, QString &text)
{
    if (!model.isoItems.empty()) {
        // This line is what ImportAll splits a file on, so its form must stay in step with the
        // isoLine expression there.
        text += QStringLiteral(";ISO %1\n").arg(TbxWholeNumber::TruncWide(model.GetIso(dataSet)));
        text += QStringLiteral("3DnrParam_ISO_%1th = \\\n").arg(dataSet);
    } else {
        text += QStringLiteral("3DnrParam_Manual_%1th = \\\n").arg(dataSet);
    }
}

// The head lines of a data-set text: the threshold comment and the "3DnrParam_..._<n>th = \"
// line.
bool IsSectionHeadLine(const QString &line)
{
    // Matches for example "3DnrParam_ISO_0th = \" with the backslash as the last character.
    // ImportOne drops such lines so that their text does not end up among the values.
    static const QRegularExpression paramLine(QStringLiteral("^3DnrParam_\\w*th\\s*=\\s*\\\\$"));
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(kIsoMark) || paramLine.match(trimmed).hasMatch();
}

QString PlatformItemName(const QString (&names)[TBX_LAYOUT_PLATFORM_COUNT], int platform)
{
    // A platform outside the table gives an empty string, which then matches no named item.
    return platform >= 0 && platform < TBX_LAYOUT_PLATFORM_COUNT ? names[platform] : QString();
}

} // namespace

bool TbxNgDataSetText::Export(TbxRegUIModelPageNG &model, const QString &path, QString &error, int dataSet, int kind)
{
    const bool iqDebug = kind == TBX_NG_TEXT_IQ_DEBUG;
    // The kind is recorded before any text is built, so it stays set even when the export fails
    // later.
    model.textKind = iqDebug ? TBX_NG_TEXT_IQ_DEBUG : TBX_NG_TEXT_STRUCT;

    QString text;
    auto writeDataSet = [&](int k) {
        if (!iqDebug) {
            text += StructText(model, k);
            return true;
        }
        QString table;
        if (!IqDebugText(model, k, table, error))
            return false;
        text += table;
        return true;
    };

    // A single data set is written without the header, so it is read back by ImportOne and not by
    // ImportAll.
    if (dataSet != -1) {
        if (!writeDataSet(dataSet))
            return false;
    } else {
        const int count = model.GetDataSetCount();
        text += iqDebug ? kIqDebugKind : kStructKind;
        text += QLatin1Char('\n');
        text += QStringLiteral("ThreeDNRCount            = \"%1\"\n").arg(count);
        // Two data sets with thresholds 50 and 100 give "50, 100" here. ImportAll does not
        // evaluate this line; it takes each threshold from the ";ISO" line of its section.
        text += QStringLiteral("IsoThresh                = \"");
        for (int i = 0; i < count; ++i) {
            text += QString::number(TbxWholeNumber::TruncWide(model.GetIso(i)));
            text += i + 1 < count ? QStringLiteral(", ") : QStringLiteral("\"\n\n");
        }
        for (int i = 0; i < count; ++i) {
            if (!writeDataSet(i))
                return false;
        }
    }

    // Reached only when every data set could be turned into text, so a cell without an item leaves
    // an existing file untouched.
    const TbxAtomicWriter::Status status = TbxAtomicWriter::Save(path, text.toUtf8());
    if (status == TbxAtomicWriter::OPEN_FAILED)
        error = QStringLiteral("Failed to open or create file: %1").arg(path);
    else if (status == TbxAtomicWriter::WRITE_FAILED)
        error = QStringLiteral("Failed to write file: %1").arg(path);
    return status == TbxAtomicWriter::WRITTEN;
}

bool TbxNgDataSetText::IqDebugText(const TbxRegUIModelPageNG &model, int dataSet, QString &text, QString &error)
{
    const std::vector<TbxRegControlNG *> &cells = model.layout->controls;
    int lastColumn = -1;
    for (const TbxRegControlNG *cell : cells)
        lastColumn = std::max(lastColumn, cell->column);
    // With no cells lastColumn stays -1 and the vector is empty; the width lambda then falls back
    // to the minimum.
    std::vector<int> widths(size_t(lastColumn + 1), kMinColumnWidth);
    for (const TbxRegControlNG *cell : cells) {
        // A column is one character wider than its longest label, and at least 5: "Gain" gives 5,
        // "Strength" gives 9. Hidden labels count here as well, although they are not printed.
        if (cell->type == TBX_NG_CONTROL_LABEL && cell->column >= 0)
            widths[size_t(cell->column)] = std::max(widths[size_t(cell->column)], int(cell->text.size()) + 1);
    }
    auto width = [&widths](int column) {
        return column >= 0 && size_t(column) < widths.size() ? widths[size_t(column)] : kMinColumnWidth;
    };

    // The table is collected apart from the caller's text, which therefore stays unchanged when a
    // cell finds no item.
    QString table;
    int previousRow = 0;
    int previousColumn = 0;
    for (size_t position = 0; position < cells.size(); ++position) {
        const TbxRegControlNG &cell = *cells[position];
        // A hidden label produces no piece at all, and ApplyIqDebug skips it in the same way.
        // Changing only one of the two would shift every value after it.
        if (cell.type == TBX_NG_CONTROL_LABEL && cell.hidden)
            continue;
        QString cellText;
        if (cell.type == TBX_NG_CONTROL_LABEL) {
            cellText = cell.text;
        } else {
            const TbxRegItem *item = model.QueryItem(cell.group, cell.bind, dataSet);
            if (!item) {
                error = QStringLiteral("The cell at %1,%2 finds no item %3 for data set %4.")
                            .arg(cell.row)
                            .arg(cell.column)
                            .arg(cell.bind)
                            .arg(dataSet);
                return false;
            }
            cellText = TbxNgValueText::Format(item->GetValue(cell.index));
        }
        int start = 0;
        if (position != 0) {
            // The cells are expected row by row with rising columns, since any change of row
            // starts a new line and columns are only padded forwards.
            if (cell.row == previousRow)
                start = previousColumn + 1;
            else
                table += QStringLiteral("\r\n");
        }
        // Columns without a cell are filled with their width plus one space for the missing bar.
        // No bar is written for them, because import counts one piece per visible cell: a gap of
        // width 5 becomes 6 spaces in front of the next piece.
        for (int column = start; column < cell.column; ++column)
            table += QString(width(column) + 1, QLatin1Char(' '));
        table += cellText;
        // Text longer than the column is written in full; only the alignment of the rest of the
        // row suffers.
        if (cellText.size() < width(cell.column))
            table += QString(width(cell.column) - cellText.size(), QLatin1Char(' '));
        table += QLatin1Char('|');
        previousRow = cell.row;
        previousColumn = cell.column;
    }
    table += QStringLiteral("\r\n");

    WriteSectionHead(model, dataSet, text);
    text += table;
    return true;
}

QString TbxNgDataSetText::StructText(const TbxRegUIModelPageNG &model, int dataSet)
{
    QString text;
    WriteSectionHead(model, dataSet, text);
    // The groups run from the last to the first, and ApplyStructValues takes the values in that
    // same order.
    for (int n = int(model.groups.size()) - 1; n >= 0; --n) {
        if (model.groups.size() == 2)
            text += n == 1 ? QStringLiteral("//3DNR_AI Data\n") : QStringLiteral("//3DNR_VI Data\n");
        text += MemberText(model, n, dataSet);
    }
    text += QLatin1Char('\n');
    return text;
}

QString TbxNgDataSetText::MemberText(const TbxRegUIModelPageNG &model, int group, int dataSet)
{
    const std::vector<TbxRegItem *> &items = model.groups[size_t(group)]->GetItems();
    const QString path = model.StructPath(group, dataSet);
    const int count = int(items.size());

    // Position of the last item of the data set, whose single value closes its struct.
    int last = count - 1;
    // In this layout the items start with a count item and a threshold item, followed by equal
    // blocks per data set. With 14 items and 4 thresholds a block has (14 - 2) / 4 = 3 items, so
    // data set 0 ends at position 4 and data set 1 at position 7. If the second item does not
    // match or has no elements, last becomes 0, which turns off the extra closing brace below.
    if (count >= 3 && items[0]->GetName() == PlatformItemName(TBX_LAYOUT_PARAM_NUM_ITEMS, model.platform)) {
        const quint32 e = items[1]->GetElementCount();
        if (items[1]->GetName() == PlatformItemName(TBX_LAYOUT_ISO_ITEMS, model.platform) && e != 0)
            last = ((count - 2) / int(e)) * (dataSet + 1) + 1;
        else
            last = 0;
    }

    QString text;
    // Name parts of the last item written, not of the last one visited; the nesting is worked out
    // by comparing against them.
    QStringList previous;
    bool first = true;
    bool afterArray = false;
    int members = 0;
    for (int position = 0; position < count; ++position) {
        const TbxRegItem &item = *items[size_t(position)];
        const QStringList parts = item.GetName().split(QLatin1Char('.'));
        const quint32 elements = item.GetElementCount();
        // Items of other data sets are passed over here, while position keeps counting all items
        // because last is a position in the whole group.
        if (parts.size() < 2 || elements == 0 || !Below(item, path))
            continue;
        const int depth = int(parts.size());

        if (first) {
            text += QStringLiteral(".%1 = {\n").arg(parts[0]);
            text += QStringLiteral("    .%1 = {").arg(parts[1]);
            first = false;
        } else {
            // Two items share a parent when they have the same depth and differ at most in the
            // last part, as "a.b.c" and "a.b.d" do.
            bool sameParent = parts.size() == previous.size();
            for (int i = 0; sameParent && i + 1 < depth; ++i)
                sameParent = parts[i] == previous[i];
            if (sameParent) {
                text += QStringLiteral(", ");
                // Counts the separators between neighbours and wraps after every tenth, starting
                // again when the parent changes.
                if (++members % 10 == 0)
                    text += QStringLiteral("\n        ");
            } else {
                // d becomes the first part in which the two names differ: after "a.b.c.x", the
                // name "a.b.d.y" gives 2. It stays 1 when the shorter name is the beginning of the
                // longer one.
                int d = 1;
                const int shorter = std::min(depth, int(previous.size()));
                for (int i = 0; i < shorter; ++i) {
                    if (parts[i] != previous[i]) {
                        d = i;
                        break;
                    }
                }
                // An array has already written its own closing brace, so in some cases only a
                // comma follows it. StructValues turns braces into commas, so this nesting shapes
                // the text but does not decide which item a value goes to.
                if (afterArray)
                    text += (d == 1 && previous.size() == 2) || (d != 1 && parts.size() == previous.size())
                        ? QStringLiteral(",\n")
                        : QStringLiteral("},\n");
                else
                    text += QStringLiteral("},\n");
                afterArray = false;
                members = 0;
                // The item sits directly in a struct that is already open, as "a.b.y" does after
                // "a.b.c.x" with d = 2, so only the indent is needed. Otherwise the levels from d
                // up to the parent are opened first.
                if (d == depth - 1) {
                    text += QString(4 * d, QLatin1Char(' '));
                } else {
                    for (int m = d; m <= depth - 2; ++m)
                        text += QString(4 * d, QLatin1Char(' ')) + QStringLiteral(".%1 = {").arg(parts[m]);
                }
            }
        }

        // An array starts on its own line, and so does whatever follows one. The indent is 8
        // spaces at depth 3 and also at depth 4, then 12 at depth 5.
        if (elements > 1 || afterArray)
            text += QLatin1Char('\n') + QString(4 * (depth < 4 ? depth - 1 : depth - 2), QLatin1Char(' '));
        if (elements == 1) {
            text += QStringLiteral(".%1 = %2").arg(parts.last(), TbxNgValueText::Format(item.GetValue(0)));
            afterArray = false;
        } else {
            text += QStringLiteral(".%1 = {%2, ").arg(parts.last(), TbxNgValueText::Format(item.GetValue(0)));
            for (quint32 w = 1; w < elements; ++w) {
                text += TbxNgValueText::Format(item.GetValue(w));
                text += w + 1 == elements ? QStringLiteral("}") : QStringLiteral(", ");
                // Breaks the line after each 32 values, except after the last one, so an array of
                // exactly 32 gets no break.
                if ((w + 1) % 32 == 0 && w + 1 != elements)
                    text += QLatin1Char('\n');
            }
            afterArray = true;
        }
        // Testing last before the remainder also prevents a division by zero, since a group with a
        // single item has last = 0.
        if (position != 0 && last != 0 && position % last == 0 && elements == 1)
            text += QLatin1Char('}');
        previous = parts;
    }
    text += QStringLiteral("\n}\n");
    // Several levels opened at once from d = 1 stand on one line, each with its own indent of 4
    // spaces. This joins them, so ".e = {    .f = {" becomes ".e = {.f = {".
    text.replace(QStringLiteral("{    ."), QStringLiteral("{."));
    return text;
}

bool TbxNgDataSetText::Import(TbxRegUIModelPageNG &model, const QString &path, QString &error, int dataSet)
{
    QStringList lines;
    if (!ReadLines(model, path, lines, error))
        return false;
    // Cleared only after the file could be read, and set again once the text is recognised; a file
    // that matches neither kind leaves it at TBX_NG_TEXT_NONE.
    model.textKind = TBX_NG_TEXT_NONE;
    if (dataSet == -1 ? ImportAll(model, lines, error) : ImportOne(model, lines, error, dataSet))
        return true;
    // Only errors from interpreting the text get here, as the messages of ReadLines already
    // contain the path.
    error = TbxBoundedRead::NamingFile(error, path);
    return false;
}

bool TbxNgDataSetText::ImportAll(TbxRegUIModelPageNG &model, const QStringList &lines, QString &error)
{
    if (lines.isEmpty()) {
        error = kFormatError;
        return false;
    }
    if (lines[0].compare(kIqDebugKind, Qt::CaseInsensitive) == 0) {
        model.textKind = TBX_NG_TEXT_IQ_DEBUG;
    } else if (lines[0].compare(kStructKind, Qt::CaseInsensitive) == 0) {
        model.textKind = TBX_NG_TEXT_STRUCT;
    } else {
        error = kFormatError;
        return false;
    }
    if (lines.size() < 2) {
        error = QStringLiteral("Read 'ThreeDNRCount' error.");
        return false;
    }
    // The count is a whole number between its quotation marks: "1abc" is none.
    static const QRegularExpression countLine(QStringLiteral("^ThreeDNRCount\\s*=\\s*\"\\s*([+-]?\\d+)\\s*\""));
    const QRegularExpressionMatch countMatch = countLine.match(lines[1]);
    int count = 0;
    if (!countMatch.hasMatch() || !TbxFiniteNumber::ReadInt(countMatch.captured(1), 0, model.maxDataSet, count)) {
        error = QStringLiteral("ThreeDNRCount out of range[0-%1]").arg(model.maxDataSet);
        return false;
    }

    // One (threshold, values) pair per section; a section runs up to the next threshold line.
    static const QRegularExpression isoLine(QStringLiteral("^;ISO\\s*([+-]?\\d+)\\s*$"));
    // Lines to skip after a threshold line: the "3DnrParam" head and, for the struct kind, one
    // more. That is the "//3DNR_AI Data" line with two groups, and otherwise the line opening the
    // outer struct.
    const int skipped = model.textKind == TBX_NG_TEXT_STRUCT ? 2 : 1;
    std::vector<std::pair<int, QString>> sections;
    for (int i = 2; i < lines.size(); ++i) {
        if (!lines[i].contains(kIsoMark)) {
            // Lines ahead of the first threshold, such as IsoThresh, belong to no section and are
            // dropped. The others are joined without line breaks, which works for tables because
            // every printed cell ends with a bar.
            if (!sections.empty())
                sections.back().second += lines[i];
            continue;
        }
        const QRegularExpressionMatch isoMatch = isoLine.match(lines[i]);
        int iso = 0;
        if (!isoMatch.hasMatch()
            || !TbxFiniteNumber::ReadInt(isoMatch.captured(1), std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max(), iso)) {
            error = QStringLiteral("Resolve ISO failed.");
            return false;
        }
        // The skipped lines must exist. For a struct threshold at index 3, index 5 has to be
        // there, and reading goes on at index 6 after the loop's own increment.
        if (i + skipped >= lines.size()) {
            error = kFormatError;
            return false;
        }
        i += skipped;
        sections.emplace_back(iso, QString());
    }
    // Too few sections is an error, but more than the header announces are accepted: the number of
    // sections found, not the header's count, becomes the data set count at the end.
    if (int(sections.size()) < count) {
        error = QStringLiteral("Resolve ISO failed.");
        return false;
    }
    // Possible only when the header's count is 0 too, because any higher count has been refused
    // just above.
    if (sections.empty()) {
        model.SetDataSetCount(0);
        return true;
    }
    // Every section is checked before any value changes, so a file that does not fit leaves the
    // data sets as they were.
    const bool iqDebug = model.textKind == TBX_NG_TEXT_IQ_DEBUG;
    // Keeps the values taken during the check, so that applying them needs no second pass over the
    // struct text.
    std::vector<QStringList> structValues(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        const bool fits = iqDebug ? ApplyIqDebug(model, sections[i].second, int(i), false)
                                  : StructValues(model, sections[i].second, int(i), structValues[i]);
        if (!fits) {
            error = kMismatch;
            return false;
        }
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        model.SetIso(sections[i].first, int(i), false, nullptr);
        if (iqDebug)
            ApplyIqDebug(model, sections[i].second, int(i), true);
        else
            ApplyStructValues(model, structValues[i], int(i));
    }
    model.SetDataSetCount(int(sections.size()));
    return true;
}

bool TbxNgDataSetText::ImportOne(TbxRegUIModelPageNG &model, const QStringList &lines, QString &error, int dataSet)
{
    QString text;
    for (const QString &line : lines) {
        // Drops the lines that carry no values: group comments, lines that only open a struct, and
        // section heads. A line such as ".s = {.a = 1" stays, because it does not end with the
        // brace.
        if (line.contains(QLatin1String("//")) || line.endsWith(QLatin1Char('{')) || IsSectionHeadLine(line))
            continue;
        text += line;
    }
    bool applied = false;
    // The bar is tested first because only tables contain it among the values; a struct text is
    // recognised by its commas. Text with neither is refused and keeps the kind at
    // TBX_NG_TEXT_NONE.
    if (text.contains(QLatin1Char('|'))) {
        model.textKind = TBX_NG_TEXT_IQ_DEBUG;
        // The first call only checks and the second writes, so a bad value near the end does not
        // leave the earlier cells changed.
        applied = ApplyIqDebug(model, text, dataSet, false) && ApplyIqDebug(model, text, dataSet, true);
    } else if (text.contains(QLatin1Char(','))) {
        model.textKind = TBX_NG_TEXT_STRUCT;
        QStringList values;
        applied = StructValues(model, text, dataSet, values);
        if (applied)
            ApplyStructValues(model, values, dataSet);
    }
    if (!applied)
        error = kMismatch;
    return applied;
}

bool TbxNgDataSetText::ApplyIqDebug(TbxRegUIModelPageNG &model, const QString &block, int dataSet, bool write)
{
    // The index is limited only for models with several data sets; this also stops a file with
    // more sections than the model can hold.
    if (model.IsMulti() && (dataSet < 0 || dataSet >= model.maxDataSet))
        return false;
    const QStringList pieces = block.split(QLatin1Char('|'));
    int next = 0;
    // Must visit the controls exactly as IqDebugText does. In "Gain |12   |" the label uses up
    // piece 0 without its text being compared, and the value cell reads piece 1.
    for (const TbxRegControlNG *cell : model.layout->controls) {
        if (cell->type == TBX_NG_CONTROL_LABEL) {
            if (!cell->hidden)
                ++next;
            continue;
        }
        TbxRegItem *item = model.QueryItem(cell->group, cell->bind, dataSet);
        // A table that is too short fails here, while pieces left over after the last cell are
        // ignored.
        if (!item || next >= pieces.size())
            return false;
        double value = 0.0;
        if (!TbxNgValueText::Read(pieces[next], value)) {
            TbxMessageBox::Error(QStringLiteral("ERROR"), QStringLiteral("The value \"%1\" of %2 is not a number.")
                                                              .arg(pieces[next].trimmed(), cell->bind));
            return false;
        }
        ++next;
        if (write)
            item->SetValue(value, int(cell->index), false);
    }
    return true;
}

bool TbxNgDataSetText::StructValues(const TbxRegUIModelPageNG &model, const QString &block, int dataSet,
                                    QStringList &values)
{
    if (model.IsMulti() && (dataSet < 0 || dataSet >= model.maxDataSet))
        return false;
    QString text = block;
    text.remove(QLatin1Char(' '));

    // Looks for names without a value, such as ".a=". It has to run while the braces are still in
    // place: ".g={.s={.a=1" ends in a value here, but once braces become commas each opened struct
    // would look like an empty one.
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (piece.startsWith(QLatin1Char('=')))
            continue;
        if (piece.mid(piece.lastIndexOf(QLatin1Char('=')) + 1).isEmpty()) {
            TbxMessageBox::Error(QStringLiteral("ERROR"), QStringLiteral("The value of ") + piece
                                                              + QStringLiteral(" cannot be empty."));
            return false;
        }
    }

    text.remove(QLatin1Char('\n'));
    text.replace(QLatin1Char('{'), QLatin1Char(',')).replace(QLatin1Char('}'), QLatin1Char(','));
    values.clear();
    // ".g={.s={.a=1,.b={2,3}}}" now splits into ".g=", ".s=", ".a=1", ".b=", "2" and "3". Pieces
    // with nothing after the equals sign are struct or array names and are left out, which gives
    // the values 1, 2 and 3.
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int equals = piece.lastIndexOf(QLatin1Char('='));
        const QString kept = equals <= 0 ? piece : piece.mid(equals + 1);
        double value = 0.0;
        if (!kept.isEmpty() && !TbxNgValueText::Read(kept, value)) {
            TbxMessageBox::Error(QStringLiteral("ERROR"), QStringLiteral("The value of %1 is not a number.").arg(piece));
            return false;
        }
        if (!kept.isEmpty())
            values.append(kept);
    }

    // Counts the elements of data set 0 in all groups and uses that for whichever data set is
    // imported, so every data set is taken to have the same number of elements.
    int expected = 0;
    for (size_t n = 0; n < model.groups.size(); ++n) {
        const QString path = model.StructPath(int(n), 0);
        for (const TbxRegItem *item : model.groups[n]->GetItems()) {
            if (Below(*item, path))
                expected += int(item->GetElementCount());
        }
    }
    if (values.size() != expected) {
        TbxMessageBox::Question(QStringLiteral("ERROR"),
                                QStringLiteral("The imported file's number count is not match with exported file, "
                                               "Please confirm the data is correct."),
                                QMessageBox::Yes | QMessageBox::No);
        return false;
    }
    return true;
}

void TbxNgDataSetText::ApplyStructValues(TbxRegUIModelPageNG &model, const QStringList &values, int dataSet)
{
    // Runs on across the groups, so each group continues where the one before it stopped. With a
    // list checked by StructValues it ends at the last value; a shorter list leaves the remaining
    // elements as they were.
    int next = 0;
    for (int n = int(model.groups.size()) - 1; n >= 0; --n) {
        TbxRegGroup *group = model.groups[size_t(n)];
        const QString path = model.StructPath(n, dataSet);
        for (TbxRegItem *item : group->GetItems()) {
            if (!Below(*item, path))
                continue;
            for (quint32 e = 0; e < item->GetElementCount() && next < values.size(); ++e) {
                double value = 0.0; // every value read when the values were taken
                TbxNgValueText::Read(values[next++], value);
                item->SetValue(value, int(e), false);
            }
        }
        // Notifies only after all values of the group are set, so that listeners do not see a
        // half-imported group, and then requests one write for the group instead of one per value.
        for (TbxRegItem *item : group->GetItems())
            item->NotifyChange();
        group->WriteGroupWhenFree();
    }
}
