#pragma once

#include "common/DisLensSettings.h"

#include "camera_calib.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

class CommRequest;
class TbxRegGroup;

// Settings and results of the design calibration: the photograph folder, the intrinsic
// calibration on the pool, the conversion for the board's chip, the board write and the data
// text. One object for as long as the plug-in is loaded.
class DesignCalibManager : public QObject, public DisLensSettings
{
    Q_OBJECT

public:
    static constexpr int kBoardBufferSize = 4 + int(sizeof(camera_calib_dis_param));

    static DesignCalibManager *GetInstance();
    ~DesignCalibManager() override;

    // Back to the state of a new plug-in: the default settings, no images, results or text.
    // Not while a calibration runs.
    void Reset();

    const camera_calib_intrinsic_param *GetIntrinsicParam() const { return &m_intrinsic; }
    const camera_calib_measurement *GetMeasurement() const { return &m_measurement; }
    const camera_calib_dis_param *GetDisParam() const { return &m_dis; }

    int GetChipType() const { return m_chipType; }
    int GetPlatform() const { return m_platform; }
    void SetPlatform(int platform) { m_platform = platform; }

    // False with "The path is too long ..." for a folder the options cannot hold.
    bool SetImageFolder(const QString &folder);
    bool LoadImageFolder(const QString &folder);
    bool PrevImage();
    bool NextImage();
    bool IsImageLoaded();
    const QStringList &GetImageList() const { return m_images; }
    int GetCurrentIndex() const { return m_currentIndex; }
    const QImage &GetCurrentImage() const { return m_currentImage; }

    // Runs the calibration on the pool; DesignCalibFinish(result, message) reports its end.
    void StartCalibration();
    // From the start until the run's end has reached the GUI thread.
    bool IsRunning() const;
    // Blocks until a started calibration has ended (release and unload).
    void WaitForCalibration();

    bool ConvertDisParam();
    TbxRegGroup *FindDesignGroup() const;
    bool ApplyToBoard(CommRequest *request);
    bool ExportCalibData(const QString &path);

    QString GetLastMessage() const { return m_lastMessage; }
    void SetLastMessage(const QString &message) { m_lastMessage = message; }


signals:
    void DesignCalibFinish(int result, const QString &message);

private slots:
    // In the GUI thread, before the finish signal reaches the page.
    void OnRunEnded(const QString &message);

private:
    DesignCalibManager();
    bool LoadCurrentImage();
    int RunCalibration();

    camera_calib_intrinsic_param m_intrinsic{};
    camera_calib_measurement m_measurement{};
    QStringList m_images;
    int m_currentIndex = 0;
    int m_platform = 0;
    quint32 m_enable = 0;
    int m_chipType = 3; // no conversion yet
    camera_calib_dis_param m_dis{};
    QImage m_currentImage;
    QString m_lastMessage;
    camera_calib_intrinsic_param m_guess{};
    bool m_running = false;
    QFuture<void> m_run;
};
