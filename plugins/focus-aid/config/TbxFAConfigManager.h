#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include <array>
#include <cstdint>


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

    // Reads every section of the file into the record; false when the file cannot be opened, is
    // not an AF configuration, names a key the configuration does not have or holds a value that
    // is no number of its field: the last error then names the key and the line, and the record
    // and the path stay as they were.
    bool LoadFile(const QString &path);
    // Copies the 276-byte record; the destination must hold that many bytes.
    void GetConfig(void *destination) const;
    QString GetLastError() const { return m_lastError; }
    QString GetPath() const { return m_path; }

    // One field of a part: its key after the section's prefix, its offset in the part, its
    // width in bytes and whether it is signed.
    struct Field {
        const char *key;
        int offset;
        int width;
        bool isSigned;
        // The largest code of a flag (1) or a mode; -1: every value of the field's width.
        long long highest = -1;
    };
    // The line of each key in the file, by section; defined with the reader.
    struct KeyLines;

private:
    Q_DISABLE_COPY(TbxFAConfigManager)

    struct Source {
        const QString &path;
        const KeyLines &lines;
    };

    // The value of the key in the section, fitted to the field: a missing key reads as 0; a text
    // that is no number or does not fit the field is refused with the key and its line.
    bool ReadValue(const Source &source, const QString &section, const QString &key, const Field &field, int *out);
    bool ReadCfg(const Source &source, TbxFAConfig &record);
    bool ReadHIir0(const Source &source, TbxFAConfig &record);
    bool ReadHIir1(const Source &source, TbxFAConfig &record);
    bool ReadVFir0(const Source &source, TbxFAConfig &record);
    bool ReadVFir1(const Source &source, TbxFAConfig &record);
    bool ReadFvParam(const Source &source, TbxFAConfig &record);
    // Reads every key of the section of that reading index and only then stores the values into
    // its part of record.
    bool ReadSection(const Source &source, int index, TbxFAConfig &record);
    // A crop that is on has a width and a height (values: the configuration section's, in field order).
    bool CropsHaveSize(const Source &source, const std::vector<int> &values);
    // False, with the last error, when a line of the file is no section, key or comment, a
    // section or key is not one of the configuration, or no section is.
    bool CheckLayout(const QString &path, const KeyLines &lines);

    TbxFAConfig m_record;
    QString m_path;
    QString m_lastError;
};
