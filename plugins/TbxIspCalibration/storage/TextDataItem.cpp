/*
 * Stores the constructor arguments unchanged; the data pointer is borrowed, never freed here.
 */
#include "storage/TextDataItem.h"

TextDataItem::TextDataItem(const QString &name, qint32 type, void *data, qint32 size)
    : m_name(name)
    , m_type(type)
    , m_data(data)
    , m_size(size)
{
}
