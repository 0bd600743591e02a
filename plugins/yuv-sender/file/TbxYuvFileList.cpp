/*
 * Keeps the sender's files in one vector of owning pointers whose order is the list order. Index
 * arguments are checked against the count, so one past the end gives null or changes nothing. A
 * pointer from At stays good while entries are moved or added, and ends when its entry is removed.
 */
#include "file/TbxYuvFileList.h"

#include <algorithm>
#include <utility>

namespace TbxYuv {

namespace {

TbxYuvFileList g_files;

} // namespace

TbxYuvFileList &TbxYuvFileList::GetInstance() { return g_files; }

quint32 TbxYuvFileList::CheckedCount() const
{
    return quint32(std::count_if(m_files.begin(), m_files.end(),
                                 [](const std::unique_ptr<TbxYuvFile> &file) { return file->GetCheckState() == 2; }));
}

TbxYuvFile *TbxYuvFileList::At(quint32 index) const { return index < Count() ? m_files[index].get() : nullptr; }

void TbxYuvFileList::Append(std::unique_ptr<TbxYuvFile> file)
{
    if (file)
        m_files.push_back(std::move(file));
}

void TbxYuvFileList::RemoveAt(quint32 index)
{
    if (index < Count())
        m_files.erase(m_files.begin() + index);
}

void TbxYuvFileList::Remove(const TbxYuvFile *file)
{
    const auto entry = std::find_if(m_files.begin(), m_files.end(),
                                    [file](const std::unique_ptr<TbxYuvFile> &listed) { return listed.get() == file; });
    if (entry != m_files.end())
        m_files.erase(entry);
}

void TbxYuvFileList::Clear() { m_files.clear(); }

bool TbxYuvFileList::MoveUp(quint32 index)
{
    if (index < 1 || index >= Count())
        return false;
    std::swap(m_files[index], m_files[index - 1]);
    return true;
}

bool TbxYuvFileList::MoveDown(quint32 index)
{
    // index + 1 wraps to 0 for 4294967295, which passes the first test in a list that is not
    // empty; the second test stops it.
    if (index + 1 >= Count() || index >= Count())
        return false;
    std::swap(m_files[index], m_files[index + 1]);
    return true;
}

} // namespace TbxYuv
