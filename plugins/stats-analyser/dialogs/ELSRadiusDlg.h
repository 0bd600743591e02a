#pragma once

#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace TUNEBENCH {

// Asks for the radius of a light source built from the selected AWB zone (0 to 255).
class ELSRadiusDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ELSRadiusDlg(QWidget *parent = nullptr);
    ~ELSRadiusDlg() override;

    // Runs the dialog modally through the dialog seam; true when it was accepted.
    bool Run();
    // The radius last taken from the edit (0 at first).
    int GetRadius() const;

private slots:
    void OnRadiusEdited();

private:
    struct Form {
        QLabel *label = nullptr;
        QLineEdit *ledRadius = nullptr;
        QDialogButtonBox *buttonBox = nullptr;
    };
    std::unique_ptr<Form> m_ui;
    int m_radius = 0;
};

} // namespace TUNEBENCH
