#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TbxStitchMaskItem;

// The mask converter's files (at most eight PNG masks), the output folder and the conversion into
// YUV masks by the panorama calibration library on a pool thread. One object per plug-in library.
class TbxStitchMaskConverterManager : public QObject
{
    Q_OBJECT

public:
    static TbxStitchMaskConverterManager *GetInstance();
    ~TbxStitchMaskConverterManager() override;

    // Back to the state of a new plug-in: no files, no output folder, no text. Not while a
    // conversion is going on.
    void Reset();

    int32_t GetCount() const { return int32_t(m_items.size()); }
    TbxStitchMaskItem *GetItem(int32_t index) const;
    // Checks and appends one PNG; false with the error text set (a PNG that does not load keeps
    // the previous text).
    bool AddFile(const QString &path);
    void RemoveFile(int32_t index);
    void SetOutputDir(const QString &folder) { m_outputDir = folder; }
    QString GetOutputDir() const { return m_outputDir; }
    QString GetErrorInfo() const { return m_errorText; }
    // False with the error text set when a name does not fit the library's name buffers.
    static bool FitsNameBuffer(const QString &path);

    // Starts the conversion on a pool thread; its end is MessageMaskConvertFinish.
    void StartConvert();

signals:
    void MessageMaskConvertFinish(bool result);

private:
    TbxStitchMaskConverterManager() = default;

    struct Job {
        std::vector<QString> inputs;
        std::vector<QString> outputs;
    };
    static void ConvertWorker(const Job &job);

    std::vector<std::unique_ptr<TbxStitchMaskItem>> m_items;
    QString m_outputDir;
    QString m_errorText;
};
