#pragma once

#include <QDialog>

class CLUTInputViewer;
class QDialogButtonBox;
class QPushButton;

// "CCM Patches": the user marks one rectangle on the Lab neighbourhood image of a chart
// patch; OK stores its centre (row, column) as the colour matrix data's picked point.
class TbxCCMLabImageDlg : public QDialog
{
    Q_OBJECT

public:
    // Loads the image from imagePath (the runner's Lab image) through the manager.
    explicit TbxCCMLabImageDlg(const QString &imagePath, QWidget *parent = nullptr);
    ~TbxCCMLabImageDlg() override;

    CLUTInputViewer *Viewer() const { return m_viewer; }

public slots:
    void OnAccept();

private:
    CLUTInputViewer *m_viewer = nullptr;
    QPushButton *m_clear = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
