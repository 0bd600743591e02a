#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TbxRegItem;

// The 3DNR data text: every row of the 3DNR item table under its selector text, each item as
// lines of eight whole numbers behind a label made of the item's name and a running number.
// The labels are derived once from the manual items' names; the import strips them again.
class Tbx3DNRDataText
{
public:
    enum Type { TYPE_DEC = 1, TYPE_HEX = 2 };
    using Rows = std::vector<std::vector<TbxRegItem *>>;

    static constexpr int VALUES_PER_LINE = 8;
    // Characters of a manual item name that the labels leave out.
    static constexpr int NAME_PREFIX = 11;
    static constexpr qint64 MAX_FILE_BYTES = 16 * 1024 * 1024;

    // Builds the label tables from the manual items' names in column order and the point count
    // of the curves; false, with no tables kept, when a name has NAME_PREFIX characters or fewer.
    bool Build(const std::vector<QString> &names, int pointCount);
    void Clear();
    bool HasLabels() const { return !m_prefixes.empty(); }

    int PointCount() const { return m_pointCount; }
    int LinesPerItem() const { return m_lines; }
    const QStringList &Prefixes() const { return m_prefixes; }
    const QStringList &Labels() const { return m_labels; }
    const QStringList &StripList() const { return m_strip; }

    // The whole text: rows under their headers, in header order.
    QString FormatTable(int type, const QStringList &headers, const Rows &rows) const;
    void FormatItemLines(int type, QString &text, const TbxRegItem &item, int column) const;
    // One value: its integer part rounded, 0 for values of 0 or below.
    static QString FormatValue(int type, double value);

    // Splits a file into its header lines (lines equal to a selector text) and the data text
    // (every other line without its labels); empty lines are skipped.
    void SplitFile(const QString &file, const QStringList &selectors, QStringList &headers, QString &data) const;
    // Removes line breaks, tabs and every strip-list entry from a data line.
    QString StripLine(const QString &line) const;

private:
    int m_pointCount = 0;
    int m_lines = 0;
    QStringList m_prefixes;
    QStringList m_labels;
    QStringList m_strip;
};
