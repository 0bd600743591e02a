/*
 * Stateless helpers that compare and split text by exact characters and format floats
 * independently of the locale.
 */
#include "util/QStringUtils.h"

#include <QStringList>

QStringUtils::QStringUtils() = default;

QStringUtils::~QStringUtils() = default;

bool QStringUtils::StringPrefixed(const QString &text, const QString &prefix)
{
    // A longer prefix cannot match; an empty one always does.
    if (text.size() < prefix.size())
        return false;
    return text.leftRef(prefix.size()) == prefix;
}

bool QStringUtils::StringSuffixed(const QString &text, const QString &suffix)
{
    if (text.size() < suffix.size())
        return false;
    return text.rightRef(suffix.size()) == suffix;
}

QString QStringUtils::GetPureFloatString(float value)
{
    return QString::asprintf("%f", static_cast<double>(value));
}

bool QStringUtils::StringSplit(const QString &text, const QString &separator, std::vector<QString> &pieces)
{
    if (text.isEmpty() || separator.isEmpty())
        return false;
    pieces.clear();
    // "a,,b" split at "," gives "a" and "b"; a text of separators alone gives no pieces but still
    // returns true.
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    pieces.assign(parts.begin(), parts.end());
    return true;
}
