#pragma once

#include <QString>
#include <QtGlobal>

// Type codes of the registered settings of a CTextDataStorage, with the variable each
// one points at. Other codes are skipped by save and load.
enum TextDataType : qint32 {
    TEXT_DATA_UINT16 = 0,        // quint16, decimal
    TEXT_DATA_BOOL = 1,          // bool, "true" / "false"
    TEXT_DATA_INT32 = 2,         // qint32, decimal
    TEXT_DATA_DOUBLE = 3,        // double, 17 significant digits
    TEXT_DATA_STRING = 4,        // QString, UTF-8
    TEXT_DATA_DOUBLE_ARRAY = 6,  // double[size / 8], "%g" joined by ","
    TEXT_DATA_INT_VECTOR = 8,    // QVector<qint32>, decimal joined by ","
    TEXT_DATA_FLOAT_VECTOR = 10, // QVector<float>, "%g" joined by ","
};

// One registered setting: an attribute name, a type code and the address of the variable,
// which belongs to the registering object and outlives the storage's use of it. The size
// is the byte size of a TEXT_DATA_DOUBLE_ARRAY variable and 1 for every other type.
class TextDataItem
{
public:
    TextDataItem(const QString &name, qint32 type, void *data, qint32 size);

    const QString &GetName() const { return m_name; }
    qint32 GetType() const { return m_type; }
    void *GetData() const { return m_data; }
    qint32 GetSize() const { return m_size; }

private:
    QString m_name;
    qint32 m_type;
    void *m_data;
    qint32 m_size;
};
