#pragma once

#include "TbxCoreExport.h"

#include <QString>
#include <QStringView>

#include <utility>

// The Qt face of the one reader of numbers in text (calcNumberText's numbertext), for the numbers
// a user gives in a file or a field. A number is taken only in
// its plain decimal form: an optional sign, digits with an optional point, an optional
// exponent, blanks around it. QString::toDouble accepts "nan" and "inf" and reads other
// spellings ("-nan", "infinity", "NaN(0x1)") as 0; here every spelling of a value that is not
// finite, and every decimal beyond the type's range, reads as NOT_FINITE, and everything else
// that is no plain decimal ("0x1p3", "1.5abc", an empty text) as NOT_A_NUMBER.
class TBXCORE_EXPORT TbxFiniteNumber
{
public:
    enum Reading { NUMBER, NOT_A_NUMBER, NOT_FINITE };
    // HEXADECIMAL takes its digits with or without "0x"; PREFIXED is hexadecimal after "0x", else decimal.
    enum Base { DECIMAL = 10, HEXADECIMAL = 16, PREFIXED = 0 };

    // Where a number comes from, for the message: the field's name, and for a number of a
    // file the file's path and its line (from 1; 0 for none).
    struct Field
    {
        Field(QString fieldName = QString(), QString filePath = QString(), int fileLine = 0)
            : name(std::move(fieldName)), file(std::move(filePath)), line(fileLine)
        {
        }
        QString name;
        QString file;
        int line;
    };

    // value is the number for NUMBER, else 0.
    static Reading ReadDouble(const QString &text, double &value);
    // As ReadDouble; a value beyond the float range is NOT_FINITE.
    static Reading ReadFloat(const QString &text, float &value);

    // The ranged forms: true with the value when text is a number within min..max; else false,
    // value as it was, and error holds the message naming the field, its file and line.
    static bool ReadDoubleIn(QStringView text, double min, double max, const Field &field, double &value,
                             QString &error);
    static bool ReadFloatIn(QStringView text, float min, float max, const Field &field, float &value, QString &error);
    // A whole number: an optional sign and digits (base 16: with or without "0x"), its range
    // checked on the full number before it is converted.
    static bool ReadWholeIn(QStringView text, qint64 min, qint64 max, const Field &field, qint64 &value,
                            QString &error, Base base = DECIMAL);
    static bool ReadIntIn(QStringView text, int min, int max, const Field &field, int &value, QString &error,
                          Base base = DECIMAL);
    static bool ReadUnsignedIn(QStringView text, quint64 min, quint64 max, const Field &field, quint64 &value,
                               QString &error, Base base = DECIMAL);
    static bool ReadUIntIn(QStringView text, quint32 min, quint32 max, const Field &field, quint32 &value,
                           QString &error, Base base = DECIMAL);
    // The whole forms without a message, for a caller that words its own: false, value as it was,
    // for a text that is not a whole number within min..max.
    static bool ReadWhole(QStringView text, qint64 min, qint64 max, qint64 &value, Base base = DECIMAL);
    static bool ReadInt(QStringView text, int min, int max, int &value, Base base = DECIMAL);
    static bool ReadUInt(QStringView text, quint32 min, quint32 max, quint32 &value, Base base = DECIMAL);
    // A register value as the table files write it: a 32-bit hexadecimal word when the text holds
    // "0x" (in any case), else a finite decimal; false, value as it was, for any other text.
    static bool ReadRegisterValue(QStringView text, double &value);

    // The note of a value a reader took limited: "<file>, line <n>, <name>: <given> is limited to
    // <used>."; the number form writes given in its shortest exact form.
    static QString LimitedNote(const Field &field, const QString &given, const QString &used);
    static QString LimitedNote(const Field &field, double given, double used);
};
