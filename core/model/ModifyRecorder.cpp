#include "model/ModifyRecorder.h"

ModifyRecorder *ModifyRecorder::getInstance()
{
    static ModifyRecorder instance;
    return &instance;
}

ModifyRecorder::ModifyRecorder() = default;

ModifyRecorder::~ModifyRecorder()
{
    for (SModifyDetail &detail : m_records)
        Free(detail);
}

void ModifyRecorder::Free(SModifyDetail &detail)
{
    delete[] detail.oldValues;
    delete[] detail.newValues;
    detail.oldValues = nullptr;
    detail.newValues = nullptr;
}

void ModifyRecorder::Initialize(QWidget &widget)
{
    m_widget = &widget;
}

void ModifyRecorder::Record(SModifyDetail &detail)
{
    if (!detail.oldValues || !detail.newValues)
        return;
    // A new change discards the undone tail, newest first.
    while (static_cast<int>(m_records.size()) > m_position) {
        Free(m_records.back());
        m_records.pop_back();
    }
    m_records.push_back(detail);
    ++m_position;
    if (static_cast<int>(m_records.size()) > MAX_RECORDS) {
        Free(m_records.front());
        m_records.erase(m_records.begin());
        m_position = MAX_RECORDS;
    }
    ChangeToolBarButtonStatus();
}

void ModifyRecorder::Undo()
{
    if (m_position == 0)
        return;
    const SModifyDetail &detail = m_records[m_position - 1];
    if (detail.widget && detail.item)
        emit ModifyRec(*detail.item, detail.oldValues);
    --m_position;
    ChangeToolBarButtonStatus();
}

void ModifyRecorder::Redo()
{
    if (m_position == static_cast<int>(m_records.size()))
        return;
    const SModifyDetail &detail = m_records[m_position];
    if (detail.widget && detail.item)
        emit ModifyRec(*detail.item, detail.newValues);
    ++m_position;
    ChangeToolBarButtonStatus();
}

bool ModifyRecorder::CanUndo() const
{
    return m_position != 0;
}

bool ModifyRecorder::CanRedo() const
{
    return m_position < static_cast<int>(m_records.size());
}

void ModifyRecorder::ReSet()
{
    m_widget = nullptr;
    for (SModifyDetail &detail : m_records)
        Free(detail);
    m_records.clear();
    m_position = 0;
}

void ModifyRecorder::ChangeToolBarButtonStatus()
{
    if (!m_widget)
        return;
    emit UndoStatusChanged(CanUndo());
    emit RedoStatusChanged(CanRedo());
}
