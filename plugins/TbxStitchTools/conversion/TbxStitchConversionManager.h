#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CommRequest;
class QIODevice;
class StitchRoute;

// The conversion of a panorama calibration into one mesh LUT per camera and its write to the
// board's stitching block: the calibration file's cameras as routes (".cal", ".pto" or ".pts"),
// the conversion by the panorama calibration library on a pool thread, the LUT files loaded back
// and sent in one write request. One object per plug-in library.
class TbxStitchConversionManager : public QObject
{
    Q_OBJECT

public:
    static TbxStitchConversionManager *GetInstance();
    ~TbxStitchConversionManager() override;

    // Back to the state of a new plug-in: no routes, no data file, accuracy HIGH, distance 20,
    // no text. The board request stays: it is built the same way each time. Not while a
    // conversion or a write is going on.
    void Reset();

    void InitRequest();
    CommRequest *GetRequest() const { return m_request.get(); }
    int GetLutAccuracy() const { return m_lutAccuracy; }
    void SetLutAccuracy(int accuracy) { m_lutAccuracy = accuracy; }
    double GetSphereDistance() const { return m_sphereDistance; }
    void SetSphereDistance(double distance);
    bool IsOwnFormat() const { return m_ownFormat; }
    int GetRouteCount() const { return int(m_routes.size()); }
    StitchRoute *GetRoute(int index) const;
    QString TakeLastError();
    void ClearRoutes();

    // Replaces the routes by the cameras of a calibration file; false with the text naming the
    // file, the routes of the last import left as they were.
    bool ImportCalibrationData(const QString &path);
    // Starts the conversion on a pool thread; its end is MessageConvertOk. False (with the text)
    // when a route has no mask.
    bool StartConversion();
    // Loads "<prefix>_<k>.bin" into route k.
    bool LoadLutFiles(const QString &prefix);
    // The payload of the LUT write: accuracy, the route count three times, then per route its
    // pipe, LUT size and LUT bytes.
    bool BuildLutPayload(std::vector<unsigned char> &payload);
    // Queues the write of every route's LUT; false with the text when it cannot be queued.
    bool ApplyLutToBoard();

signals:
    void MessageConvertOk(bool result);

private:
    struct Record;

    TbxStitchConversionManager();
    void SetLastError(const QString &text) { m_lastError = text; }
    // text followed by the data file on a line of its own, for an import's refusals that do not
    // name it.
    QString NamingFile(const QString &text) const;
    bool AddRoute(const Record &record, int lensType);
    bool ParseKeyValueLine(Record &record, const char *key1, const char *key2, const char *key3, const QString &line,
                           int lineNumber);
    // A number of the data file within least..most; false with the last error naming name and line.
    bool ReadWord(const QString &text, const QString &name, int line, std::uint32_t &value, qint64 least, qint64 most);
    bool ImportFile(const QString &path);
    // Whether lens is 0 to most or no lens; false with the last error naming file, line and name.
    bool CheckLens(std::uint32_t lens, std::uint32_t most, const QString &name, int line);
    bool ParseCalFile(QIODevice &file);
    // Whether every number the calibration library reads of a PTGui project's line is one; false
    // with the last error naming file, line and parameter.
    bool CheckProjectNumbers(const QString &line, int lineNumber);
    bool ParsePtoFile(QIODevice &file);
    bool ParsePtsFile(QIODevice &file);
    bool PrepareMasks(const QString &prefix);
    void ConvertWorker();

    std::unique_ptr<CommRequest> m_request;
    std::vector<std::unique_ptr<StitchRoute>> m_routes;
    QString m_dataFile;
    int m_lutAccuracy;
    double m_sphereDistance;
    bool m_ownFormat;
    QString m_lastError;
};
