#pragma once

#include "TbxAFFIRFilter.h"
#include "TbxAFIIRFilter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class CommRequest;
class TbxRegGroup;

// The AF filter simulator's state: the current IIR and FIR filters, their reference snapshots,
// the responses computed on the pool and the board write of a chosen snapshot. One instance,
// built with the library.
class TbxAFManager : public QObject
{
    Q_OBJECT

public:
    // How long an apply waits for the board's answer to its read of the group.
    static constexpr int READ_DEADLINE_MS = 5000;

    static TbxAFManager *GetInstance();

    TbxAFManager();
    ~TbxAFManager() override;

    TbxAFIIRFilter *GetIIRFilter() { return &m_iir; }
    TbxAFFIRFilter *GetFIRFilter() { return &m_fir; }
    int GetIIRRefCount() const { return int(m_iirRefs.size()); }
    int GetFIRRefCount() const { return int(m_firRefs.size()); }
    // Null outside 0 .. count - 1.
    TbxAFIIRFilter *GetIIRRef(int index) const;
    TbxAFFIRFilter *GetFIRRef(int index) const;
    // A snapshot of the current filter, appended; the IIR snapshot takes the current IIR shift.
    TbxAFIIRFilter *AddIIRRef();
    TbxAFFIRFilter *AddFIRRef();
    void ClearIIRRefs();
    void ClearFIRRefs();

    void SetPlatform(int platform) { m_platform = platform; }
    int GetPlatform() const { return m_platform; }
    QString GetLastError() const { return m_lastError; }
    void SetReadDeadline(int ms) { m_readDeadlineMs = ms; }
    // The window whose applies these are: while it is closed, a write that ends shows no box.
    void SetWindow(const QWidget *window) { m_window = window; }

    // Start the calculation of the current filter's response on the pool; the finish signal
    // follows in the GUI thread. Of several calculations of one kind only the newest result
    // is applied.
    void CalcHorRes();
    void CalcVerRes();

    // Read the channel's group (0 or 1) of "StatisticsConfig" from the board, set the AF items
    // from the snapshot and write the group.
    void ApplyIIRToBoard(int reference, int channel);
    void ApplyFIRToBoard(int reference, int channel);
    // The board write of an apply: a request of its own, refused while the last one is pending.
    void WriteToBoard(TbxRegGroup &group);
    bool IsWritePending() const { return m_request != nullptr; }

    // The key tables.
    static QString PageId();
    static QString HorizontalGroupId(int channel);
    static QString VerticalGroupId(int channel);
    enum ItemKind { NARROW_BAND, IIR_GAIN, IIR_SHIFT_LUT, IIR_ENABLE, IIR_SHIFT, FIR_TAPS, ITEM_KINDS };
    static QString ItemName(ItemKind kind, int platform);

signals:
    void CalcResHorStart();
    void CalcResHorFinish(bool ret);
    void CalcResVerFinish(bool ret);

public slots:
    void OnCommunicationFinish();

private:
    Q_DISABLE_COPY(TbxAFManager)

    struct Result;
    void Calculate(bool horizontal);
    void ApplyResult(const Result &result);
    // The group of the apply, read from the board; null when there is none or the read failed.
    TbxRegGroup *ReadGroup(const QString &groupId);
    void SetItem(TbxRegGroup &group, ItemKind kind, const int *values, int count);

    TbxAFIIRFilter m_iir;
    std::vector<std::unique_ptr<TbxAFIIRFilter>> m_iirRefs;
    TbxAFFIRFilter m_fir;
    std::vector<std::unique_ptr<TbxAFFIRFilter>> m_firRefs;
    int m_platform = 0;
    QString m_lastError;
    QPointer<const QWidget> m_window;
    CommRequest *m_request = nullptr;
    int m_readDeadlineMs = READ_DEADLINE_MS;
    // Generation of the newest calculation of each kind, and the tasks still running.
    quint64 m_horizontalGeneration = 0;
    quint64 m_verticalGeneration = 0;
    std::atomic<int> m_running{0};
};
