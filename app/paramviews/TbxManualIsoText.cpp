/*
 * Turns the values of a manual item and an optional ISO item into one comma-separated text, and
 * reads such a text back. Write lays out section marks, ISO labels and values. On the way in,
 * Strip takes marks and labels out of a file's contents and Parse reads what is left. Both
 * directions count the manual values first and use each item's own Bound for reals, so the index
 * order and the bounds must stay the same in Write and Parse.
 */
#include "paramviews/TbxManualIsoText.h"

#include "curves/TbxValueTextLayout.h"
#include "curves/TbxValueTextReader.h"

#include "model/TbxRegItem.h"

#include <cmath>

namespace {

QString FormatValue(double value, double bound, int saveType)
{
    if (saveType == TbxManualIsoText::SAVE_FLOAT)
        return QString::asprintf("%10.6f", value / bound);
    // Rounds half up and caps before the cast, because converting a double beyond the unsigned
    // range is undefined: 12.5 gives 13, or 0x0000000D in hex. Zero, negatives and NaN give 0.
    const unsigned whole = value > 0 ? unsigned(std::fmin(value + 0.5, 4294967295.0)) : 0u;
    return saveType == TbxManualIsoText::SAVE_HEX ? QString::asprintf("0x%08X", whole)
                                                  : QString::asprintf("%10d", int(whole));
}

} // namespace

QString TbxManualIsoText::IsoLabel(int level)
{
    return QString::asprintf("ISO%.0f", 100.0 * std::ldexp(1.0, level));
}

QStringList TbxManualIsoText::IsoLabels()
{
    QStringList labels;
    for (int j = 0; j < ISO_LEVELS; ++j)
        labels << IsoLabel(j);
    return labels;
}

double TbxManualIsoText::Bound(const TbxRegItem &item)
{
    // A maximum of 0.8 truncates to 0 and so also gives 1, which keeps FormatValue from dividing
    // by zero.
    const double bound = std::trunc(item.GetMaxValue(0).value);
    return bound == 0 ? 1.0 : bound;
}

QString TbxManualIsoText::Write(const TbxRegItem &manual, const TbxRegItem *iso, int saveType,
                                const TbxManualIsoTextRules &rules)
{
    const int manualCount = int(manual.GetElementCount());
    const int count = manualCount + (iso ? int(iso->GetElementCount()) : 0);
    if (count == 0)
        return rules.markEmptyText ? QStringLiteral("//Manual:\n") : QString();
    const int perLine = TbxValueTextLayout::ValuesPerLine(count);
    const double manualBound = Bound(manual);
    const double isoBound = iso ? Bound(*iso) : 1.0;
    QString text = QStringLiteral("//Manual:\n");
    for (int i = 0; i < count; ++i) {
        // After manual values the previous pass has already written a comma, so the two sections
        // stay separated once Strip has removed this header.
        if (i == manualCount) {
            text += QStringLiteral("//ISO:\n");
            for (const QString &label : IsoLabels())
                text += rules.isoLabelFormat.arg(label, rules.isoLabelWidth);
            text += QLatin1Char('\n');
        }
        const bool isManual = i < manualCount;
        const double value = isManual ? manual.GetValue(quint32(i)) : iso->GetValue(quint32(i - manualCount));
        text += FormatValue(value, isManual ? manualBound : isoBound, saveType);
        if (i + 1 < count) {
            text += QLatin1Char(',');
            if ((i + 1) % perLine == 0)
                text += QLatin1Char('\n');
        }
    }
    return text;
}

QString TbxManualIsoText::Strip(const QString &text)
{
    QString rest = text;
    rest.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')).remove(QLatin1Char(' '));
    rest.remove(QStringLiteral("//Manual:")).remove(QStringLiteral("//ISO:"));
    // No label is the beginning of another, so the order of removal does not matter, and a value's
    // digits directly behind the last label survive.
    for (const QString &label : IsoLabels())
        rest.remove(label);
    if (rest.isEmpty())
        return rest;
    return TbxValueTextReader::Compact(rest);
}

bool TbxManualIsoText::Parse(const QString &compact, const TbxRegItem &manual, const TbxRegItem *iso,
                             const TbxManualIsoTextRules &rules, std::vector<double> &values, const QString &file)
{
    const int manualCount = int(manual.GetElementCount());
    const int count = manualCount + (iso ? int(iso->GetElementCount()) : 0);
    const double manualBound = Bound(manual);
    const double isoBound = iso ? Bound(*iso) : 1.0;
    TbxValueTextRules reading;
    reading.errorTitle = rules.errorTitle;
    reading.invalidText = rules.invalidValue;
    reading.nullValueLog = rules.nullValueLog;
    reading.questionTitle = rules.errorTitle;
    reading.countQuestion = rules.countQuestion;
    reading.questionDefault = rules.questionDefault;
    reading.file = file;
    // A real goes into its own item's range.
    reading.scale = [manualCount, manualBound, isoBound](int index) {
        // With 4 manual values, index 3 takes the manual bound and index 4 the ISO bound.
        return index < manualCount ? manualBound : isoBound;
    };
    return TbxValueTextReader::Parse(compact, count, reading, values);
}
