#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"
#include "sensor/IRCalibUnit.h"
#include "storage/CTextDataStorage.h"

#include "rgbir_cvt.h"

#include <QList>
#include <QObject>
#include <QString>

class CommRequest;
class TbxCalibRaw;

// The RGB-IR calibration manager, one per plug-in (IRCalibManager::GetInstance), with its
// element "RGBIR" in the project (one "CalibUnit" child per pair). It fits each pair's
// IR-removal matrix on the pool, writes the matrices as a text, one of them into the board's
// RGB-IR group, and converts a RAW into an IR-removed Bayer RAW. The RGB-IR page stores the
// device platform of the loaded table; the register name map (sensor/RgbIrRegisterNames.h)
// is read in that column.
class IRCalibManager : public QObject, public CTextDataStorage, public TbxCalibSingleton<IRCalibManager>
{
    Q_OBJECT

public:
    // Polls of the board's answer to the group read, 10 ms apart.
    static constexpr int BoardPolls = 201;
    static constexpr int BoardPollMs = 10;

    IRCalibManager();
    ~IRCalibManager() override;

    const QList<IRCalibUnit *> &GetUnits() const { return m_units; }
    IRCalibUnit *AddUnit(TbxCalibRaw *withIr, TbxCalibRaw *withoutIr);
    void RemoveUnitAt(int index);
    // A RAW leaves the RAW list: RemoveUnitSignal for its first pair, ReFreshConvertRawSel.
    void RemoveRaw(TbxCalibRaw *raw);
    void SetCurrentUnitIndex(qint32 index) { m_currentUnit = index; }
    qint32 GetCurrentUnitIndex() const { return m_currentUnit; }
    QString GetLastError() const { return m_lastError; }
    void SetDevicePlatform(qint32 platform) { m_devicePlatform = platform; }
    qint32 GetDevicePlatform() const { return m_devicePlatform; }

    // Fits every pair on the pool; MessageIrCalcFinish from the pool thread. Returns at once.
    void StartCalibration();
    // The fit in the calling thread; the result MessageIrCalcFinish carries.
    bool CalibrateTask();
    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }
    // The stored form of a fitted coefficient: thousandths, + 0.5, truncated toward zero.
    static qint32 Thousandths(double coefficient);
    // The rows R, G, B and columns R, G, B, IR of a fitted 4 x 5 matrix in thousandths; false,
    // with `matrix` as it was, when one of them is no number or past the int32 range.
    static bool KeptThousandths(const double fitted[20], qint32 matrix[IRCalibUnit::MatrixSize]);

    // Writes the pattern, mode 2 and the matrix into the board's RGB-IR group with request;
    // false with the error when nothing was queued.
    bool ApplyToBoard(CommRequest *request, const IRCalibUnit::Result *result);

    // The conversion settings from the tool's RAW options and black levels.
    void InitConvertConfig();
    rgbir4x4_cvt_cfg *GetConvertConfig() { return &m_convert; }
    const rgbir4x4_cvt_cfg *GetConvertConfig() const { return &m_convert; }
    // The conversion library's number of an RGB-IR pattern of the RAW options.
    static quint8 ConvertPattern(qint32 irPattern);
    // Converts the RAW's first frame into an IR-removed Bayer RAW file: 0, the library's
    // code, or -1 (a RAW of another geometry than the settings, no memory, a file not written).
    qint32 ConvertRaw(const TbxCalibRaw &raw, const QString &path);

    // The matrix text of the calibrated pairs; false when the file cannot be written.
    QByteArray MatrixText() const;
    bool ExportMatrixText(const QString &path);

    void SaveToXml(tinyxml2::XMLElement *element) override;
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;

signals:
    void RemoveUnitSignal(int idx);
    void ReFreshConvertRawSel();
    void MessageIrCalcFinish(bool ret);
    void LoadXmlConfigFinish();

private:
    void ClearUnits();

    QList<IRCalibUnit *> m_units;
    rgbir4x4_cvt_cfg m_convert{};
    QString m_lastError;
    qint32 m_currentUnit = 0;
    qint32 m_devicePlatform = 0;
    TbxCalibTaskGroup m_tasks{QStringLiteral("IRCalibManager")};
};
