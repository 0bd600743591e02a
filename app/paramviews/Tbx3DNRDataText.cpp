/*
 * Turns rows of register items into labelled text and takes such text apart again. Build derives
 * the flat prefix and label tables and the strip list from the item names, and the other methods
 * read them, so labels and values appear only after Build has succeeded. FormatTable leaves each
 * item to FormatItemLines, while SplitFile sends data lines through StripLine.
 */
#include "paramviews/Tbx3DNRDataText.h"

#include "model/TbxRegItem.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

bool Tbx3DNRDataText::Build(const std::vector<QString> &names, int pointCount)
{
    Clear();
    const int items = int(names.size());
    // There is one line more than the full groups of eight: 33 points give 33 / 8 + 1 = 5 lines,
    // and 32 points also give 5, the last with a label but no values.
    const int lines = std::max(0, pointCount) / VALUES_PER_LINE + 1;
    int continuation = 0;
    QString shortName;
    for (int t = 0; t < lines * items; ++t) {
        const int item = t / lines;
        if (t % lines == 0) {
            const QString &name = names[size_t(item)];
            if (name.size() <= NAME_PREFIX) {
                Clear();
                return false;
            }
            const QString s = name.mid(NAME_PREFIX);
            shortName = s.mid(1);
            const QString label = QStringLiteral("-") + shortName + QStringLiteral("0");
            m_prefixes << QStringLiteral("   ") + s;
            m_labels << QStringLiteral("  ") + label + QStringLiteral("  ");
            m_strip << s << label;
        } else {
            // The counter runs on across items: with 5 lines per item, the first item's labels end
            // in 0, 8, 16, 24, 32 and the second's in 0, 40, 48, 56, 64.
            ++continuation;
            const QString label = QStringLiteral("-") + shortName + QString::number(VALUES_PER_LINE * continuation);
            m_prefixes << QStringLiteral("       ");
            m_labels << QStringLiteral("  ") + label + QStringLiteral("   ");
            m_strip << label;
        }
    }
    m_pointCount = std::max(0, pointCount);
    m_lines = lines;
    return true;
}

void Tbx3DNRDataText::Clear()
{
    m_prefixes.clear();
    m_labels.clear();
    m_strip.clear();
    m_pointCount = 0;
    m_lines = 0;
}

QString Tbx3DNRDataText::FormatValue(int type, double value)
{
    // A NaN fails the comparison and gives 0. The cap keeps the conversion to int in range.
    const int whole = value > 0 ? int(std::min(value + 0.5, 2147483647.0)) : 0;
    return type == TYPE_HEX ? QString::asprintf(" 0x%04X ", unsigned(whole)) : QString::asprintf(" %8d", whole);
}

void Tbx3DNRDataText::FormatItemLines(int type, QString &text, const TbxRegItem &item, int column) const
{
    if (!HasLabels())
        return;
    const int count = std::min<qint64>(m_pointCount, item.GetElementCount());
    for (int k = 0; k < m_lines; ++k) {
        // The tables are flat: with 5 lines per item, column 2 starts at entry 10.
        const int entry = column * m_lines + k;
        if (entry >= m_prefixes.size())
            return;
        text += m_prefixes[entry] + m_labels[entry];
        for (int e = VALUES_PER_LINE * k; e < std::min(VALUES_PER_LINE * (k + 1), count); ++e)
            text += FormatValue(type, item.GetValue(quint32(e)));
        text += QLatin1Char('\n');
    }
}

QString Tbx3DNRDataText::FormatTable(int type, const QStringList &headers, const Rows &rows) const
{
    QString text;
    for (int e = 0; e < headers.size() && size_t(e) < rows.size(); ++e) {
        text += headers[e] + QLatin1Char('\n');
        const std::vector<TbxRegItem *> &row = rows[size_t(e)];
        for (size_t j = 0; j < row.size(); ++j) {
            if (row[j])
                FormatItemLines(type, text, *row[j], int(j));
            text += QLatin1Char('\n');
        }
        text += QStringLiteral("\n\n");
    }
    return text;
}

QString Tbx3DNRDataText::StripLine(const QString &line) const
{
    QString rest = line;
    rest.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
    for (const QString &entry : m_strip)
        rest.remove(entry);
    return rest;
}

void Tbx3DNRDataText::SplitFile(const QString &file, const QStringList &selectors, QStringList &headers,
                                QString &data) const
{
    for (QString line : file.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Headers are compared whole, before any stripping. Data lines are joined without a break;
        // the space FormatValue puts before each number keeps neighbouring lines' numbers apart.
        if (selectors.contains(line))
            headers << line;
        else
            data += StripLine(line);
    }
}
