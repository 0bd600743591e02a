#include "xml/TbxXmlInstance.h"

#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlFunction.h"
#include "xml/TbxXmlLink.h"
#include "xml/TbxXmlMacroDef.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"
#include "xml/TbxXmlTags.h"

namespace {

template <typename T>
void DeleteAll(std::vector<T *> &list)
{
    for (T *entry : list)
        delete entry;
    list.clear();
}

template <typename T>
void AddIndexed(std::vector<T *> &list, QHash<QString, T *> &index, T *def)
{
    if (!def)
        return;
    list.push_back(def);
    if (!index.contains(def->GetID()))
        index.insert(def->GetID(), def);
}

} // namespace

TbxXmlInstance::TbxXmlInstance() = default;

TbxXmlInstance::~TbxXmlInstance()
{
    // Definitions point at each other without owning; none of them is used while deleting.
    DeleteAll(m_links);
    DeleteAll(m_functions);
    DeleteAll(m_regGroupDefs);
    DeleteAll(m_structDefs);
    DeleteAll(m_enumDefs);
    DeleteAll(m_macroDefs);
}

void TbxXmlInstance::AddMacroDef(TbxXmlMacroDef *def)
{
    AddIndexed(m_macroDefs, m_macroIndex, def);
}

void TbxXmlInstance::AddEnumDef(TbxXmlEnumDef *def)
{
    AddIndexed(m_enumDefs, m_enumIndex, def);
}

void TbxXmlInstance::AddStructDef(TbxXmlStructDef *def)
{
    AddIndexed(m_structDefs, m_structIndex, def);
}

void TbxXmlInstance::AddRegGroupDef(TbxXmlRegGroupDef *def)
{
    AddIndexed(m_regGroupDefs, m_regGroupIndex, def);
}

void TbxXmlInstance::ClearRegGroupDefs()
{
    m_regGroupIndex.clear();
    DeleteAll(m_regGroupDefs);
}

void TbxXmlInstance::AddFunction(TbxXmlFunction *function)
{
    if (function)
        m_functions.push_back(function);
}

void TbxXmlInstance::AddLink(TbxXmlLink *link)
{
    if (link)
        m_links.push_back(link);
}

void TbxXmlInstance::Reset()
{
    DeleteAll(m_links);
}

bool TbxXmlInstance::InsertSaveData(const QString &path, const QString &value)
{
    if (m_saveDatas.contains(path))
        return false;
    m_saveDatas.insert(path, value);
    return true;
}

QString TbxXmlInstance::QuerySaveData(const QString &path) const
{
    return m_saveDatas.value(path);
}

TbxXmlDef *TbxXmlInstance::QueryDef(const QString &id) const
{
    if (TbxXmlEnumDef *def = m_enumIndex.value(id))
        return def;
    if (TbxXmlStructDef *def = m_structIndex.value(id))
        return def;
    return m_regGroupIndex.value(id);
}

TbxXmlMacroDef *TbxXmlInstance::QueryMacroDef(const QString &id) const
{
    return m_macroIndex.value(id);
}

void TbxXmlInstance::ParseAddress(TbxXmlRegDef *reg, const QString &text) const
{
    if (!reg)
        return;
    reg->SetAddressText(text);
    reg->SetAddress(text.toUInt(nullptr, 16));
}

qint32 TbxXmlInstance::GetPlatform(const QString &text)
{
    if (text == QLatin1String(TbxXmlTags::VAL_PLATFORM_UD))
        return 2;
    if (text == QLatin1String(TbxXmlTags::VAL_PLATFORM_V8))
        return 1;
    return 0;
}
