#pragma once

#include <QImage>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TbxCalibRaw;
class XriteViewer;

// The chromatic aberration page ("CAC" tab): takes the first checked RAW, shows its preview
// with the variance map drawn over it (on the pool), edits the mode, preset parameters,
// threshold, centre offsets and iteration count, runs the calibration, shows the fitted
// parameters and the corrected image, and writes the result to the board.
class CACCalibWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CACCalibWidget(QWidget *parent = nullptr);
    ~CACCalibWidget() override;

    void EnableControls(bool enable, bool onlyGetRaw);
    void RemoveRaw(TbxCalibRaw *raw);
    void RefreshParams();
    void RefreshControlState(bool enable);
    void ShowInputImage();
    const QImage &GetInputImage() const { return m_inputImage; }
    // The ticket of the overlay the page waits for; 0 for none.
    int PendingOverlay() const { return m_overlayTicket; }

protected slots:
    void OnClickImportRaw();
    void OnClickCalibrate();
    void OnClickApply();
    void OnKillFocusRedA();
    void OnKillFocusRedB();
    void OnKillFocusRedC();
    void OnKillFocusBlueA();
    void OnKillFocusBlueB();
    void OnKillFocusBlueC();
    void OnKillfocusEditVarmapthd();
    void OnKillFocusHorz();
    void OnKillFocusOffsetVert();
    void OnKillFocusIteTimes();
    void OnSelchangeComboCacMode(int sel);
    void OnCalibFinished(bool state);
    void OnCommunicationFinish();
    void OnRefreshAllDisplay();
    void OnVarianceMapFinished(int ticket, bool ok, const QImage &image);

private:
    void BuildForm();
    void ConnectSignals();
    void SetPresetEditsEnabled(bool enable);
    void KillFocusParam(QLineEdit *edit, int colour, int index);
    // The field's number into value; false after a warning naming the field when it shows none.
    bool Value(QLineEdit *edit, const QString &name, qint32 &value);
    QString ResultText() const;

    QImage m_inputImage;
    bool m_iterationEditable = true;
    bool m_applyEnabled = false;
    int m_overlayTicket = 0;

    QPushButton *m_getRaw = nullptr;
    QLineEdit *m_params[2][3] = {};
    QComboBox *m_mode = nullptr;
    QLineEdit *m_varMapThd = nullptr;
    QLineEdit *m_horz = nullptr;
    QLineEdit *m_vert = nullptr;
    QLineEdit *m_iterTime = nullptr;
    QPushButton *m_calib = nullptr;
    QTextEdit *m_text = nullptr;
    QPushButton *m_apply = nullptr;
    QTabWidget *m_tabs = nullptr;
    XriteViewer *m_inputView = nullptr;
    XriteViewer *m_outputView = nullptr;
};
