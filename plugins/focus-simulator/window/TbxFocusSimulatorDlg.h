#pragma once

#include <QMainWindow>

class QLabel;
class QProgressBar;
class QTabWidget;
class TbxAFFIRDlg;
class TbxAFIIRDlg;

// The AF filter simulator's window: the horizontal and vertical filter pages as tabs, a status
// text and a busy indicator while a response is calculated.
class TbxFocusSimulatorDlg : public QMainWindow
{
    Q_OBJECT

public:
    explicit TbxFocusSimulatorDlg(QWidget *parent = nullptr);
    ~TbxFocusSimulatorDlg() override;

    // Creates both pages, adds them as tabs and shows the idle status.
    void InitDialog();
    // Busy shows the text and the progress bar; idle shows "Ready" and hides the bar.
    void SetStatus(bool busy, const QString &text);

    TbxAFIIRDlg *HorizontalPage() const { return m_horizontal; }
    TbxAFFIRDlg *VerticalPage() const { return m_vertical; }

public slots:
    void OnCalcResStart();
    void OnCalcHorResFinish(bool ret);
    void OnCalcVerResFinish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetupUi();
    void InitConnections();
    void EnablePages(bool enable);

    TbxAFIIRDlg *m_horizontal = nullptr;
    TbxAFFIRDlg *m_vertical = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QTabWidget *m_tabs = nullptr;
};
