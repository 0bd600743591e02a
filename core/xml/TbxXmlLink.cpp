#include "xml/TbxXmlLink.h"

#include "util/QStringUtils.h"
#include "xml/TbxXmlDef.h"
#include "xml/TbxXmlTags.h"

#include <QStringList>
#include <cstring>
#include <tinyxml2.h>

namespace {

bool IsNamed(const tinyxml2::XMLElement *element, const char *name)
{
    return element && std::strcmp(element->Name(), name) == 0;
}

QString MissingError(const char *name)
{
    return QStringLiteral("%1 cannot find").arg(QLatin1String(name));
}

QString EmptyError(const char *name)
{
    return QStringLiteral("%1 empty").arg(QLatin1String(name));
}

} // namespace

TbxXmlLink::TbxXmlLink() = default;

TbxXmlLink::~TbxXmlLink() = default;

bool TbxXmlLink::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_LINK))
        return false;
    const tinyxml2::XMLElement *publishers = element->FirstChildElement();
    if (!publishers) {
        m_lastError = MissingError(TbxXmlTags::TAG_PUBLISHERS);
        return false;
    }
    if (!ObtainPublishers(publishers))
        return false;
    const tinyxml2::XMLElement *subscribers = publishers->NextSiblingElement();
    if (!subscribers) {
        m_lastError = MissingError(TbxXmlTags::TAG_SUBSCRIBERS);
        return false;
    }
    return ObtainSubscribers(subscribers);
}

bool TbxXmlLink::ObtainPublishers(const tinyxml2::XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_PUBLISHERS))
        return false;
    const tinyxml2::XMLElement *publisher = element->FirstChildElement();
    if (!publisher) {
        m_lastError = MissingError(TbxXmlTags::TAG_PUBLISHER);
        return false;
    }
    m_publisherPath = TbxXmlDef::GetAttribute(publisher, TbxXmlTags::ATTR_PATH);
    if (m_publisherPath.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_PATH);
        return false;
    }
    m_condition = TbxXmlDef::GetAttribute(publisher, TbxXmlTags::ATTR_CONDITON);
    if (m_condition.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_CONDITON);
        return false;
    }
    return true;
}

bool TbxXmlLink::ObtainSubscribers(const tinyxml2::XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_SUBSCRIBERS))
        return false;
    const tinyxml2::XMLElement *subscriber = element->FirstChildElement();
    if (!subscriber) {
        m_lastError = MissingError(TbxXmlTags::TAG_SUBSCRIBER);
        return false;
    }
    m_line = subscriber->GetLineNum();
    m_subscriberPath = TbxXmlDef::GetAttribute(subscriber, TbxXmlTags::ATTR_PATH);
    if (m_subscriberPath.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_PATH);
        return false;
    }
    m_action = TbxXmlDef::GetAttribute(subscriber, TbxXmlTags::ATTR_ACTION);
    if (m_action.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_ACTION);
        return false;
    }
    const QString param = TbxXmlDef::GetAttribute(subscriber, TbxXmlTags::ATTR_PARAM);
    if (!param.isEmpty()) {
        const QString comma = QString::fromLatin1(TbxXmlTags::SEP_COMMA);
        if (!param.contains(comma))
            m_params.push_back(param);
        else
            QStringUtils::StringSplit(param, comma, m_params);
    }
    return true;
}

bool TbxXmlLink::ToXmlElement(tinyxml2::XMLElement *parent)
{
    if (!parent)
        return false;
    tinyxml2::XMLElement *element = parent->GetDocument()->NewElement(TbxXmlTags::TAG_LINK);
    FillPublishes(element);
    FillSubscribers(element);
    parent->InsertEndChild(element);
    return true;
}

bool TbxXmlLink::FillPublishes(tinyxml2::XMLElement *link)
{
    tinyxml2::XMLDocument *doc = link->GetDocument();
    tinyxml2::XMLElement *publishers = doc->NewElement(TbxXmlTags::TAG_PUBLISHERS);
    tinyxml2::XMLElement *publisher = doc->NewElement(TbxXmlTags::TAG_PUBLISHER);
    TbxXmlDef::SetAttribute(publisher, TbxXmlTags::ATTR_PATH, m_publisherPath);
    TbxXmlDef::SetAttribute(publisher, TbxXmlTags::ATTR_CONDITON, m_condition);
    publishers->InsertEndChild(publisher);
    link->InsertEndChild(publishers);
    return true;
}

bool TbxXmlLink::FillSubscribers(tinyxml2::XMLElement *link)
{
    tinyxml2::XMLDocument *doc = link->GetDocument();
    tinyxml2::XMLElement *subscribers = doc->NewElement(TbxXmlTags::TAG_SUBSCRIBERS);
    tinyxml2::XMLElement *subscriber = doc->NewElement(TbxXmlTags::TAG_SUBSCRIBER);
    TbxXmlDef::SetAttribute(subscriber, TbxXmlTags::ATTR_PATH, m_subscriberPath);
    TbxXmlDef::SetAttribute(subscriber, TbxXmlTags::ATTR_ACTION, m_action);
    if (!m_params.empty()) {
        QStringList parts;
        for (QString &param : m_params) {
            // An empty parameter would vanish when read back; it is kept as a single blank.
            if (param.isEmpty())
                param = QStringLiteral(" ");
            parts << param;
        }
        TbxXmlDef::SetAttribute(subscriber, TbxXmlTags::ATTR_PARAM, parts.join(QLatin1Char(',')));
    }
    subscribers->InsertEndChild(subscriber);
    link->InsertEndChild(subscribers);
    return true;
}
