#pragma once

#include "TbxCoreExport.h"
#include "xml/TbxXmlLiveValues.h"

#include <vector>

class TbxRegItem;
class TbxRegPage;

// The live values of a list of register pages as a table save takes them.
class TBXCORE_EXPORT TbxRegPageValues : public TbxXmlLiveValues
{
public:
    explicit TbxRegPageValues(const std::vector<TbxRegPage *> &pages);

    void ForEachSaveData(const SaveDataSink &sink) const override;
    std::vector<Module> RegisterModules() const override;

    // The register-list row of one item.
    static Register RegisterOf(const TbxRegItem &item);
    // The saved-value text of an item: floating-point values in their shortest exact form,
    // so that they read back unchanged; other items keep their value text.
    static QString SaveValueText(const TbxRegItem &item);

private:
    const std::vector<TbxRegPage *> &m_pages;
};
