#pragma once

#include "TbxCoreExport.h"

#include <QString>

#include <regex>

// One compiled ECMAScript expression answering whole-text matches. Pattern and
// text are taken as Latin-1 bytes up to the first NUL.
class TBXCORE_EXPORT QRegexEx
{
public:
    QRegexEx();

    // False for an empty or malformed pattern; the earlier expression then stays.
    bool Init(const QString &pattern);
    // Full match of text; false for an empty text, with nothing compiled, or for
    // a text of more than 256 KiB.
    bool Match(const QString &text) const;
    static bool QuickMatch(const QString &pattern, const QString &text);

private:
    QString m_text;
    std::regex m_regex;
    bool m_compiled = false;
};
