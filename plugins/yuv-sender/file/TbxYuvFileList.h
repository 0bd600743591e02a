#pragma once

#include "file/TbxYuvFile.h"

#include <memory>
#include <vector>

namespace TbxYuv {

// The sender's files in their order, owned: removing a file deletes it. One list for the
// plug-in library's life.
class TbxYuvFileList
{
public:
    static TbxYuvFileList &GetInstance();

    quint32 Count() const { return quint32(m_files.size()); }
    // Files whose check state is 2.
    quint32 CheckedCount() const;
    // The file at index, or null when the index is not below the count.
    TbxYuvFile *At(quint32 index) const;
    void Append(std::unique_ptr<TbxYuvFile> file);
    void RemoveAt(quint32 index);
    // Removes the first entry that holds file; nothing when it is not listed.
    void Remove(const TbxYuvFile *file);
    void Clear();
    // Swap the entry with its neighbour; false (nothing changes) at the edges.
    bool MoveUp(quint32 index);
    bool MoveDown(quint32 index);

private:
    std::vector<std::unique_ptr<TbxYuvFile>> m_files;
};

} // namespace TbxYuv
