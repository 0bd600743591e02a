#include "curves/TbxValueTextReader.h"

#include "curves/TbxCurveModelDefs.h"

#include "util/ConvertUtils.h"
#include "util/QRegexEx.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"

#include <QStringList>

QString TbxValueTextReader::Compact(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char('\r'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\t'))
        .remove(QLatin1Char(' '));
    if (!compact.contains(QLatin1Char(',')))
        compact += QLatin1Char(',');
    return compact;
}

bool TbxValueTextReader::SplitField(QString &piece, const QString &text, int index, QChar separator)
{
    int start = 0;
    for (int i = 0; i < index; ++i) {
        const int at = text.indexOf(separator, start);
        if (at < 0)
            return false;
        start = at + 1;
    }
    const int end = text.indexOf(separator, start);
    piece = text.mid(start, end < 0 ? -1 : end - start);
    return true;
}

bool TbxValueTextReader::ReadPiece(const QString &piece, int index, const TbxValueTextRules &rules, double &value)
{
    // A piece that a pattern takes and that is still no 32-bit whole number or finite real (a
    // sign before "0x", too many digits) is refused like one that no pattern takes.
    if (QRegexEx::QuickMatch(INTEGER_NUMBER_PATTERN, piece) || QRegexEx::QuickMatch(HEX_NUMBER_PATTERN, piece)) {
        quint32 whole = 0;
        if (!ConvertUtils::ReadInteger(piece, whole))
            return false;
        value = whole;
        return true;
    }
    double real = 0.0;
    if (rules.acceptReals && QRegexEx::QuickMatch(DECIMAL_NUMBER_PATTERN, piece)
        && TbxFiniteNumber::ReadDouble(piece, real) == TbxFiniteNumber::NUMBER) {
        value = real * (rules.scale ? rules.scale(index) : 1.0);
        return true;
    }
    return false;
}

bool TbxValueTextReader::Parse(const QString &compact, int count, const TbxValueTextRules &rules,
                               std::vector<double> &out)
{
    // The values go to out only once the whole text is taken: a refused text leaves it as it was.
    std::vector<double> read;
    int nullValues = 0;
    const QStringList pieces = compact.split(QLatin1Char(','));
    for (int i = 0; i <= count && i < pieces.size(); ++i) {
        QString piece = pieces[i];
        if (i == count) {
            // One value more than expected is kept as a sign that the counts differ.
            if (!piece.isEmpty())
                read.push_back(0);
            break;
        }
        if (piece.isEmpty()) {
            TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, rules.nullValueLog.arg(i + 1));
            piece = QStringLiteral("0");
            ++nullValues;
        }
        double value = 0;
        if (!ReadPiece(piece, i, rules, value)) {
            const bool named = rules.invalidText.contains(QLatin1String("%1"));
            TbxMessageBox::Error(rules.errorTitle,
                                 TbxBoundedRead::NamingFile(named ? rules.invalidText.arg(piece) : rules.invalidText,
                                                            rules.file));
            return false;
        }
        read.push_back(value);
    }
    if ((read.size() != size_t(count) || nullValues != 0) &&
        TbxMessageBox::Question(rules.questionTitle, TbxBoundedRead::NamingFile(rules.countQuestion, rules.file),
                                QMessageBox::Yes | QMessageBox::No, rules.questionDefault) != QMessageBox::Yes)
        return false;
    out.insert(out.end(), read.begin(), read.end());
    return true;
}
