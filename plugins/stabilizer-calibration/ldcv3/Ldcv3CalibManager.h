#pragma once

#include "camera_calib.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <vector>

class CommRequest;
class QIODevice;
class TbxRegGroup;

// The LDC v3 conversion of a lens table (height, angle rows) with the sensor's pixel size and
// the image size, its data text and its board write. One object for as long as the plug-in is
// loaded.
class Ldcv3CalibManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAttributeSize = 108;
    static constexpr int kMinRows = 4;
    static constexpr int kMaxRows = 1000;

    static Ldcv3CalibManager *GetInstance();
    ~Ldcv3CalibManager() override;

    // Back to the state of a new plug-in: no source, input, conversion or text. Not while a
    // conversion runs.
    void Reset();

    void SetSourcePath(const QString &path) { m_sourcePath = path; }
    QString GetSourcePath() const { return m_sourcePath; }
    bool HasSourceFile();
    void SetPixelSize(double size) { m_input.pixel_size = size; }
    void SetImageWidth(qint32 width) { m_input.image_width = quint32(width); }
    void SetImageHeight(qint32 height) { m_input.image_height = quint32(height); }
    double GetPixelSize() const { return m_input.pixel_size; }
    qint32 GetImageWidth() const { return qint32(m_input.image_width); }
    qint32 GetImageHeight() const { return qint32(m_input.image_height); }
    void SetPlatform(int platform) { m_platform = platform; }
    int GetPlatform() const { return m_platform; }

    const camera_calib_dis_param *GetDisParam() const { return &m_dis; }
    // Whether the result comes from a conversion that succeeded (export and apply need one).
    bool HasConversion() const { return m_hasConversion; }
    QString GetLastMessage() const { return m_lastMessage; }

    // Converts on the pool; Ldcv3CalibFinish(result, message) reports the end.
    void StartConversion();
    void WaitForConversion();
    bool IsRunning() const;

    // Opens the source file (a regular text file) and reads its rows; 0, or -1 with message naming
    // the file (and the line), the columns as they were.
    int ReadSourceFile(QString &message);
    // Reads the rows of the device into the column copies; 0, or -1 with the last message.
    int ReadSourceData(QIODevice &device);
    // The same, with the failure text in message (the worker's form).
    int ReadSourceData(QIODevice &device, QString &message);
    void ReleaseColumns();
    int GetRowCount() const { return int(m_heights.size()); }
    const std::vector<double> &Heights() const { return m_heights; }
    const std::vector<double> &Angles() const { return m_angles; }

    TbxRegGroup *FindLdcv3Group() const;
    // The attribute's byte image from the conversion result.
    QByteArray AttributeImage() const;
    bool ApplyToBoard(CommRequest *request);
    bool ExportCalibData(const QString &path);

signals:
    void Ldcv3CalibFinish(int result, const QString &message);

private slots:
    // In the GUI thread, before the finish signal reaches the page.
    void OnRunEnded(int result, const QString &message);

private:
    Ldcv3CalibManager() = default;
    int RunConversion(QString &message);

    camera_calib_ldcv3_intrinsic_param m_input{};
    camera_calib_dis_param m_dis{};
    std::vector<double> m_heights;
    std::vector<double> m_angles;
    int m_platform = 0;
    QString m_sourcePath;
    QString m_lastMessage;
    bool m_hasConversion = false;
    bool m_running = false;
    QFuture<void> m_run;
};
