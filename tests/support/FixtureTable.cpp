/*
 * Collects structures, pages and macros in memory through chained calls and turns them into one
 * XML text on demand. Xml writes the sections in a fixed order and the entries of each in the
 * order they were added; duplicates are not merged. Values pass through Escaped, and Attribute
 * leaves out an attribute whose value is empty. Write saves the bytes that Xml returns.
 */
#include "FixtureTable.h"

#include <QFile>
#include <QStringList>

namespace {

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// An empty value gives no attribute at all, not even the leading blank, so callers can join the
// results directly.
QString Attribute(const char *name, const QString &value)
{
    return value.isEmpty() ? QString() : QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), Escaped(value));
}

// The table spells element counts in hexadecimal.
QString CountText(const std::vector<quint32> &count)
{
    // {16, 3} becomes "10,3"; no counts give an empty text, and so no COUNT attribute.
    QStringList pieces;
    for (quint32 n : count)
        pieces << QString::number(n, 16);
    return pieces.join(QLatin1Char(','));
}

} // namespace

FixtureTable::FixtureTable(const QString &codeName, const QString &platform)
    : m_codeName(codeName)
    , m_platform(platform)
{
}

FixtureTable &FixtureTable::Struct(const QString &id, const QString &address, const std::vector<Member> &members)
{
    m_structs.push_back({id, address, members});
    return *this;
}

FixtureTable &FixtureTable::Page(const Function &function)
{
    m_pages.push_back(function);
    return *this;
}

FixtureTable &FixtureTable::Macro(const QString &id, const QString &value)
{
    m_macros.emplace_back(id, value);
    return *this;
}

QByteArray FixtureTable::Xml() const
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tbx_XML VERSION=\"5.0\">\n  <DEVICE>\n");
    // Without a platform the whole element is missing rather than empty.
    if (!m_platform.isEmpty())
        xml += QStringLiteral("    <PLATFORM>%1</PLATFORM>\n").arg(Escaped(m_platform));
    xml += QStringLiteral("    <FULL_NAME>%1 fixture</FULL_NAME>\n    <CODE_NAME>%1</CODE_NAME>\n"
                          "    <SDK_VERSION>V1.0</SDK_VERSION>\n  </DEVICE>\n")
               .arg(Escaped(m_codeName));
    xml += QStringLiteral("  <DEFINITIONS>\n    <MACRO_DEF>\n");
    for (const auto &macro : m_macros)
        xml += QStringLiteral("      <MACRO%1%2/>\n").arg(Attribute("ID", macro.first), Attribute("VALUE", macro.second));
    xml += QStringLiteral("    </MACRO_DEF>\n    <ENUM_DEF/>\n    <STRUCT_DEF>\n");
    for (const Structure &structure : m_structs) {
        xml += QStringLiteral("      <STRUCT%1%2>\n")
                   .arg(Attribute("ID", structure.id), Attribute("ADDRESS", structure.address));
        for (const Member &member : structure.members) {
            // One arg call fills all five places at once; with chained calls, a "%2" inside an id
            // would be taken for the next place.
            xml += QStringLiteral("        <MEMBER%1%2%3%4%5/>\n")
                       .arg(Attribute("ID", member.id), Attribute("TYPE", member.type),
                            Attribute("ACCESS", member.access), Attribute("COUNT", CountText(member.count)),
                            Attribute("RANGE", member.range));
        }
        xml += QStringLiteral("      </STRUCT>\n");
    }
    xml += QStringLiteral("    </STRUCT_DEF>\n    <REG_DEF/>\n  </DEFINITIONS>\n  <FUNCTIONS>\n");
    for (const Function &page : m_pages) {
        // The module alone decides the page's kind: with one the page carries MODULE, without one
        // Attribute drops it.
        const bool external = !page.module.isEmpty();
        xml += QStringLiteral("    <FUNCTION%1 TYPE=\"%2\"%3>\n      <CONTENTS>")
                   .arg(Attribute("ID", page.id),
                        external ? QStringLiteral("EXTERNAL") : QStringLiteral("REG_API_MPI"),
                        Attribute("MODULE", page.module));
        for (const QString &content : page.contents)
            xml += QStringLiteral("<CONTENT>%1</CONTENT>").arg(Escaped(content));
        xml += QStringLiteral("</CONTENTS>\n      <PARAMETERS>\n");
        // VALUE is built by hand because Attribute would drop an empty one: a parameter with an
        // empty value still gets VALUE="".
        for (const auto &parameter : page.parameters)
            xml += QStringLiteral("        <PARAM%1%2/>\n")
                       .arg(Attribute("KEY", parameter.first), QStringLiteral(" VALUE=\"%1\"").arg(Escaped(parameter.second)));
        xml += QStringLiteral("      </PARAMETERS>\n    </FUNCTION>\n");
    }
    xml += QStringLiteral("  </FUNCTIONS>\n  <SAVE_DATAS/>\n  <LINKS/>\n</Tbx_XML>\n");
    return xml.toUtf8();
}

bool FixtureTable::Write(const QString &path) const
{
    const QByteArray bytes = Xml();
    QFile file(path);
    // The flush pushes out QFile's buffer, so an error that only shows then, such as a full disk,
    // also gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}
