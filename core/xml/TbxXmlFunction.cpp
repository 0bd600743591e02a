/*
 * Reads a function element into an id, a kind, image indices, content texts, key/value parameters
 * and exported structures, and writes them back. FromXmlElement takes the attributes first, then
 * the contents, the parameters and the optional exports, handing each part to a helper that
 * appends to a member list. ToXmlElement builds the same order through the Fill methods and links
 * the finished element to the parent last, so a failed write leaves the parent unchanged.
 */
#include "xml/TbxXmlFunction.h"

#include "xml/TbxXmlDef.h"
#include "xml/TbxXmlTags.h"

#include "util/TbxFiniteNumber.h"

#include <QtGlobal>
#include <cstring>
#include <limits>
#include <tinyxml2.h>

namespace {

// The comparison is exact, and a null element counts as not named, so callers need no null test of
// their own.
bool IsNamed(const tinyxml2::XMLElement *element, const char *name)
{
    return element && std::strcmp(element->Name(), name) == 0;
}

QString MissingError(const char *name)
{
    return QStringLiteral("%1 cannot find").arg(QLatin1String(name));
}

// The image index an attribute gives, bounded to 0..7; an absent attribute keeps image. False,
// with the error, for a text that is no whole number.
bool ReadImage(const tinyxml2::XMLElement *element, const char *name, qint32 &image, QString &error)
{
    const QString text = TbxXmlDef::GetAttribute(element, name);
    if (text.isEmpty())
        return true;
    qint64 read = 0;
    // The whole 64-bit range is accepted so that a number outside 0 to 7 is bounded rather than
    // refused: "12" gives 7 and "-3" gives 0.
    if (!TbxFiniteNumber::ReadWhole(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), read)) {
        error = TbxXmlDef::AttributeError(name, text);
        return false;
    }
    image = qint32(qBound<qint64>(0, read, 7));
    return true;
}

} // namespace

TbxXmlFunction::TbxXmlFunction() = default;

TbxXmlFunction::~TbxXmlFunction() = default;

// Members are filled as reading proceeds and the lists are not cleared first, so after a false
// result the object may be partly filled, and a second read adds to the first. Some refusals, such
// as an unknown type, set no error text.
bool TbxXmlFunction::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_FUNCTION))
        return false;
    // An empty id is accepted on reading, but ToXmlElement refuses to write it.
    m_id = TbxXmlDef::GetAttribute(element, TbxXmlTags::ATTR_ID);

    const QString type = TbxXmlDef::GetAttribute(element, TbxXmlTags::ATTR_TYPE);
    if (type == QLatin1String(TbxXmlTags::VAL_REG_API_MPI)) {
        m_kind = KIND_REG_API_MPI;
    } else if (type == QLatin1String(TbxXmlTags::VAL_EXTERNAL)) {
        m_kind = KIND_EXTERNAL;
        m_module = TbxXmlDef::GetAttribute(element, TbxXmlTags::ATTR_MODULE);
        if (m_module.isEmpty()) {
            m_lastError = QStringLiteral("%1 empty").arg(QLatin1String(TbxXmlTags::ATTR_MODULE));
            return false;
        }
    } else {
        return false;
    }

    if (!ReadImage(element, TbxXmlTags::ATTR_IMAGE, m_image, m_lastError)
        || !ReadImage(element, TbxXmlTags::ATTR_SELECTED_IMAGE, m_selectedImage, m_lastError))
        return false;

    // Contents and parameters are found by position: the first child element and the one right
    // after it. Another element before or between them makes the read fail.
    const tinyxml2::XMLElement *contents = element->FirstChildElement();
    if (!contents) {
        m_lastError = MissingError(TbxXmlTags::TAG_CONTENTS);
        return false;
    }
    if (!ObtainContents(contents))
        return false;
    const tinyxml2::XMLElement *parameters = contents->NextSiblingElement();
    if (!parameters) {
        m_lastError = MissingError(TbxXmlTags::TAG_PARAMETERS);
        return false;
    }
    if (!ObtainParameters(parameters))
        return false;

    // The exports are looked up by tag and may be absent, in which case the function is complete
    // without them.
    if (const tinyxml2::XMLElement *exports = element->FirstChildElement(TbxXmlTags::TAG_EXPORT_STRUCTS))
        return ParseExportParams(exports);
    return true;
}

bool TbxXmlFunction::ObtainContents(const tinyxml2::XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_CONTENTS))
        return false;
    // The children's tags are not checked; each child must have text, and an empty one ends the
    // read with an error.
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const QString content = TbxXmlDef::GetText(child);
        if (content.isEmpty()) {
            m_lastError = QStringLiteral("%1 empty").arg(QLatin1String(TbxXmlTags::TAG_CONTENT));
            return false;
        }
        m_contents.push_back(content);
    }
    return true;
}

bool TbxXmlFunction::ObtainParameters(const tinyxml2::XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_PARAMETERS))
        return false;
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const QString key = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_KEY);
        if (key.isEmpty())
            return false;
        // The key is required, but the value may be missing and is then stored empty. Duplicate
        // keys are kept in order.
        m_parameters.emplace_back(key, TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_VALUE));
    }
    return true;
}

