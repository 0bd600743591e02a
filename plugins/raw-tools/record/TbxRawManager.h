#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace RawTools {

class TbxRawFileInst;

// The RAW job list: the records in table order, owned by the list, and whether each keeps a
// pipe of its own. One object for the plug-in library's life; GUI thread only.
class TbxRawManager : public QObject
{
    Q_OBJECT

public:
    TbxRawManager();
    ~TbxRawManager() override;

    static TbxRawManager &GetInstance();

    int GetCount() const { return int(records.size()); }
    // None outside 0 .. count - 1.
    TbxRawFileInst *GetRawInst(int index) const;
    void AddRawInst(std::unique_ptr<TbxRawFileInst> record);
    int GetCheckedCount() const;
    void DeleteRawInst(int index);
    bool MoveUp(int index);
    bool MoveDown(int index);
    void ClearAll();

    // Each record keeps its own pipe ("Multiple"); otherwise all share one.
    bool multiple = false;

private:
    std::vector<std::unique_ptr<TbxRawFileInst>> records;
};

} // namespace RawTools
