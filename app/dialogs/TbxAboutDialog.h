#pragma once

#include "ui_TbxAboutDialog.h"

#include <QDialog>
#include <QString>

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

    Ui::TbxAboutDialog ui;
    QString appFolder;
};
