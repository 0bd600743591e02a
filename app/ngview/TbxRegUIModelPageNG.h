#pragma once

#include "OrbBuffer.h"

#include <QMetaType>
#include <QString>

#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class QWidget;
class TbxRegGroup;
class TbxRegItem;
class TbxRegPageLayoutNG;
struct TbxRegControlNG;

// Kind of a data-set text file.
enum TbxNgTextKind {
    TBX_NG_TEXT_IQ_DEBUG = 1,
    TBX_NG_TEXT_STRUCT = 2,
    TBX_NG_TEXT_NONE = 3,
};

// One data-set model of a layout-driven page: register groups whose struct holds one
// parameter set (single model, maxDataSet 1) or the data-set count, the ISO thresholds and
// maxDataSet parameter sets (multi model). Owned by its layout.
class TbxRegUIModelPageNG
{
public:
    explicit TbxRegUIModelPageNG(TbxRegPageLayoutNG *owner);
    ~TbxRegUIModelPageNG();

    TbxRegUIModelPageNG(const TbxRegUIModelPageNG &) = delete;
    TbxRegUIModelPageNG &operator=(const TbxRegUIModelPageNG &) = delete;

    // Reads a MODEL element; on false error names the reason.
    bool FromXmlElement(const tinyxml2::XMLElement &element, QString &error);

    QString GetDisplayName() const;
    bool IsMulti() const { return maxDataSet > 1; }

    int GetDataSetCount() const;
    void SetDataSetCount(int count);
    double GetIso(int dataSet) const;
    // With a sender or autoWrite the change runs the binding cycle (links, write, undo record).
    void SetIso(double value, int dataSet, bool autoWrite, QWidget *sender);
    QString GetIsoText(int dataSet) const;

    // The struct path of a group for a data set; empty for a position out of range.
    QString StructPath(int group, int dataSet) const;
    TbxRegItem *QueryItem(int group, const QString &bind, int dataSet) const;
    void SetCurrentDataSet(int dataSet);

    void ReadGroups();
    void WriteGroups();

    void InsertDataSet(int dataSet);
    void DeleteDataSet(int dataSet);
    void SortByIso();
    // Sorts and records every item the sort changed as one undo entry naming recordAs;
    // returns where the data set at position follow ended up.
    int SortByIsoRecorded(QWidget *recordAs, int follow);
    void CopyDataSetFrom(TbxRegUIModelPageNG *source, int dataSet);

    void SaveToSlot(int slot, int dataSet);
    void LoadFromSlot(int slot, int dataSet);

    // Data-set text files; dataSet -1 means all data sets.
    bool ExportFile(const QString &path, QString &error, int dataSet, int kind);
    bool ImportFile(const QString &path, QString &error, int dataSet);

    QString id;
    qint32 maxDataSet = 0;
    qint32 curDataSet = 0;
    TbxRegPageLayoutNG *layout = nullptr;
    std::vector<TbxRegGroup *> groups;
    qint32 platform = 0;
    QString alias;
    // Single model: the struct path of each group; multi model: the pattern "<path>[%d]".
    std::vector<QString> structPaths;
    std::vector<TbxRegItem *> paramNumItems;
    std::vector<TbxRegItem *> isoItems;
    std::vector<OrbBuffer<unsigned char> *> saveSlots[2];
    TbxNgTextKind textKind = TBX_NG_TEXT_NONE;

private:
    // Offset and length of one data set's bytes in group's image; false when the image is too small.
    bool DataSetBlock(size_t group, int slot, int dataSet, quint32 size, quint32 &offset, quint32 &block) const;
    // Saves the data set's bytes to the slot (save) or loads them back into the groups.
    void CopySlot(int slot, int dataSet, bool save);

    // The value cells of the layout, one per distinct (group, bind, element).
    std::vector<const TbxRegControlNG *> ValueCells() const;
    void MoveDataSet(int from, int to);
    void SwapDataSets(int a, int b);
    // Bubble sort by ascending threshold; order follows the moves when given.
    void Sort(std::vector<int> *order);
    void FreeSlots();
};

Q_DECLARE_METATYPE(TbxRegUIModelPageNG *)
