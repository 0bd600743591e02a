#pragma once

#include <QDialog>
#include <QModelIndex>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class TbxRegItem;

namespace TUNEBENCH {

// Edits the four extra light sources of the AWB algorithm, value by value, in the register model.
// The caller writes the group to the board when the dialog is accepted; Cancel puts back the
// values the items had when the dialog was initialised.
class ExtraLightSourceDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ExtraLightSourceDlg(QWidget *parent = nullptr);
    ~ExtraLightSourceDlg() override;

    void Init();
    void LoadSource();
    void UpdateEditState();
    // Runs the dialog modally through the dialog seam; true when it was accepted.
    bool Run();

private slots:
    void OnCheckStatusIdle();
    void OnCheckStatusAdd();
    void OnCheckStatusDelete();
    void OnKillFocusRGain();
    void OnKillFocusBGain();
    void OnKillFocusRadius();
    void OnChangeSource(const QModelIndex &index);
    void OnClickOK();
    void OnClickCancel();
    void RestoreSnapshot();

private:
    static constexpr int SOURCES = 4;

    void SetupUi();
    int CurrentSource() const;
    void SetStatus(int status);
    void TakeSnapshot();

    int m_rGain = 0;
    int m_bGain = 0;
    int m_radius = 0;

    QListView *m_listSources = nullptr;
    QGroupBox *m_groupBox = nullptr;
    QRadioButton *m_radioIdle = nullptr;
    QRadioButton *m_radioAdd = nullptr;
    QRadioButton *m_radioDelete = nullptr;
    QLineEdit *m_edRGain = nullptr;
    QLineEdit *m_edBGain = nullptr;
    QLineEdit *m_edRadius = nullptr;
    QPushButton *m_pbtOK = nullptr;
    QPushButton *m_pbtCancel = nullptr;

    // The light-source items and their values when the dialog was initialised.
    struct Saved {
        TbxRegItem *item = nullptr;
        double value = 0.0;
    };
    Saved m_snapshot[SOURCES][4];
};

} // namespace TUNEBENCH
