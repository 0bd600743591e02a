#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class ISPBlackLevelSetDlg;
}

// Shows and edits the RAW manager's four black levels (R, Gr, Gb, B; 0 .. 4095). OK
// stores the four fields; Cancel keeps the manager's values.
class ISPBlackLevelSetDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr quint32 MaxLevel = 4095;

    explicit ISPBlackLevelSetDlg(QWidget *parent = nullptr);
    ~ISPBlackLevelSetDlg() override;

public slots:
    void OnREditFinished();
    void OnGREditFinished();
    void OnGBEditFinished();
    void OnBEditFinished();
    void OnOK();

private:
    // The fields in channel order R, Gr, Gb, B.
    QLineEdit *Field(int channel) const;

    std::unique_ptr<Ui::ISPBlackLevelSetDlg> m_ui;
};
