#pragma once

#include "TbxCoreExport.h"
#include "util/TbxFiniteNumber.h"

#include <QString>
#include <QStringList>

class QWidget;

// Whole numbers a dialog reads from a settings file. A value there that is no whole number within
// its range gives the field's default, and the field is noted, so that the dialog tells the user
// once which settings it did not take.
class TBXCORE_EXPORT TbxSettingsNumbers
{
public:
    // file as INIAgent takes it: empty for ./Config.ini.
    explicit TbxSettingsNumbers(QString file = QString());

    // The whole number of the key in group within min..max, else fallback. A missing or empty value,
    // or a whole number out of range, is the fallback without a note; any other text is noted.
    int ReadInt(const QString &group, const QString &key, int min, int max, int fallback,
                TbxFiniteNumber::Base base = TbxFiniteNumber::DECIMAL);
    // A whole number that is part of a setting's value (field names it for the note); false,
    // value as it was and the text noted, for one that is none.
    bool ReadPart(const QString &text, const QString &field, int &value,
                  TbxFiniteNumber::Base base = TbxFiniteNumber::DECIMAL);

    // One message per refused setting, each naming the file, the setting and its text.
    const QStringList &Refused() const { return m_refused; }
    // Warns the user once of every refused setting; nothing when all were taken.
    void Tell(QWidget *parent = nullptr) const;

private:
    QString m_file;
    QStringList m_refused;
};
