/*
 * Lists the kinds of folder that refuse writes, each with a factory that makes a new folder on
 * every call.
 */
#include "FullDisk.h"
#include "ReadOnlyFolder.h"

const std::vector<FolderWithoutRoom> &FoldersWithoutRoom()
{
    static const std::vector<FolderWithoutRoom> folders = {
        {"full disk", []() -> std::unique_ptr<SeededFolder> { return std::make_unique<FullDisk>(); }},
        {"read-only folder", []() -> std::unique_ptr<SeededFolder> { return std::make_unique<ReadOnlyFolder>(); }},
    };
    return folders;
}
