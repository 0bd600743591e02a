#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <vector>

// How one kind of value text is read: its messages, the scale of each real value and whether
// reals are taken at all. The defaults are those of the curve text files.
struct TbxValueTextRules
{
    QString errorTitle = QStringLiteral("ERROR");
    // %1, where present: the refused piece.
    QString invalidText = QStringLiteral("The text file contains invalid string:%1 \n");
    // Application log line of an empty value; %1: its position from 1.
    QString nullValueLog = QStringLiteral("The %1th value is null.\r\n");
    QString questionTitle = QStringLiteral("ERROR");
    QString countQuestion = QStringLiteral(
        "The imported file's number count is not match with exported file, Do you want to continue?");
    QMessageBox::StandardButton questionDefault = QMessageBox::No;
    bool acceptReals = true;
    // Factor of the real value at an index; none: 1.
    std::function<double(int index)> scale;
    // The file the text was read from, named after each message; empty: none.
    QString file;
};

// Reads comma-separated number texts: blanks and line breaks are dropped, whole numbers
// (decimal or "0x" hexadecimal) are taken as they are, reals (where accepted) times their
// scale. An empty value is logged and read as 0; one value beyond the expected count is
// taken as 0; a count that does not match, or an empty value, asks the user whether to go on.
// A refused text leaves the values given as they were.
class TbxValueTextReader
{
public:
    // The text without blanks and line breaks, with a "," appended when it holds none.
    static QString Compact(const QString &text);

    // Parses count values of a compact text into out (appended). False after an invalid piece
    // (reported in a message box) or when the user declines the count question.
    static bool Parse(const QString &compact, int count, const TbxValueTextRules &rules, std::vector<double> &out);

    // Piece index of text split at separator, empty pieces kept; false when there is none.
    static bool SplitField(QString &piece, const QString &text, int index, QChar separator);

    // Reading one piece: its value, or false when no pattern takes it.
    static bool ReadPiece(const QString &piece, int index, const TbxValueTextRules &rules, double &value);
};