bool TbxXmlFunction::ParseExportParams(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        ExportStruct exported;
        exported.name = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_NAME);
        if (exported.name.isEmpty())
            return false;
        exported.comment = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_COMMENT);
        // A type element without the attribute adds an empty entry, so entries stay in step with
        // the elements.
        for (const tinyxml2::XMLElement *type = child->FirstChildElement(); type; type = type->NextSiblingElement())
            exported.types.push_back(TbxXmlDef::GetAttribute(type, TbxXmlTags::ATTR_TYPE));
        m_exportStructs.push_back(std::move(exported));
    }
    return true;
}

bool TbxXmlFunction::ToXmlElement(tinyxml2::XMLElement *parent)
{
    if (!parent || m_id.isEmpty())
        return false;
    tinyxml2::XMLElement *element = parent->GetDocument()->NewElement(TbxXmlTags::TAG_FUNCTION);
    TbxXmlDef::SetAttribute(element, TbxXmlTags::ATTR_ID, m_id);
    if (m_kind == KIND_REG_API_MPI)
        element->SetAttribute(TbxXmlTags::ATTR_TYPE, TbxXmlTags::VAL_REG_API_MPI);
    else if (m_kind == KIND_EXTERNAL)
        element->SetAttribute(TbxXmlTags::ATTR_TYPE, TbxXmlTags::VAL_EXTERNAL);
    if (!m_module.isEmpty())
        TbxXmlDef::SetAttribute(element, TbxXmlTags::ATTR_MODULE, m_module);
    // An index of 1 is left out. ReadImage leaves the field as it was when the attribute is
    // absent, so a written function reads back the same only if the field starts at 1. The
    // selected image follows the same rule.
    if (m_image != 1)
        element->SetAttribute(TbxXmlTags::ATTR_IMAGE, m_image);
    if (m_selectedImage != 1)
        element->SetAttribute(TbxXmlTags::ATTR_SELECTED_IMAGE, m_selectedImage);
    // The order matters: FromXmlElement expects the contents first and the parameters directly
    // after them.
    FillContents(element);
    if (!FillParameters(element)) {
        parent->GetDocument()->DeleteNode(element);
        return false;
    }
    FillExportParams(element);
    parent->InsertEndChild(element);
    return true;
}

void TbxXmlFunction::FillContents(tinyxml2::XMLElement *function)
{
    tinyxml2::XMLDocument *doc = function->GetDocument();
    tinyxml2::XMLElement *contents = doc->NewElement(TbxXmlTags::TAG_CONTENTS);
    for (const QString &content : m_contents) {
        tinyxml2::XMLElement *child = doc->NewElement(TbxXmlTags::TAG_CONTENT);
        child->SetText(content.toUtf8().constData());
        contents->InsertEndChild(child);
    }
    // Added even with no content inside, because the reader refuses a function whose first child
    // is not the contents element.
    function->InsertEndChild(contents);
}

bool TbxXmlFunction::FillParameters(tinyxml2::XMLElement *function)
{
    tinyxml2::XMLDocument *doc = function->GetDocument();
    tinyxml2::XMLElement *parameters = doc->NewElement(TbxXmlTags::TAG_PARAMETERS);
    for (const auto &parameter : m_parameters) {
        if (parameter.first.isEmpty()) {
            // The list is not yet linked to the function, so the caller's DeleteNode on the
            // function would not reach it; it has to be deleted here.
            doc->DeleteNode(parameters);
            return false;
        }
        tinyxml2::XMLElement *child = doc->NewElement(TbxXmlTags::TAG_PARAM);
        TbxXmlDef::SetAttribute(child, TbxXmlTags::ATTR_KEY, parameter.first);
        TbxXmlDef::SetAttribute(child, TbxXmlTags::ATTR_VALUE, parameter.second);
        parameters->InsertEndChild(child);
    }
    function->InsertEndChild(parameters);
    return true;
}

void TbxXmlFunction::FillExportParams(tinyxml2::XMLElement *function)
{
    // With nothing to export the element is omitted, which the reader accepts.
    if (m_exportStructs.empty())
        return;
    tinyxml2::XMLDocument *doc = function->GetDocument();
    tinyxml2::XMLElement *exports = doc->NewElement(TbxXmlTags::TAG_EXPORT_STRUCTS);
    for (const ExportStruct &exported : m_exportStructs) {
        tinyxml2::XMLElement *child = doc->NewElement(TbxXmlTags::TAG_EXPORT_STRUCT);
        TbxXmlDef::SetAttribute(child, TbxXmlTags::ATTR_NAME, exported.name);
        if (!exported.comment.isEmpty())
            TbxXmlDef::SetAttribute(child, TbxXmlTags::ATTR_COMMENT, exported.comment);
        for (const QString &type : exported.types) {
            tinyxml2::XMLElement *typeElement = doc->NewElement(TbxXmlTags::TAG_EXPORT_TYPE);
            TbxXmlDef::SetAttribute(typeElement, TbxXmlTags::ATTR_TYPE, type);
            child->InsertEndChild(typeElement);
        }
        exports->InsertEndChild(child);
    }
    function->InsertEndChild(exports);
}

// Searches in stored order, so the first of several equal keys wins. The match is case-sensitive,
// and a missing key gives an empty string, just like a parameter stored with an empty value.
QString TbxXmlFunction::QueryParameter(const QString &key) const
{
    for (const auto &parameter : m_parameters) {
        if (parameter.first == key)
            return parameter.second;
    }
    return QString();
}
