/*
 * Compiles a pattern on its first request and answers later ones from a map.
 */
#include "util/QRegexFactory.h"

#include "util/QRegexEx.h"

QRegexFactory QRegexFactory::instance;

QRegexFactory::QRegexFactory() = default;

QRegexFactory::~QRegexFactory() = default;

QRegexFactory *QRegexFactory::getInstance()
{
    return &instance;
}

QRegexEx *QRegexFactory::GetRegexObject(const QString &pattern)
{
    const auto found = m_regexMap.find(pattern);
    if (found != m_regexMap.end())
        return found->second.get();

    auto regex = std::make_unique<QRegexEx>();
    if (!regex->Init(pattern))
        return nullptr;
    // Taken before the move empties regex; it stays valid while the factory lives, since entries
    // are not removed.
    QRegexEx *result = regex.get();
    m_regexMap.emplace(pattern, std::move(regex));
    return result;
}
