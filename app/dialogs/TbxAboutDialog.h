#pragma once

#include "ui_TbxAboutDialog.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;

// Modal about box: program name, version and build time, and the version text of every
// known calculation library found in the application folder. Run it with exec().
class TbxAboutDialog : public QDialog
{
    Q_OBJECT

public:
    // Size of the buffer handed to a library's version function.
    static constexpr int VERSION_BUFFER_SIZE = 128;

    explicit TbxAboutDialog(QWidget *parent = nullptr);
    ~TbxAboutDialog() override;

public slots:
    void OnClickClose();
    void OnGotoWeb();

private:
    void InitDialog();
    void AddLibraryRow(int index, QString name, QString version);
    void FindLibrary(QString fileName, QString &name, QString &version);
    QString GetLibraryVersion(int row);

    // Texts that need more room than the form gives them at the fonts in use: the group of
    // versions grows to its rows within the screen (a version too long for it is elided, whole in
    // its tooltip) and the web link moves below the notice above it.
    void FitTexts();
    int GroupRoom() const;
    void ElideVersionsBeyondScreen();
    void PlaceLinkBelowNotice();
    void GrowGroupToRows();

    Ui::TbxAboutDialog ui;
    QString appFolder;
    QList<QLabel *> versionLabels;
};
