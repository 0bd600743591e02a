// Feeds arbitrary bytes to the table manager: a table, then a saved-values file applied to it.
// The first byte chooses the kind of table and the load flags; the rest up to the first NUL
// byte is the table, what follows it the saved values ("SAVE_DATAS" or "SAVE_V1"). What loads
// is saved, loaded and saved again, twice.
#include "FuzzInput.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QSet>

#include <cstring>

namespace {

// An item's value text read back into it may clamp once; from then on it must not change.
void RoundTripValues(TbxDebugManager &manager)
{
    for (TbxRegPage *page : manager.pages) {
        for (TbxRegGroup *group : page->GetGroups()) {
            for (TbxRegItem *item : group->GetItems()) {
                item->FromValueString(item->ToValueString());
                const QString text = item->ToValueString();
                if (!item->FromValueString(text) || item->ToValueString() != text)
                    __builtin_trap();
            }
        }
    }
}

// The saved-values section of a saved Tbx table (empty for a register list).
QByteArray SavedValues(const QByteArray &table)
{
    const int start = table.indexOf("<SAVE_DATAS");
    const int end = table.indexOf("</SAVE_DATAS>");
    return (start < 0 || end < start) ? QByteArray() : table.mid(start, end - start);
}

// Two groups of one ID (one structure on two pages, say) save under the same paths, and the first
// value of a path is the one that loads.
bool PathsUnique(const QByteArray &values)
{
    QSet<QByteArray> paths;
    for (int at = values.indexOf("PATH=\""); at >= 0; at = values.indexOf("PATH=\"", at + 1)) {
        const int end = values.indexOf('"', at + 6);
        const QByteArray path = values.mid(at + 6, end - at - 6);
        if (end < 0 || paths.contains(path))
            return false;
        paths.insert(path);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || !FuzzFolder().isValid())
        return 0;
    const TbxComm::XmlTypeE kind = FuzzKind(data[0]);
    const quint64 flags = FuzzFlags(data[0]);

    const char *table = reinterpret_cast<const char *>(data + 1);
    const void *nul = std::memchr(table, 0, size - 1);
    const size_t tableSize = nul ? size_t(static_cast<const char *>(nul) - table) : size - 1;
    const char *values = nul ? static_cast<const char *>(nul) + 1 : table + tableSize;
    const size_t valuesSize = size - 1 - tableSize - (nul ? 1 : 0);

    const QString tablePath = FuzzFolder().filePath(QStringLiteral("table.xml"));
    const QString valuesPath = FuzzFolder().filePath(QStringLiteral("values.xml"));
    if (!FuzzWriteFile(tablePath, table, tableSize) || !FuzzWriteFile(valuesPath, values, valuesSize))
        return 0;

    TbxDebugManager &manager = *TbxDebugManager::getInstance();
    if (manager.LoadFromFile(tablePath, flags, kind)) {
        manager.LoadSaveDatas(valuesPath);
        manager.LoadLegacy(valuesPath);
        RoundTripValues(manager);
        // Saved values load again exactly; the first save may drop what does not read back (an
        // unreadable FORMAT, say), from then on saving a loaded table gives the same bytes.
        const quint64 everything = TbxXmlInstance::LOAD_DEFINITIONS | TbxXmlInstance::LOAD_SAVE_DATAS;
        const QString saved = FuzzFolder().filePath(QStringLiteral("saved.xml"));
        const QString again = FuzzFolder().filePath(QStringLiteral("again.xml"));
        const QString third = FuzzFolder().filePath(QStringLiteral("third.xml"));
        if (manager.SaveToFile(saved, kind)) {
            manager.Reset();
            if (manager.LoadFromFile(saved, everything, kind) && manager.SaveToFile(again, kind)) {
                const QByteArray values = SavedValues(FuzzReadFile(saved));
                if (PathsUnique(values) && values != SavedValues(FuzzReadFile(again)))
                    __builtin_trap();
                manager.Reset();
                if (manager.LoadFromFile(again, everything, kind) && manager.SaveToFile(third, kind)
                    && FuzzReadFile(again) != FuzzReadFile(third))
                    __builtin_trap();
            }
        }
    }
    manager.Reset();
    return 0;
}
