#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

namespace TbxOsd {

// Runs the logo-to-strip conversion of the panorama calibration library on the global thread
// pool, one conversion at a time (the window keeps Convert disabled while one runs), and reports
// its end with ConvertFinish. One object for the plug-in library's life; its destruction waits
// for a conversion under way.
class TbxOSDConverter : public QObject
{
    Q_OBJECT

public:
    TbxOSDConverter();
    ~TbxOSDConverter() override;

    static TbxOSDConverter &GetInstance();

    // Stores the four values and starts the conversion; returns at once.
    void StartConvert(const QString &inputPath, const QString &outputPath, int width, int height);
    // The text of the last conversion's result.
    QString Message() const { return message; }
    // Blocks until no conversion runs.
    void WaitForIdle();

    // The text shown for a library result of a conversion at width x height.
    static QString ResultMessage(int result, int width, int height);

signals:
    void ConvertFinish(bool result);

private:
    void ConvertTask();

    QString inputPath;
    QString outputPath;
    QString message;
    int width = 0;
    int height = 0;
    QFuture<void> m_task;
};

} // namespace TbxOsd
