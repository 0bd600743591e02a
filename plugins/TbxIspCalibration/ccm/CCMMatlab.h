#pragma once

#include "common/TbxCalibSingleton.h"
#include "common/TbxCalibTaskGroup.h"

#include <QObject>
#include <QString>

struct ccm_user_res;

// The colour matrix calculation runner, one per plug-in (CCMMatlab::GetInstance): runs the
// colour matrix library's operations, through the toolkit's bridge, on the colour matrix
// manager's calibration data, and keeps the text of the last failure, which the page shows
// when CalibFinishd(false) arrives. A successful run leaves the text as it is.
class CCMMatlab : public QObject, public TbxCalibSingleton<CCMMatlab>
{
    Q_OBJECT

public:
    // The long text of a refused calculation.
    static const QString CalcRefusedText;

    CCMMatlab();
    ~CCMMatlab() override;

    // The calculation, in the caller's thread; CalibFinishd before it returns.
    void Calibrate();
    // The manual hue and saturation adjustment on the pool; CalibFinishd at its end.
    void StartManualAdjust();
    // The adjustment itself: 0, or -1 with the error text and the matrix as it was when the
    // library is not available or refuses the adjustment.
    int ManualAdjust();
    // Renders the Lab neighbourhood image of a patch's reference into a file of this call's own,
    // whose absolute path imagePath receives (the caller removes the file); false with the
    // error text and an empty path when the library is not available, the patch is not one of
    // 0..23 or no image was written.
    bool LabToImage(int patch, QString &imagePath);
    // The Lab of the picked point of the patch's image replaces its reference Lab; false with
    // the error text, and the reference as it was, when the library is not available, the
    // patch is not one of 0..23 or the library refuses the point or the reference.
    bool PointToLab(int patch);

    QString GetErrorInfo() const { return m_errorText; }
    QString GetErrorText() const { return m_errorText; }

    // Whether a calculation result is taken: status 0, finite values, and a matrix that is
    // not diagonal with a non-zero diagonal (the library's sign of a failed computation).
    static bool IsAccepted(int status, const ccm_user_res &result);

    bool WaitIdle(int ms) { return m_tasks.WaitIdle(ms); }

signals:
    void CalibFinishd(bool success);

protected:
    // False, with the prefix and the bridge's text as the error, when the library's entry
    // points are not all resolved.
    bool CheckLibrary(const QString &prefix);
    bool CheckPatch(const QString &prefix, int patch);

    QString m_errorText;
    TbxCalibTaskGroup m_tasks{QStringLiteral("CCMMatlab")};
};
