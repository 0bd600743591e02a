#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace TbxOsd {

class TbxOSDImageView;

// The OSD converter's window: loads a square logo, converts it into an overlay strip of the
// chosen size in the background, shows input and output and saves the output as raw ARGB8888.
class TbxOverlayConverterDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxOverlayConverterDlg(QWidget *parent = nullptr);

    // The raw ARGB8888 bytes of image: per pixel 0xFF, red, green, blue, rows without gaps.
    static QByteArray RawArgb(const QImage &image);

private slots:
    void OnClickBrowse();
    void OnClickConvert();
    void OnClickSave();
    void OnEnChangeEditWidth();
    void OnEnChangeEditHeight();
    void OnOSDConvertFinish(bool result);

private:
    void SetupForm();
    void InitDialog();
    void InitConnections();
    void UpdateButtons();
    // Takes the size the edit shows within 100..8192; a text that is no whole number shows the
    // kept size again, with a message naming the field.
    void LimitSize(QLineEdit *edit, const char *name);
    // Shows size in the edit and keeps it as the edit's size.
    void ShowSize(QLineEdit *edit, int size);
    int &KeptSize(const QLineEdit *edit) { return edit == edWidth ? keptWidth : keptHeight; }

    bool outputAvailable = false;
    QString inputPath;
    QString outputPath;
    QImage inputImage;
    QImage outputImage;
    int keptWidth = 0;
    int keptHeight = 0;

    QLineEdit *edSrc = nullptr;
    QLineEdit *edWidth = nullptr;
    QLineEdit *edHeight = nullptr;
    QPushButton *btnBrowse = nullptr;
    QPushButton *btnConvert = nullptr;
    QPushButton *btnSave = nullptr;
    QTabWidget *tabWidget = nullptr;
    TbxOSDImageView *viewInput = nullptr;
    TbxOSDImageView *viewOutput = nullptr;
};

} // namespace TbxOsd
