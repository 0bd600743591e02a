#pragma once

#include "buffers/TbxCalibRGBBuffer.h"
#include "buffers/TbxCalibRawBuffer.h"
#include "rawlist/TbxCalibRawOptions.h"
#include "storage/CalibRoi.h"

#include <QObject>
#include <QString>

// One RAW frame of the calibration tool: the file it came from, its identity, scene and
// light, the options it was read with, the samples of its first frame with per-channel
// black levels, and its colour-checker region record. The RAW manager owns the RAWs of
// its list.
class TbxCalibRaw : public QObject
{
    Q_OBJECT

public:
    // Results of LoadFromFile and CreateBuffer.
    enum LoadResult {
        LOAD_OK = 0,
        LOAD_UNREADABLE = 1, // cannot be opened, or a short read
        LOAD_TOO_SMALL = 2,  // smaller than one frame
        LOAD_NO_MEMORY = 3,  // no sample memory
        LOAD_BAD_OPTIONS = 4, // options no RAW file can have (TbxCalibRawFormat::OptionsError)
        LOAD_PARTIAL_FRAME = 5, // not a whole number of frames
    };

    // Scene indexes.
    enum Scene { SCENE_CHART24 = 0, SCENE_CHART140 = 1, SCENE_BLACK = 2, SCENE_FLAT = 3 };
    static bool IsValidScene(int scene) { return scene >= SCENE_CHART24 && scene <= SCENE_FLAT; }
    static bool IsChartScene(int scene) { return scene == SCENE_CHART24 || scene == SCENE_CHART140; }

    static constexpr qint32 MinTemperature = 1000;
    static constexpr qint32 MaxTemperature = 20000;

    explicit TbxCalibRaw(QObject *parent = nullptr);
    // Also removes the temporary file that CreateTempFile wrote for this RAW.
    ~TbxCalibRaw() override;

    const QString &GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    const QString &GetRawPath() const { return m_path; }
    void SetRawPath(const QString &path) { m_path = path; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    qint32 GetTemperature() const { return m_temperature; }
    // Clamps to MinTemperature .. MaxTemperature.
    void SetTemperature(qint32 kelvin);
    qint32 GetFrameCount() const { return m_frameCount; }
    qint32 GetRawID() const { return m_rawId; }
    void SetRawID(qint32 id) { m_rawId = id; }
    qint32 GetScene() const { return m_scene; }
    void SetScene(qint32 scene) { m_scene = scene; }
    const RAW_OPTIONS_S &GetRawOptions() const { return m_options; }
    TbxCalibRawBuffer &GetRawBuffer() { return m_buffer; }
    const TbxCalibRawBuffer &GetRawBuffer() const { return m_buffer; }
    CALIB_ROI_S &GetRoi() { return m_roi; }
    const CALIB_ROI_S &GetRoi() const { return m_roi; }
    const QString &GetLastError() const { return m_lastError; }
    // True while the RAW's samples exist only in a temporary file that it wrote itself.
    bool HasTemporaryFile() const { return !m_temporaryFile.isEmpty() && m_path == m_temporaryFile; }

    // Reads the first frame of a headerless RAW file (16-bit little-endian words for 10,
    // 12 and 16 bits, frames back to back). Set the scene first: black and flat frames get
    // black levels 0, every other scene the RAW manager's. The name becomes the file name
    // without folder and last extension. Returns a LoadResult.
    int LoadFromFile(const QString &path, const RAW_OPTIONS_S &options);
    // An empty frame of the options' geometry for a RAW made in memory; LOAD_OK or LOAD_NO_MEMORY.
    int CreateBuffer(const RAW_OPTIONS_S &options);

    // 8-bit previews into a 32-bit RGB buffer, which is made the RAW's size when it is not.
    // Without a target they fill the RAW manager's shared preview buffer.
    bool MakeGreyPreview();
    bool MakeGreyPreview(TbxCalibRGBBuffer &target) const;
    bool MakeBayerPreview();
    bool MakeBayerPreview(TbxCalibRGBBuffer &target) const;
    // Demosaiced, BT.709 gamma-corrected preview of the first frame, read again from the
    // RAW's file (written to a temporary file first for a RAW made in memory), with the
    // geometry, Bayer index and bit depth of the RAW manager's current options. False with
    // the failed step in the last error.
    bool MakeColorPreview(TbxCalibRGBBuffer &target);

    // For a RAW without a path: writes the samples to a temporary file of its own in the
    // framework's temp folder and stores the file's path in path. True without writing
    // when the RAW has a path; false with "CreateTempFile file.open failed" (or a write
    // error) in the last error.
    bool CreateTempFile(QString &path);

    // Whether any two patch rectangles of the region record overlap (the first 24 with
    // only24, else all 140); rectangles that only touch do not.
    bool IsRoiOverlapped(bool only24) const;

private:
    void RemoveTemporaryFile();

    RAW_OPTIONS_S m_options = TbxCalibRawFormat::EmptyOptions();
    TbxCalibRawBuffer m_buffer;
    CALIB_ROI_S m_roi;
    bool m_selected = false;
    QString m_name;
    QString m_path;
    qint32 m_temperature = 0;
    qint32 m_frameCount = 0;
    qint32 m_rawId = -1;
    qint32 m_scene = -1;
    QString m_lastError;
    QString m_temporaryFile;
};
