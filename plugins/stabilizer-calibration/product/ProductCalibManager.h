#pragma once

#include "common/DisLensSettings.h"

#include "camera_calib.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

class CommRequest;
class TbxRegGroup;

// Settings and results of the product calibration: one photograph refines the start
// intrinsics (as a rule the design result) with the distortion held, the result is converted
// for the board's chip, written to the board and exported. One object for as long as the
// plug-in is loaded.
class ProductCalibManager : public QObject, public DisLensSettings
{
    Q_OBJECT

public:
    static constexpr int kBoardBufferSize = 1 + int(sizeof(camera_calib_dis_param));

    static ProductCalibManager *GetInstance();
    ~ProductCalibManager() override;

    // Back to the state of a new plug-in: the default settings and start values, no results or
    // text. Not while a calibration runs.
    void Reset();

    float GetFocalLength(int index) const;
    void SetFocalLength(float value, int index);
    float GetPrincipalPoint(int index) const;
    void SetPrincipalPoint(float value, int index);
    float GetDistCoeff(int index) const;
    // Clamped to the bounds of the loaded table's chip.
    void SetDistCoeff(float value, int index);
    int GetChipType() const { return m_chipType; }
    int GetPlatform() const { return m_platform; }
    void SetPlatform(int platform) { m_platform = platform; }

    // During a run the record is kept and taken over when the run has ended.
    bool SetStartIntrinsics(const camera_calib_intrinsic_param &start);
    const camera_calib_intrinsic_param *GetStartIntrinsics() const { return &m_start; }
    const camera_calib_intrinsic_param *GetResultIntrinsics() const { return &m_result; }
    const camera_calib_measurement *GetMeasurement() const { return &m_measurement; }
    const camera_calib_dis_param *GetDisParam() const { return &m_dis; }

    bool IsImageLoaded();
    // Loads the photograph. The start focal lengths and principal point that neither the user
    // nor a hand-over has given become the photograph's guesses: the focal length of a lens
    // whose diagonal field of view is 90 degrees, the centre of the image.
    bool LoadImage(const QString &path);
    const QImage &GetImage() const { return m_image; }

    // Runs the calibration on the pool; ProductCalibFinish(result, message) reports its end
    // after the run's results are in place.
    void StartCalibration();
    // From the start until the run's end has reached the GUI thread.
    bool IsRunning() const;
    void WaitForCalibration();

    bool ConvertDisParam();
    TbxRegGroup *FindLdcAttrGroup() const;
    bool ApplyToBoard(CommRequest *request);
    bool ExportCalibData(const QString &path);

    QString GetLastMessage() const { return m_lastMessage; }
    void SetLastMessage(const QString &message) { m_lastMessage = message; }

signals:
    void ProductCalibFinish(int result, const QString &message);

private slots:
    // In the GUI thread, before the finish signal reaches the page.
    void OnRunEnded(const QString &message);

private:
    ProductCalibManager();
    void GuessFromPhotograph();
    void TakeStart(const camera_calib_intrinsic_param &start);

    camera_calib_intrinsic_param m_start{};
    // Per start value (focal length x, y, principal point x, y): still a guess that the next
    // photograph replaces.
    bool m_guessed[4] = {};
    camera_calib_measurement m_measurement{};
    camera_calib_intrinsic_param m_result{};
    camera_calib_dis_param m_dis{};
    int m_chipType = 3; // no conversion yet
    int m_platform = 0;
    quint8 m_enable = 0;
    float m_coeffBounds[3][2] = {};
    QImage m_image;
    QString m_lastMessage;
    QFuture<void> m_run;
    bool m_running = false;
    bool m_hasPendingStart = false;
    camera_calib_intrinsic_param m_pendingStart{};
};
