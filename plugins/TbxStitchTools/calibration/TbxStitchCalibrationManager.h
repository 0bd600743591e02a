#pragma once

#include "pano_calib.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class StitchCalibRoute;

// The rig that the calibration page edits (routes, chessboard, image folder) and the calibration
// run: the folder checks, the job configuration, the panorama calibration library's model
// calibration on a pool thread and its start and end signals. One object per plug-in library.
class TbxStitchCalibrationManager : public QObject
{
    Q_OBJECT

public:
    static TbxStitchCalibrationManager *GetInstance();
    ~TbxStitchCalibrationManager() override;

    // The job configuration's path and the eight routes (once).
    void Init();
    // Back to the state of a new plug-in: no routes, folder, job or result, the default rig and
    // chessboard, no text. Not while a run is going on.
    void Reset();

    void SetBaseDirectory(const QString &folder);
    QString GetBaseDirectory() const { return m_baseDirectory; }
    int GetRouteCount() const { return m_routeCount; }
    void SetRouteCount(int count) { m_routeCount = count; }
    int GetChessboardCountX() const { return m_countX; }
    // Clamped to 2..20.
    void SetChessboardCountX(int count);
    int GetChessboardCountY() const { return m_countY; }
    // Clamped to 2..20.
    void SetChessboardCountY(int count);
    float GetSquareSize() const { return m_squareSize; }
    // Clamped to 10..500 millimetres; a size that is not a finite number above 0 is refused
    // (false) and the stored size kept.
    bool SetSquareSize(float size);
    // Null when index is not below the number of routes.
    StitchCalibRoute *GetRoute(unsigned index) const;
    QString GetJobConfigPath() const { return m_jobConfigPath; }
    // The calibration file that a run writes.
    static QString ResultPath();

    QString TakeLastError();
    avs_model_calibration_result GetResult() const;
    // What the last run found of the frames whose chessboard the library did not detect, and
    // the lines the library printed about the job's frames: empty when there is neither.
    QString UndetectedFramesText() const;

    // Starts a run on a pool thread; its end is MsgCalibrateFinish.
    bool Calibrate();

    // The steps of a run (on the worker thread). The frame checks add every frame they cannot
    // use, with its reason, to the faults that the preparation names all at once.
    bool PrepareCalibration();
    bool CheckRoutePrefixes();
    bool CheckImageSizes();
    bool CheckSingleSets();
    bool CheckPairSets();
    // Every frame of a route's sets has the route's Width and Height.
    bool CheckRouteSizes();
    bool WriteJobConfig();
    // The names of the folder's *.jpg files (exactly that suffix), reverse name order.
    static QStringList ListJpgFiles(const QString &folder);
    // One run: the preparation, the library call and the signals.
    static void CalibrationWorker();

signals:
    void MSG_CALIBRATE_START();
    void MsgCalibrateFinish(bool bSuccess);

private:
    TbxStitchCalibrationManager();

    QString PrefixOf(int route) const;
    QString ImagePath(const QString &name) const;
    // Adds "<name> is non-existent!" to missing for each twin of the pair that is not there.
    void CheckPair(int i, int j, QVector<int> &pairedRoutes, QStringList &missing);
    // Adds the fault lines to the run's faults; true when there are none.
    bool AddFaults(const QStringList &faults);
    // Names the frames of route r whose size is not the route's.
    void CheckRouteSize(int r, const QStringList &frames);
    void SetError(const QString &text) { m_lastError = text; }
    void RunCalibration();
    // The library's lines about the job's frames, printed during its call.
    void CollectLibraryLines(const QString &printed);
    // The frames the library marked failed in its images folder since start.
    void CollectUndetectedFrames(const QDateTime &start);

    std::vector<std::unique_ptr<StitchCalibRoute>> m_routes;
    QStringList m_singleSetFiles;
    QStringList m_pairSetFiles;
    QString m_baseDirectory;
    QString m_jobConfigPath;
    QStringList m_jpgList;
    int m_routeCount;
    int m_countX;
    int m_countY;
    float m_squareSize;
    QString m_lastError;
    QStringList m_undetectedFrames;
    QStringList m_libraryLines;
    QStringList m_faults;
    // The size of each frame of the folder that loads, by name.
    QHash<QString, QSize> m_frameSizes;
    avs_model_calibration_result m_result;
};
