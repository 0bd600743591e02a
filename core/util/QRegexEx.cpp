#include "util/QRegexEx.h"

#include <QByteArray>
#include <QThread>

#include <exception>
#include <memory>
#include <string>

namespace {

// std::regex matches by recursion, roughly one stack frame set per text byte,
// and overflows an ordinary thread stack on texts of some ten thousand bytes.
// Longer texts are matched on a thread with a stack sized for them.
const size_t kInlineMatchBytes = 2048;
const size_t kMaxMatchBytes = 256 * 1024;
const size_t kStackBaseBytes = 16 * 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer builds use several times larger frames.
const size_t kStackPerTextByte = 8192;
#else
const size_t kStackPerTextByte = 2048;
#endif

// Latin-1 bytes of text, cut at the first NUL.
std::string latin1Bytes(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData());
}

bool compile(const QString &pattern, std::regex &out)
{
    try {
        out.assign(latin1Bytes(pattern), std::regex::ECMAScript);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool matchBytes(const std::regex &regex, const std::string &bytes)
{
    try {
        return std::regex_match(bytes, regex);
    } catch (const std::exception &) {
        return false;
    }
}

bool fullMatch(const std::regex &regex, const QString &text)
{
    const std::string bytes = latin1Bytes(text);
    if (bytes.size() <= kInlineMatchBytes)
        return matchBytes(regex, bytes);
    if (bytes.size() > kMaxMatchBytes)
        return false;

    bool matched = false;
    std::unique_ptr<QThread> worker(QThread::create([&]() { matched = matchBytes(regex, bytes); }));
    worker->setStackSize(static_cast<uint>(kStackBaseBytes + bytes.size() * kStackPerTextByte));
    worker->start();
    worker->wait();
    return matched;
}

} // namespace

QRegexEx::QRegexEx()
    : m_regex()
{
}

bool QRegexEx::Init(const QString &pattern)
{
    if (pattern.isEmpty())
        return false;
    std::regex compiled;
    if (!compile(pattern, compiled))
        return false;
    m_regex = std::move(compiled);
    m_compiled = true;
    return true;
}

bool QRegexEx::Match(const QString &text) const
{
    if (text.isEmpty() || !m_compiled)
        return false;
    return fullMatch(m_regex, text);
}

bool QRegexEx::QuickMatch(const QString &pattern, const QString &text)
{
    if (pattern.isEmpty() || text.isEmpty())
        return false;
    std::regex compiled;
    if (!compile(pattern, compiled))
        return false;
    return fullMatch(compiled, text);
}
