/*
 * Holds the pointers to the window's controls, null until setupUi creates them; the controls
 * belong to their Qt parents, so the struct deletes nothing.
 */
#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace TbxFrame {

// The controls of the analyser window, named as its slots are bound to them.
struct FrameAnalyserForm {
    QRadioButton *rbOnLineAnalazing = nullptr;
    QCheckBox *chkDumpRaw = nullptr;
    QComboBox *cbDepth = nullptr;
    QRadioButton *rbRawLocalFile = nullptr;
    QPushButton *btnRawOpen = nullptr;
    QPushButton *btnRawUp = nullptr;
    QLineEdit *edRawFrameIndex = nullptr;
    QPushButton *btnRawDown = nullptr;
    QRadioButton *rbYuvLocalFile = nullptr;
    QPushButton *btnYuvOPen = nullptr;
    QPushButton *btnYuvUp = nullptr;
    QLineEdit *edYuvFrameIndex = nullptr;
    QPushButton *btnYuvDown = nullptr;
    QRadioButton *rbOnLineDebug = nullptr;
    QPushButton *btnPreparData = nullptr;
    QComboBox *cbBits = nullptr;
    QTabWidget *tabWidget = nullptr;
    QLabel *labStatusBar = nullptr;

    // Run it before using a pointer above and before connecting slots by name, as the object names
    // are set here too.
    void setupUi(QMainWindow *window);
};

} // namespace TbxFrame
