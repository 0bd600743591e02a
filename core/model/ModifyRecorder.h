#pragma once

#include "TbxCoreExport.h"

#include <QObject>
#include <vector>

class QWidget;
class TbxRegItem;

// One recorded value change. Once recorded, the recorder owns both arrays (allocated with new[]).
struct SModifyDetail {
    QWidget *widget = nullptr;
    double *oldValues = nullptr;
    double *newValues = nullptr;
    TbxRegItem *item = nullptr;
};

// The undo and redo history of value changes made through the user interface.
class TBXCORE_EXPORT ModifyRecorder : public QObject
{
    Q_OBJECT

public:
    static constexpr int MAX_RECORDS = 99;

    static ModifyRecorder *getInstance();

    ModifyRecorder();
    ~ModifyRecorder() override;

    void Initialize(QWidget &widget);
    void Record(SModifyDetail &detail);
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void ReSet();
    void ChangeToolBarButtonStatus();

    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    int GetPosition() const { return m_position; }

signals:
    void ModifyRec(TbxRegItem &item, const double *values);
    void UndoStatusChanged(bool canUndo);
    void RedoStatusChanged(bool canRedo);

private:
    Q_DISABLE_COPY(ModifyRecorder)

    static void Free(SModifyDetail &detail);

    QWidget *m_widget = nullptr;
    std::vector<SModifyDetail> m_records;
    int m_position = 0;
};
