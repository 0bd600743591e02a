#pragma once

#include "TbxCoreExport.h"
#include "model/TbxNotify.h"
#include "xml/TbxCommTypes.h"

#include "OrbBuffer.h"

#include <QString>
#include <atomic>
#include <cstddef>
#include <vector>

class CommRequest;
class TbxRegItem;
class TbxRegPage;
class TbxXmlDef;
class TbxXmlRegGroupDef;
class TbxXmlStructDef;
class TbxXmlStructMemberDef;

// The unit in which the board transfers register data: one structure (one byte image) or one
// register group (registers transferred one by one), laid out into register items.
class TBXCORE_EXPORT TbxRegGroup : public TbxNotify
{
    Q_OBJECT

public:
    explicit TbxRegGroup(TbxRegPage &page);
    ~TbxRegGroup() override;

    // Public data read by the views: some item or nested structure has a display conversion.
    bool displaySwitch = false;

    QString GetID() const;
    QString GetName() const;
    QString GetComment() const;
    quint32 GetByteSize() const;
    bool IsRegGroup() const;
    quint32 GetReadAddr() const;
    quint32 GetWriteAddr() const;
    bool IsReadIngore() const;
    bool IsWriteIngore() const;
    int GetRadix() const;
    void SetRadix(TbxComm::TbxDataRadixE radix);
    quint32 GetVisibleItemNum() const;
    TbxRegItem *QueryItem(const QString &name) const;
    OrbBuffer<unsigned char> *GetBuffer(unsigned slot) const;

    TbxRegPage *GetPage() const { return m_page; }
    TbxXmlDef *GetXmlDef() const { return m_def; }
    const std::vector<TbxRegItem *> &GetItems() const { return m_items; }
    OrbBuffer<unsigned char> *GetReadInfo() { return &m_readInfo; }
    bool IsSelected() const { return m_selected; }
    long GetRow() const { return m_row; }
    long GetColumn() const { return m_column; }

    void SetSelected(bool selected);
    void SetPosition(long row, long column);
    void NotifyChange();
    void SetReadInfo(const unsigned char *data, unsigned size);

    // Byte images of the whole group (GetByteSize bytes unless a size is given).
    void ToBuffer(unsigned char *image);
    void ToBuffer(unsigned char *image, size_t size);
    void FromBuffer(const unsigned char *image, bool notify);
    void FromBuffer(const unsigned char *image, size_t size, bool notify);
    void ToBuffer(unsigned slot);
    void FromBuffer(unsigned slot);
    bool AllocBuffers();

    // Board transfers; none waits for the transfer. A write is true when it was queued
    // (a register group: every register's write).
    void ReadGroup(bool notify);
    bool WriteGroup(CommRequest *request = nullptr);
    void DoReadGroup(bool notify);
    bool DoWriteGroup(CommRequest *request = nullptr);
    // Writes the group now, or as soon as its pending transfers have ended.
    void WriteGroupWhenFree();

    bool FromXmlDef(TbxXmlDef &def);
    bool ResolveStructMember(TbxXmlStructDef &structDef, const QString &namePrefix, const QString &displayPrefix,
                             quint32 byteOffset);
    bool ResolveMembers(const QString &namePath, const QString &displayPath, quint32 count, quint32 byteOffset,
                        TbxXmlStructDef &structDef);
    bool ResolveMember(TbxXmlStructMemberDef &member, quint32 byteOffset, const QString &namePath,
                       const QString &displayPath);
    bool ResolveRegItem(TbxXmlRegGroupDef &groupDef);
    void FromSaveData();

    // A read made for a range dependency: until the event loop has delivered the change
    // notifications it queued, range updates of this group's items do not read it again
    // (a dependency on the item's own group, or a cycle of them, would read without end).
    void HoldRangeRead();
    bool IsRangeReadQueued() const { return m_rangeReads > 0; }

signals:
    void GroupNotifyChange();

private:
    Q_DISABLE_COPY(TbxRegGroup)

    // Where the item's bytes start in the group's byte image.
    size_t ImageOffset(const TbxRegItem &item) const;

    bool m_selected = false;
    OrbBuffer<unsigned char> m_readInfo;
    long m_row = 0;
    long m_column = 0;
    TbxRegPage *m_page = nullptr;
    std::vector<TbxRegItem *> m_items;
    std::vector<OrbBuffer<unsigned char> *> m_slots;
    TbxXmlDef *m_def = nullptr;
    TbxXmlStructDef *m_struct = nullptr;
    TbxXmlRegGroupDef *m_regGroup = nullptr;
    std::atomic<int> m_rangeReads{0};
    // Some items share bytes (union members): the image is then encoded in the order of change.
    bool m_sharedBytes = false;
};
