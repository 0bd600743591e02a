#include "model/TbxRegPageValues.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "xml/TbxXmlDef.h"
#include "xml/TbxXmlFunction.h"

TbxRegPageValues::TbxRegPageValues(const std::vector<TbxRegPage *> &pages)
    : m_pages(pages)
{
}

void TbxRegPageValues::ForEachSaveData(const SaveDataSink &sink) const
{
    for (const TbxRegPage *page : m_pages) {
        for (const TbxRegGroup *group : page->GetGroups()) {
            for (const TbxRegItem *item : group->GetItems())
                sink(QStringLiteral("%1.%2").arg(group->GetID(), item->GetName()), SaveValueText(*item));
        }
    }
}

std::vector<TbxXmlLiveValues::Module> TbxRegPageValues::RegisterModules() const
{
    std::vector<Module> modules;
    for (const TbxRegPage *page : m_pages) {
        if (!page || page->GetType() != TbxXmlFunction::KIND_REG_API_MPI)
            continue;
        Module module;
        module.name = page->GetID();
        for (const TbxRegGroup *group : page->GetGroups()) {
            Group rows;
            rows.name = group->GetID();
            if (rows.name.contains(module.name))
                rows.name.remove(0, module.name.size());
            for (const TbxRegItem *item : group->GetItems())
                rows.registers.push_back(RegisterOf(*item));
            module.groups.push_back(std::move(rows));
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

TbxXmlLiveValues::Register TbxRegPageValues::RegisterOf(const TbxRegItem &item)
{
    Register reg;
    reg.name = item.GetName();
    reg.displayName = item.GetDisplayName();
    reg.value = item.GetValue(0);
    reg.addressType = qint32(item.GetAddressType());
    reg.radix = item.GetRadix();
    reg.type = item.GetDataType();
    reg.address = item.GetAddress();
    reg.lsb = item.GetLSB();
    reg.msb = item.GetMSB();
    reg.range = item.GetRange();
    reg.access = item.GetAccessFlag();
    reg.comment = item.GetComment();
    return reg;
}

QString TbxRegPageValues::SaveValueText(const TbxRegItem &item)
{
    const TbxComm::TbxDataTypeE type = item.GetDataType();
    const bool flag = item.IsOneBitBool();
    if (type != TbxComm::TBX_TYPE_FLOAT && type != TbxComm::TBX_TYPE_DOUBLE && !flag)
        return item.ToValueString();
    QString text;
    const quint32 count = item.GetValueNum();
    for (quint32 i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        // A set flag is saved as -1, as tables of the format hold it; -1 and 1 both load as set.
        if (flag)
            text += item.GetValue(i) != 0.0 ? QStringLiteral("-1") : QStringLiteral("0");
        else
            text += TbxXmlDef::FormatNumber(item.GetValue(i));
    }
    return text;
}
