#pragma once

#include "common/TbxCaptureTypes.h"

#include "comm/CommRequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace TbxGrab {

// The kinds of debug information; each has its board address, default file name and decoder.
enum DebugTypeE : qint32 {
    DEBUG_TYPE_AE = 0,
    DEBUG_TYPE_AWB = 1,
    DEBUG_TYPE_DEHAZE = 2,
    DEBUG_TYPE_BLC = 3,
};

// Debug-information capture with command 136: a start command makes the board record one ISP
// algorithm's debug structures for a number of frames; the stop command's answer carries the dump.
// The dump goes to "dbi_temp.tmp" in the temporary folder (a BLC dump behind the black-level
// settings of the loaded table), the user names the text file and the kind's decoder writes it.
// The board's acceptance of a start is reported by SignalTbxDbiCaptureStart, the end of a capture
// by SignalTbxDbiCaptureEnd. GUI thread.
class TbxDBIAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned COMMAND = 136;
    static constexpr int BLC_BLOCK_SIZE = 100;

    TbxDBIAgent();
    ~TbxDBIAgent() override;

    // Sends the start (enable 1) or the stop command (enable 0) of a kind; false, with the error
    // text set, when the communicator does not queue it (then no signal follows).
    bool RequestDebugInfo(DebugTypeE type, int channel, int enable, int frameCount);
    QString GetLastError() const { return m_error; }
    // The temporary file of the last stop answer; empty before the first.
    QString TempFilePath() const { return m_tempPath; }

    // The folder of the temporary dump: the path manager's temporary folder, unless a folder of
    // its own is set (tests give each run one; empty restores the path manager's).
    static void SetTempFolder(const QString &folder);
    static QString TempFolder();

    static quint32 Address(DebugTypeE type);
    // The kind's default file name at that time; false for a kind that has none.
    static bool MakeDefaultFileName(const QDateTime &when, DebugTypeE type, QString &name);
    // The black-level settings of the loaded table as the 100-byte block in front of a BLC dump.
    static QByteArray BlcAttributeBlock();
    // Decodes a dump of the kind with the decoder of the loaded table's chip.
    static bool DecodeDebugFile(const QString &inputPath, const QString &outputPath, DebugTypeE type);

public slots:
    void OnCommunicationEnd();

signals:
    void SignalTbxDbiCaptureStart(TbxGrab::DebugTypeE type);
    void SignalTbxDbiCaptureEnd(TbxGrab::TbxCaptureResultE eRet);

private:
    static void ReadBlcAttributes(DebugTypeE type);
    static bool GetDebugType(const CommRequest &request, DebugTypeE &type);
    static bool IsStopReply(const CommRequest &request);
    void HandleStopReply(DebugTypeE type);
    // Writes the dump (behind the block for BLC) to the temporary file.
    bool WriteTempFile(DebugTypeE type);
    void Fail(const QString &error);

    std::unique_ptr<CommRequest> m_request;
    QString m_tempPath;
    QString m_tempFolder;
    QString m_error;
    bool m_running = false;
};

} // namespace TbxGrab
