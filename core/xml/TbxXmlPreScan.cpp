#include "xml/TbxXmlPreScan.h"

#include "xml/TbxXmlTags.h"

#include <cstring>

namespace TbxXmlPreScan {

namespace {

constexpr int kDefinitionsDepth = 1; // root's child
constexpr int kDefinitionDepth = 3;  // root > DEFINITIONS > container > definition

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QString DecodeEntities(const QByteArray &raw)
{
    QByteArray text = raw;
    static const struct {
        const char *entity;
        const char *character;
    } entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto &e : entities)
        text.replace(e.entity, e.character);
    return QString::fromUtf8(text);
}

class Scanner
{
public:
    Scanner(const QByteArray &bytes, quint64 limit) : m_data(bytes.constData()), m_end(m_data + bytes.size()), m_limit(limit) {}

    Oversized Run()
    {
        while (!m_result.found && SkipTo('<')) {
            if (!ReadMarkup())
                break; // malformed: the parser reports it
        }
        return m_result;
    }

private:
    bool SkipTo(char c)
    {
        const void *found = m_pos < m_end ? std::memchr(m_pos, c, size_t(m_end - m_pos)) : nullptr;
        m_pos = found ? static_cast<const char *>(found) : m_end;
        return m_pos < m_end;
    }

    bool StartsWith(const char *text) const
    {
        const size_t n = std::strlen(text);
        return size_t(m_end - m_pos) >= n && std::memcmp(m_pos, text, n) == 0;
    }

    bool SkipPast(const char *terminator)
    {
        const size_t n = std::strlen(terminator);
        for (; size_t(m_end - m_pos) >= n; ++m_pos) {
            if (std::memcmp(m_pos, terminator, n) == 0) {
                m_pos += n;
                return true;
            }
        }
        return false;
    }

    // A declaration such as DOCTYPE: ends at the first '>' outside quotes and brackets.
    bool SkipDeclaration()
    {
        int brackets = 0;
        for (; m_pos < m_end; ++m_pos) {
            const char c = *m_pos;
            if (c == '"' || c == '\'') {
                ++m_pos;
                if (!SkipTo(c))
                    return false;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++m_pos;
                return true;
            }
        }
        return false;
    }

    bool ReadMarkup()
    {
        if (StartsWith("<!--"))
            return SkipPast("-->");
        if (StartsWith("<![CDATA["))
            return SkipPast("]]>");
        if (StartsWith("<?"))
            return SkipPast("?>");
        if (StartsWith("<!"))
            return SkipDeclaration();
        if (StartsWith("</")) {
            if (m_depth > 0)
                --m_depth;
            return SkipPast(">");
        }
        return ReadStartTag();
    }

    // A name as a view into the bytes: no copy is made of the many names the scan passes.
    struct Name {
        const char *start;
        size_t size;
        bool Is(const char *text) const { return std::strlen(text) == size && std::memcmp(start, text, size) == 0; }
    };

    Name ReadName()
    {
        const char *start = m_pos;
        while (m_pos < m_end && !IsSpace(*m_pos) && *m_pos != '/' && *m_pos != '>' && *m_pos != '=')
            ++m_pos;
        return Name{start, size_t(m_pos - start)};
    }

    void SkipSpaces()
    {
        while (m_pos < m_end && IsSpace(*m_pos))
            ++m_pos;
    }

    bool ReadStartTag()
    {
        ++m_pos; // '<'
        const Name name = ReadName();
        const char *id = nullptr;
        size_t idSize = 0;
        bool selfClosing = false;
        for (;;) {
            SkipSpaces();
            if (m_pos >= m_end)
                return false;
            if (*m_pos == '>') {
                ++m_pos;
                break;
            }
            if (*m_pos == '/') {
                selfClosing = true;
                ++m_pos;
                continue;
            }
            const Name attribute = ReadName();
            SkipSpaces();
            if (attribute.size == 0 || m_pos >= m_end || *m_pos != '=')
                return false;
            ++m_pos;
            SkipSpaces();
            if (m_pos >= m_end || (*m_pos != '"' && *m_pos != '\''))
                return false;
            const char quote = *m_pos++;
            const char *valueStart = m_pos;
            if (!SkipTo(quote))
                return false;
            if (attribute.Is(TbxXmlTags::ATTR_ID)) {
                id = valueStart;
                idSize = size_t(m_pos - valueStart);
            }
            ++m_pos;
        }
        OnElement(name, id, idSize);
        if (!selfClosing)
            ++m_depth;
        return true;
    }

    void OnElement(const Name &name, const char *id, size_t idSize)
    {
        if (m_depth == kDefinitionsDepth) {
            m_inDefinitions = name.Is(TbxXmlTags::TAG_DEFINITIONS);
        } else if (m_inDefinitions && m_depth == kDefinitionDepth) {
            m_definitionId = id ? QByteArray(id, int(idSize)) : QByteArray();
            m_members = 0;
        } else if (m_inDefinitions && m_depth == kDefinitionDepth + 1 && ++m_members > m_limit) {
            m_result.found = true;
            m_result.id = DecodeEntities(m_definitionId);
        }
    }

    const char *m_data;
    const char *m_end;
    const char *m_pos = m_data;
    const quint64 m_limit;
    int m_depth = 0;
    bool m_inDefinitions = false;
    QByteArray m_definitionId;
    quint64 m_members = 0;
    Oversized m_result;
};

} // namespace

Oversized FindOversizedDefinition(const QByteArray &bytes, quint64 memberLimit)
{
    return Scanner(bytes, memberLimit).Run();
}

} // namespace TbxXmlPreScan
