#pragma once

#include "TbxCoreExport.h"

#include <QString>

#include <map>
#include <memory>

class QRegexEx;

// Process-wide cache of one compiled expression per pattern. Not locked: use it
// from one thread.
class TBXCORE_EXPORT QRegexFactory
{
public:
    QRegexFactory();
    virtual ~QRegexFactory();

    static QRegexFactory *getInstance();
    static QRegexFactory instance;

    // The cached expression for pattern (owned by the factory), or null for an
    // empty or malformed pattern, which is not cached.
    QRegexEx *GetRegexObject(const QString &pattern);

private:
    QRegexFactory(const QRegexFactory &) = delete;
    QRegexFactory &operator=(const QRegexFactory &) = delete;

    std::map<QString, std::unique_ptr<QRegexEx>> m_regexMap;
};
