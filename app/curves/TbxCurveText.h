#pragma once

#include <QString>

#include <vector>

class TbxRegItem;

// The curve text file: the values of register items as comma-separated numbers, item after
// item with ",\n\n" between them, written as Float (value / y range), DEC or HEX.
class TbxCurveText
{
public:
    enum SaveType { SAVE_FLOAT = 0, SAVE_DEC = 1, SAVE_HEX = 2 };

    // "Float", "DEC" or "HEX".
    static QString TypeName(int saveType);
    // Values per line of an item: all on one line on a gamma chart, else the shared layout.
    static int ValuesPerLine(int count, bool gammaChart);
    // One value: Float divides by range (empty text when range is 0), DEC and HEX round
    // halves away from zero and print the item type's width.
    static QString FormatCurveValue(double value, double range, bool oneLine, int dataType, int saveType);
    // The file text; false, with badItem set, at an item without definition.
    static bool Build(const std::vector<TbxRegItem *> &items, int saveType, double range, bool gammaChart,
                      QString &text, TbxRegItem **badItem = nullptr);
    // Builds and writes the file as a whole; false, with a message box shown, when nothing
    // was saved. An empty path returns false silently.
    static bool WriteCurveText(const QString &path, int saveType, const std::vector<TbxRegItem *> &items,
                               double range, bool gammaChart);
    // Lets the user choose a text file and returns its compact text; false, with a message
    // box naming the file unless the dialog was cancelled, when there is none. path, when
    // given, gets the file chosen.
    static bool ReadCurveTextFile(QString &out, QString *path = nullptr);
    // Asks for a file and parses count values (reals times scale) into out; true when they
    // may be used.
    static bool ImportCurveText(int count, double scale, std::vector<double> &out);

    static constexpr int LAST_DEFINED_TYPE = 13;
    // Largest curve text file read.
    static constexpr qint64 MAX_FILE_BYTES = 64 * 1024 * 1024;
};
