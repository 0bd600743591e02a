#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <vector>

class TbxRegItem;

// Texts and formats that differ between the views writing manual-plus-ISO value texts.
struct TbxManualIsoTextRules
{
    // One ISO label in the header line after "//ISO:" (%1: the label).
    QString isoLabelFormat = QStringLiteral(" %1");
    // Width the label is right-aligned in (0: as it is).
    int isoLabelWidth = 0;
    // A text of no values still holds "//Manual:" and its line break.
    bool markEmptyText = false;
    QString errorTitle = QStringLiteral("ERROR");
    QString saveFailed = QStringLiteral("Cannot save Sharpen Data to the selected file!");
    QString openFailed = QStringLiteral("Cannot open the text file!");
    QString emptyFile = QStringLiteral("Imported file is empty!");
    QString invalidValue = QStringLiteral("The text file contains invalid string!");
    QString nullValueLog = QStringLiteral("The %1th value is nullptr.\r\n");
    QString countQuestion = QStringLiteral(
        "The imported file's number count is not match with exported file, Do you want to continue?");
    QMessageBox::StandardButton questionDefault = QMessageBox::No;
    QString successTitle = QStringLiteral("Tunebench");
    QString saved = QStringLiteral("Save Success!");
    QString loaded = QStringLiteral("Load Success!");
};

// The manual-plus-ISO value text: "//Manual:" and the manual item's values, then "//ISO:", a
// line of the ISO labels and the ISO item's values, comma-separated in lines of the shared
// layout. Float values are divided by their item's bound (its maximum, 1 without one).
class TbxManualIsoText
{
public:
    enum SaveType { SAVE_FLOAT = 0, SAVE_DEC = 1, SAVE_HEX = 2 };

    static constexpr int ISO_LEVELS = 16;
    static constexpr qint64 MAX_FILE_BYTES = 64 * 1024 * 1024;

    // "ISO100" to "ISO3276800".
    static QString IsoLabel(int level);
    static QStringList IsoLabels();
    // The integer part of the maximum of element 0, or 1 when that is 0.
    static double Bound(const TbxRegItem &item);

    // The text of the manual item and, when iso is given, of the ISO item.
    static QString Write(const TbxRegItem &manual, const TbxRegItem *iso, int saveType,
                         const TbxManualIsoTextRules &rules);
    // The compact text of a file's contents without its section marks and ISO labels.
    static QString Strip(const QString &text);
    // Reads the values for the manual item and, when iso is given, the ISO item; false after an
    // invalid value or when the user stops at the count question. file, when given, is named in
    // each message.
    static bool Parse(const QString &compact, const TbxRegItem &manual, const TbxRegItem *iso,
                      const TbxManualIsoTextRules &rules, std::vector<double> &values,
                      const QString &file = QString());
};
