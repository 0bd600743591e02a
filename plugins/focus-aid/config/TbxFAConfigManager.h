#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class QSettings;

// The AF configuration the focus assistant writes to the board in one request: six parts, each
// filled from the section of an INI file named after the board's structure.
struct TbxFAConfig
{
    static constexpr int SIZE = 276;
    std::array<std::uint8_t, SIZE> bytes{};
};

// Reads AF configuration INI files into the one TbxFAConfig record of the plug-in.
class TbxFAConfigManager : public QObject
{
    Q_OBJECT

public:
    static TbxFAConfigManager *GetInstance();

    TbxFAConfigManager();
    ~TbxFAConfigManager() override;

    // Reads every section of the file into the record; false when the file cannot be opened
    // (the record and the path then stay) or a section is not read.
    bool LoadFile(const QString &path);
    // Copies the 276-byte record; the destination must hold that many bytes.
    void GetConfig(void *destination) const;
    QString GetLastError() const { return m_lastError; }
    QString GetPath() const { return m_path; }

    // One field of a part: its key after the section's prefix, its offset in the part and its
    // width in bytes.
    struct Field {
        const char *key;
        int offset;
        int width;
    };

private:
    Q_DISABLE_COPY(TbxFAConfigManager)

    // The value of the key in the section; a missing key or a text that is no number reads as 0.
    bool ReadValue(QSettings &settings, const QString &section, const QString &key, int *out);
    bool ReadCfg(QSettings &settings);
    bool ReadHIir0(QSettings &settings);
    bool ReadHIir1(QSettings &settings);
    bool ReadVFir0(QSettings &settings);
    bool ReadVFir1(QSettings &settings);
    bool ReadFvParam(QSettings &settings);
    // Reads every key of the section and only then stores the values into the part at offset.
    template <std::size_t N>
    bool ReadSection(QSettings &settings, const char *section, const char *prefix, const Field (&fields)[N],
                     int partOffset);

    TbxFAConfig m_record;
    QString m_path;
    QString m_lastError;
};
