#pragma once

#include "TbxCoreExport.h"
#include "model/TbxNotify.h"

#include "OrbBuffer.h"

#include <QString>
#include <utility>
#include <vector>

class TbxRegGroup;
class TbxRegItem;
class TbxXmlFunction;

// One entry of an export structure: the ID of a structure that is a content of the page.
struct TbxStructMember {
    QString type;
};

// The live form of one table function: one register group per content, in the function's order.
class TBXCORE_EXPORT TbxRegPage : public TbxNotify
{
    Q_OBJECT

public:
    TbxRegPage();
    ~TbxRegPage() override;

    // Public data: a page whose read and write carry on to another page (not owned).
    TbxRegPage *linkedPage = nullptr;

    virtual bool FromFunction(TbxXmlFunction &function);
    virtual void ReadPage(bool alone);
    virtual void WritePage(bool alone);

    QString GetID() const;
    int GetType() const;
    QString GetModule() const;
    int GetImage() const;
    int GetSelectedImage() const;
    const std::vector<QString> &GetContents() const;
    const std::vector<std::pair<QString, QString>> &GetParameters() const;
    QString QueryParameter(const QString &key) const;
    bool HasExportSturct() const;
    const QString &GetLastError() const { return m_lastError; }
    TbxXmlFunction *GetFunction() const { return m_function; }
    const std::vector<TbxRegGroup *> &GetGroups() const { return m_groups; }

    TbxRegGroup *GetGroup(unsigned index) const;
    TbxRegGroup *GetGroup(QString id) const;
    TbxRegGroup *QueryGroup(const QString &id) const;
    TbxRegItem *QueryItem(const QString &name) const;
    TbxRegItem *QueryItem(const QString &groupId, const QString &name) const;
    unsigned char *GetBuffer(unsigned index) const;

    void FromSaveData();
    void AllocBuffers(unsigned size, unsigned count);
    void NotifyChange();

    QString Member2Str(const TbxStructMember &member);
    QString Sturct2Str();

signals:
    void PageNotifyChange(TbxRegPage &page);

private:
    Q_DISABLE_COPY(TbxRegPage)

    void FreeBuffers();

    std::vector<TbxRegGroup *> m_groups;
    QString m_lastError;
    TbxXmlFunction *m_function = nullptr;
    std::vector<OrbBuffer<unsigned char> *> m_buffers;
};
