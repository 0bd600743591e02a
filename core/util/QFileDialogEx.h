#pragma once

#include "TbxCoreExport.h"

#include <QFileDialog>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

// Open, save and folder dialogs in one place; every accepted choice is kept as
// the last folder of PathManager. A dialog result is 1 when accepted, 0 when
// cancelled. The dialogs run through TbxDialogSeam.
//
// A filter comes as Qt's name filter ("Text Files (*.txt)", entries joined by ";;")
// or as a "|"-separated list of description and pattern pairs that ends in "||"
// ("Text Files (*.txt)|*.txt|All files (*.*)|*.*||"); the calls turn the list
// form into Qt's with NameFilters.
class TBXCORE_EXPORT QFileDialogEx : public QObject
{
    Q_OBJECT
public:
    explicit QFileDialogEx(QObject *parent = nullptr);
    ~QFileDialogEx() override;

    static int CallOpen(const QString &suffix, const QString &filter, QString &path, QFileDialog::FileMode mode);
    // Appends suffix to the chosen file unless its suffix already matches (case-insensitively).
    static int CallOpenByFilter(const QString &suffix, const QString &filter, QString &path);
    // Appends at most maxCount chosen files; -1 without a dialog when maxCount is above 100.
    static int CallMultiOpen(const QString &suffix, const QString &filter, std::vector<QString> &files,
                             quint32 maxCount);
    // With a non-empty path: the platform save dialog starting at the last folder + path,
    // result 0 whatever the choice (judge by path). With an empty path: a save dialog.
    static int CallSave(const QString &suffix, const QString &filter, QString &path);
    // The save dialog of CallSave with an empty path, starting in folder (the dialog's default
    // folder when folder is empty).
    static int CallSaveIn(const QString &suffix, const QString &filter, const QString &folder, QString &path);
    // Cancelled leaves folder unchanged.
    static int CallPickFolder(QString &folder);

    // Qt's name filters of a filter in either form: a text without "|" is returned as
    // one entry (unsplit); a list gives one "<description> (<patterns>)" per pair up to
    // the first pair with an empty field, the description without its own trailing
    // "(...)", the patterns split at ";" and "*.*" as "*" (every file). Also for the
    // filter argument of Qt's own dialogs, through NameFilters.
    static QStringList NameFilterList(const QString &filter);
    // NameFilterList joined by ";;"; a text without "|" unchanged.
    static QString NameFilters(const QString &filter);
};
