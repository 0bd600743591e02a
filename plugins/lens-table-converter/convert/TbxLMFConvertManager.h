#pragma once

#include "util/QRegexEx.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

class CommRequest;

namespace TbxLmf {

// The lens table converter's inputs and result, one per plug-in library: the angle and mapping
// lists parsed from text, the field of view and the table type; the conversion into the board's
// 128-value lens mapping table on the global thread pool, and its write to the board.
class TbxLMFConvertManager : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 VI_ADDRESS = 0xff021003;
    static constexpr quint32 VPSS_ADDRESS = 0xff03190d;
    static constexpr double FOV_MIN = 90.0;
    static constexpr double FOV_MAX = 359.999999;

    static TbxLMFConvertManager *GetInstance();

    TbxLMFConvertManager();
    // Waits (bounded) for a conversion or a board write still under way.
    ~TbxLMFConvertManager() override;

    // Compiles the patterns and prepares the board write; false with the last error set.
    bool Init();
    double GetFov() const { return m_fov; }
    // Keeps the field of view within FOV_MIN..FOV_MAX.
    void SetFov(double degrees);
    // Each list is kept only when all of it is read; false with the last error, the list as it was.
    bool ParseAngles(const QString &text);
    bool ParseMapping(const QString &text);
    int GetTableType() const { return m_tableType; }
    void SetTableType(int type) { m_tableType = type; }
    int AngleCount() const { return m_angles.size(); }
    int MappingCount() const { return m_mapping.size(); }
    // Starts the conversion on the global thread pool; ConvertFinish reports its end. False, with
    // the last error, when the lists differ in length or, for the Distortion type, the angles do
    // not step evenly.
    bool StartConvert();
    bool IsConverting() const { return m_converting.load(); }
    QVector<quint16> GetResult() const;
    // Queues the write of the table to position 0 (VI) or 1 (VPSS) on channel; true when queued.
    bool ApplyToBoard(int position, int channel);
    QString GetLastError() const;

signals:
    void ConvertFinish(bool res);
    void CommunicationResult(bool res);

public slots:
    void OnCommunicationEnd();

private:
    // Appends the values of the list to target; false with the last error at the first that is none.
    bool ParseList(const QString &text, QVector<double> &target, const QString &name);
    bool CheckEvenAngles();
    void ConvertTask(int tableType, double fov, QVector<double> angles, QVector<double> mapping);
    void SetLastError(const QString &text);

    QVector<quint16> m_lmfTable; // under m_mutex
    double m_fov = 180.0;
    QRegexEx m_decimalPattern;
    QRegexEx m_integerPattern;
    std::unique_ptr<CommRequest> m_lmfRequest;
    QVector<double> m_angles;
    QVector<double> m_mapping;
    int m_tableType = 0;
    QString m_lastError; // under m_mutex
    mutable std::mutex m_mutex;
    std::atomic<bool> m_converting{false};
};

} // namespace TbxLmf
