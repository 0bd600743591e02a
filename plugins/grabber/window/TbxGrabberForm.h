#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace TbxGrab {

// The capture window's form: the RAW, YUV, JPEG and debug-information panels and the two controls
// that serve them all, with their captions, items and defaults. SetupUi builds the widgets on the
// window (which owns them) and ends with the connect-by-name step.
class TbxGrabberForm
{
public:
    void SetupUi(QMainWindow *window);

    QWidget *centralwidget = nullptr;
    QCheckBox *chkChangeFileDir = nullptr;
    QPushButton *btnCaptureCancel = nullptr;

    // RAW.
    QGroupBox *groupBox = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QComboBox *cbRawMode = nullptr;
    QComboBox *cbRawBits = nullptr;
    QComboBox *cbRawPipe = nullptr;
    QCheckBox *chkRawInfo = nullptr;
    QCheckBox *chkRawAutoCap = nullptr;
    QCheckBox *chkRawMulti = nullptr;
    QCheckBox *chkRawStitch = nullptr;
    QCheckBox *chkRawBas = nullptr;
    QCheckBox *chkRawTrigger = nullptr;
    QCheckBox *chkRawPipe[8] = {};
    QCheckBox *chkFe = nullptr;
    QLineEdit *edRawCapTimes = nullptr;
    QLineEdit *edRawAcc = nullptr;
    QCheckBox *chkRawCustom = nullptr;
    QLineEdit *edRawPrefix = nullptr;
    QPushButton *btnRawCapture = nullptr;

    // YUV.
    QGroupBox *groupBox_3 = nullptr;
    QGroupBox *groupBox_4 = nullptr;
    QComboBox *cbYuvCapFrom = nullptr;
    QComboBox *cbYuvDevId = nullptr;
    QComboBox *cbYuvChnId = nullptr;
    QCheckBox *chkYuvStitch = nullptr;
    QCheckBox *chkYuvMulti = nullptr;
    QLabel *labYuvRoute = nullptr;
    QCheckBox *chkYuvRoute[8] = {};
    QLabel *labYuvChn = nullptr;
    QLineEdit *edYuvChn0[8] = {}; // first channel of each route
    QLineEdit *edYuvChn1[8] = {}; // second channel
    QCheckBox *chkYuvTrigger = nullptr;
    QLineEdit *edYuvCapFrames = nullptr;
    QPushButton *btnYuvCapture = nullptr;

    // JPEG.
    QGroupBox *groupBoxJpeg = nullptr;
    QComboBox *cbJpegFrom = nullptr;
    QCheckBox *chkJpegTrigger = nullptr;
    QPushButton *btnJpegCapture = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *page = nullptr;
    QWidget *page_2 = nullptr;
    QWidget *page_3 = nullptr;
    QWidget *page_4 = nullptr;
    QLabel *labJpegSourceSeq = nullptr;
    QLineEdit *edJpegAvsSeq[8] = {};
    QLabel *labJpegAvsGroup = nullptr;
    QLineEdit *edJpegAvsGroup = nullptr;
    QCheckBox *chkJpegAvsPipe = nullptr;
    QCheckBox *chkJpegAvsPipe1 = nullptr;
    QCheckBox *chkJpegAvsPipeAll = nullptr;
    QLabel *labJpegAvsIndex = nullptr;
    QLineEdit *edJpegAvsCurIndex = nullptr;
    QPushButton *btnJpegAvsReset = nullptr;
    QLabel *labJpegViPipe = nullptr;
    QLineEdit *edJpegViPipe = nullptr;
    QLabel *labJpegViChn = nullptr;
    QLineEdit *edJpegViChn = nullptr;
    QLabel *labJpegVpssGrp = nullptr;
    QLineEdit *edJpegVpssGrp = nullptr;
    QLabel *labJpegVpssChn = nullptr;
    QLineEdit *edJpegVpssChn = nullptr;
    QLabel *labJpegVencChn = nullptr;
    QLineEdit *edJpegVencChn = nullptr;
    QCheckBox *chkJpegVencRawYuv = nullptr;

    // Debug information: AE, AWB, dehaze, BLC.
    QGroupBox *groupBox_5 = nullptr;
    QPushButton *btnDbgAeStart = nullptr;
    QPushButton *btnDbgAeStop = nullptr;
    QPushButton *btnDbgAwbStart = nullptr;
    QPushButton *btnDbgAwbStop = nullptr;
    QPushButton *btnDbgDehazeStart = nullptr;
    QPushButton *btnDbgDehazeStop = nullptr;
    QPushButton *btnDbgIspStart = nullptr;
    QPushButton *btnDbgIspStop = nullptr;
    QLineEdit *edDbgNum = nullptr;

private:
    void SetupRaw(QWidget *parent);
    void SetupYuv(QWidget *parent);
    void SetupJpeg(QWidget *parent);
    void SetupDebug(QWidget *parent);
};

} // namespace TbxGrab
