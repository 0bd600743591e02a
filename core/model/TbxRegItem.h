#pragma once

#include "TbxCoreExport.h"
#include "model/TbxNotify.h"
#include "xml/TbxCommTypes.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <vector>

class QWidget;
class TbxRegGroup;
class TbxXmlDef;
class TbxXmlLeafDef;
class TbxXmlRegDef;
class TbxXmlStructMemberDef;

// The live value of one leaf of the loaded table: a structure member or a hardware register.
// Values are kept as doubles, one per element, with the values from before the last change.
//
// Values may be decoded on the communication worker while the GUI thread reads them: every
// access to the value lists goes through one lock shared by all items, and a decode is done
// into a copy that is published under that lock. Signals are emitted outside the lock.
class TBXCORE_EXPORT TbxRegItem : public TbxNotify
{
    Q_OBJECT

public:
    TbxRegItem(TbxRegGroup &group, const QString &name, const QString &displayName, quint32 byteOffset);
    TbxRegItem();
    ~TbxRegItem() override;

    // Public data: the slice of a three-dimensional value the matrix editors show.
    quint32 curDimIndex = 0;

    const QString &GetName() const { return m_name; }
    const QString &GetDisplayName() const { return m_displayName; }
    TbxRegGroup *GetGroup() const { return m_group; }
    TbxXmlDef *GetXmlDef() const { return m_def; }
    quint32 GetElementCount() const { return m_count; }
    quint32 GetByteOffset() const { return m_byteOffset; }
    QWidget *GetOwnWidget() const { return m_ownWidget; }
    void SetOwnWidget(QWidget *widget) { m_ownWidget = widget; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    const QString &GetNote() const { return m_note; }
    void SetNote(const QString &note) { m_note = note; }
    // Title lists 0, 1 and 2; an empty list for any other index.
    const QStringList &GetTitles(int list) const;
    long GetRow() const { return m_row; }
    long GetColumn() const { return m_column; }
    void SetPosition(long row, long column);

    // Definition accessors.
    quint32 GetAddress() const;
    QString GetAddressStr() const;
    quint32 GetLSB() const;
    quint32 GetMSB() const;
    void SetLSB(quint32 lsb);
    void SetMSB(quint32 msb);
    int GetAddressType() const;
    quint64 GetAccessFlag() const;
    TbxComm::TbxDataTypeE GetDataType() const;
    int GetDefaultRadix() const;
    QString GetRange() const;
    QString GetRangeDepend() const;
    QString GetDisplayCalc() const;
    QString GetDisplayReflect() const;
    QString GetAdditional() const;
    bool NeedSwitchDisplay() const;
    QString GetComment() const;
    TbxComm::RangeInfo GetMinValue(quint32 index) const;
    TbxComm::RangeInfo GetMaxValue(quint32 index) const;
    void SetMinValue(double value, int index);
    void SetMaxValue(double value, int index);
    quint32 GetDimNum() const;
    quint32 GetRowNum() const;
    quint32 GetColNum() const;
    void GetSDKCount(quint32 &a, quint32 &b, quint32 &c) const;
    quint32 GetEnumCount() const;
    QString GetEnumString(quint32 index) const;
    double GetEnumValue(quint32 index) const;

    quint32 GetByteNum() const;
    quint32 GetDataBytes() const;
    bool IsSigned() const;
    // A BOOL field of one bit: it holds 1 when set (a saved or typed -1 or 1) and 0 when clear.
    bool IsOneBitBool() const;
    int GetRadix() const;
    double GetValue(quint32 index) const;
    double GetOldValue(quint32 index) const;
    quint32 GetValueNum() const;
    quint32 GetRegRawValue() const;
    // Grows with every change of the values (edits, records, decodes) across all items: of two
    // items sharing bytes (union members), the one changed last is encoded last.
    quint64 GetChangeSequence() const { return m_changeSequence; }
    QString GetPath() const;

    // Values.
    void CheckValue(double &value, quint32 index) const;
    void SetValue(double value, int index, bool keepOld);
    void SetOldValue(double value, quint32 index);
    void RefeshOldValue();
    // values must hold GetElementCount() entries.
    void FromRecord(const double *values);
    void NotifyChange();

    // Byte images. The forms without a size take the image to span the item's group
    // (the item's own bytes when it has no group); the sized forms never go past size bytes.
    bool ToBytes(unsigned char *image);
    bool ToBytes(unsigned char *image, size_t size);
    bool FromBytes(const unsigned char *image, bool notify);
    bool FromBytes(const unsigned char *image, size_t size, bool notify);
    // The element values an image of size bytes holds for the item, as read before limiting;
    // nothing is taken. False when the image does not hold them.
    bool DecodeBytes(const unsigned char *image, size_t size, std::vector<double> &values) const;
    static bool GetValFromBuffer(double &value, TbxComm::TbxDataTypeE type, const unsigned char *buffer,
                                 quint32 lsb, quint32 msb);
    static bool SetValToBuffer(double value, const TbxComm::RegData &placement, unsigned char *buffer);

    // Changes made through the user interface.
    void OnValueChange(bool autoWrite, QWidget *widget);
    void TriggerAutoWrite();
    bool UpdateRange();
    // As UpdateRange, with the referenced items' values as they are: the board is not read.
    bool UpdateRangeFromValues();

    // Definition.
    bool FromXmlDef(TbxXmlDef &def);
    bool ResolveTitle(const QString &text);
    static void ParseTitles(QStringList &titles, const QString &text);

    // Value texts.
    QString ToValueString() const;
    bool FromValueString(const QString &text);
    // The values of a value text, one per element, without taking them; false for a text that
    // does not hold exactly that many numbers.
    bool ParseValueString(const QString &text, std::vector<double> &values) const;
    QString ToStructString() const;

signals:
    void ItemChangeNotify(TbxRegItem *item);
    void ItemChangeNotify();

private:
    Q_DISABLE_COPY(TbxRegItem)

    // Placement of every element and the element size in bytes.
    TbxComm::RegData Placement() const;
    size_t ImpliedImageSize() const;
    void CheckValueLocked(double &value, quint32 index) const;
    bool DecodeLocked(const unsigned char *image, size_t size, const TbxComm::RegData &placement, size_t elementSize,
                      std::vector<double> &values) const;
    bool ResolveReference(const QString &piece, bool readBoard, double &result);
    bool UpdateRange(bool readBoard);
    QString FormatValue(double value) const;

    QString m_displayName;
    bool m_selected = false;
    QWidget *m_ownWidget = nullptr;
    QStringList m_titles[3];
    QString m_name;
    TbxRegGroup *m_group = nullptr;
    quint32 m_count = 0;
    long m_row = 0;
    long m_column = 0;
    TbxXmlDef *m_def = nullptr;
    // The field definition (a register or a structure member), and the one of the two it is
    // for what only that kind has.
    TbxXmlLeafDef *m_leaf = nullptr;
    TbxXmlStructMemberDef *m_member = nullptr;
    TbxXmlRegDef *m_reg = nullptr;
    bool m_enum = false;
    QString m_note;
    std::vector<double> m_values;
    std::vector<double> m_oldValues;
    quint32 m_byteOffset = 0;
    quint32 m_rawWord = 0xFFFFFFFFu;
    std::atomic<quint64> m_changeSequence{0};
};
