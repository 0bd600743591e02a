/*
 * Copies a table's values into the emulated board's registers. Hold walks the table manager's
 * pages and puts a register group in item by item, and other groups as one byte image. HoldFile
 * puts a load in front of it and resets the shared table manager on both ways out, so the table
 * does not stay loaded there.
 */
#include "EmulatorTableDefaults.h"

#include "BoardEmulator.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "xml/TbxXmlInstance.h"

#include <vector>

namespace {

// Group writes carry no address type of their own: the board keeps them under the default one.
constexpr int GROUP_ADDRESS_TYPE = 1;

// The image starts as zeros, so a byte that ToBuffer leaves alone is held as 0.
void HoldStructure(BoardEmulator &board, TbxRegGroup &group)
{
    QByteArray image(int(group.GetByteSize()), '\0');
    group.ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
    board.SetRegister(GROUP_ADDRESS_TYPE, group.GetWriteAddr(), image);
    if (group.GetReadAddr() != group.GetWriteAddr())
        board.SetRegister(GROUP_ADDRESS_TYPE, group.GetReadAddr(), image);
}

// Each register as an item write sends it: the item's bytes alone, from its offset in the image.
void HoldRegisters(BoardEmulator &board, TbxRegGroup &group)
{
    for (TbxRegItem *item : group.GetItems()) {
        const quint32 offset = item->GetByteOffset();
        // The image reaches from the group's start to the item's end: offset 8 with 4 data bytes
        // makes 12 bytes, of which bytes 8 to 11 are held.
        std::vector<unsigned char> image(size_t(offset) + item->GetDataBytes(), 0);
        if (!item->ToBytes(image.data(), image.size()))
            continue;
        const QByteArray bytes(reinterpret_cast<const char *>(image.data()) + offset, int(item->GetDataBytes()));
        board.SetRegister(item->GetAddressType(), item->GetAddress(), bytes);
    }
}

} // namespace

int EmulatorTableDefaults::Hold(BoardEmulator &board)
{
    int held = 0;
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        for (TbxRegGroup *group : page->GetGroups()) {
            if (group->IsRegGroup())
                HoldRegisters(board, *group);
            else
                HoldStructure(board, *group);
            // Groups are counted, not registers: a group whose items were skipped above still
            // counts.
            ++held;
        }
    }
    return held;
}

bool EmulatorTableDefaults::HoldFile(BoardEmulator &board, const QString &path, int &groups, QString &error)
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    const bool loaded = manager->LoadFromFile(path, TbxXmlInstance::LOAD_DEFINITIONS | TbxXmlInstance::LOAD_SAVE_DATAS, TbxComm::XML_TYPE_TBX);
    if (!loaded) {
        // The message is taken before the manager is reset; groups stays untouched on this way
        // out.
        error = manager->lastError.isEmpty() ? QStringLiteral("%1 is not a Tbx table.").arg(path) : manager->lastError;
        manager->Reset();
        return false;
    }
    groups = Hold(board);
    manager->Reset();
    return true;
}
