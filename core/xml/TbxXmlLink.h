#pragma once

#include "TbxCoreExport.h"

#include <QString>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// A link between two register items ("LINK"): when the publisher changes and the condition holds,
// the action with its parameters is applied to the subscriber.
class TBXCORE_EXPORT TbxXmlLink
{
public:
    TbxXmlLink();
    virtual ~TbxXmlLink();

    bool FromXmlElement(const tinyxml2::XMLElement *element);
    bool ToXmlElement(tinyxml2::XMLElement *parent);

    bool ObtainPublishers(const tinyxml2::XMLElement *element);
    bool ObtainSubscribers(const tinyxml2::XMLElement *element);
    bool FillPublishes(tinyxml2::XMLElement *link);
    bool FillSubscribers(tinyxml2::XMLElement *link);

    const QString &GetPublisherPath() const { return m_publisherPath; }
    const QString &GetSubscriberPath() const { return m_subscriberPath; }
    const QString &GetCondition() const { return m_condition; }
    const QString &GetAction() const { return m_action; }
    // Run-time links keep a pointer to this list for the life of the record.
    std::vector<QString> &GetParams() { return m_params; }
    const std::vector<QString> &GetParams() const { return m_params; }
    const QString &GetLastError() const { return m_lastError; }
    // Where the link stands, for messages: the table's file and the line of its SUBSCRIBER (0: unknown).
    const QString &GetFile() const { return m_file; }
    int GetLine() const { return m_line; }
    void SetFile(const QString &file) { m_file = file; }

    void SetPublisherPath(const QString &path) { m_publisherPath = path; }
    void SetSubscriberPath(const QString &path) { m_subscriberPath = path; }
    void SetCondition(const QString &condition) { m_condition = condition; }
    void SetAction(const QString &action) { m_action = action; }

private:
    QString m_publisherPath;
    QString m_subscriberPath;
    QString m_condition;
    QString m_action;
    std::vector<QString> m_params;
    QString m_lastError;
    QString m_file;
    int m_line = 0;
};
