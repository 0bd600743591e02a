/*
 * Asks for a light source radius in a modal dialog. Finishing an edit stores the number ClampEdit
 * returns in m_radius, and GetRadius reads that field, not the text.
 */
#include "dialogs/ELSRadiusDlg.h"

#include "dialogs/Tbx3ALightSourceEdit.h"


#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace TUNEBENCH {

ELSRadiusDlg::ELSRadiusDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Form>())
{
    setObjectName(QStringLiteral("ELSRadiusDlg"));
    setWindowTitle(QStringLiteral("Set Light Source"));
    resize(189, 99);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);
    auto *grid = new QGridLayout(this);
    m_ui->label = new QLabel(QStringLiteral("Radius:"), this);
    m_ui->label->setObjectName(QStringLiteral("label"));
    m_ui->ledRadius = new QLineEdit(QStringLiteral("0"), this);
    m_ui->ledRadius->setObjectName(QStringLiteral("ledRadius"));
    // Admits whole numbers of the int range, negative ones included; the upper limit is applied in
    // OnRadiusEdited. Empty text is not acceptable input, so editingFinished is not emitted for it
    // and m_radius stays.
    m_ui->ledRadius->setValidator(new QIntValidator(m_ui->ledRadius));
    m_ui->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_ui->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_ui->label, 0, 0);
    grid->addWidget(m_ui->ledRadius, 0, 1);
    grid->addWidget(m_ui->buttonBox, 1, 0, 1, 2);
    connect(m_ui->buttonBox, SIGNAL(accepted()), this, SLOT(accept()));
    connect(m_ui->buttonBox, SIGNAL(rejected()), this, SLOT(reject()));
    // Return in the edit emits this signal before the dialog handles the key, so m_radius is
    // current when the dialog is accepted.
    connect(m_ui->ledRadius, SIGNAL(editingFinished()), this, SLOT(OnRadiusEdited()));
}

ELSRadiusDlg::~ELSRadiusDlg() = default;

bool ELSRadiusDlg::Run() { return RunModal(this); }

int ELSRadiusDlg::GetRadius() const { return m_radius; }

void ELSRadiusDlg::OnRadiusEdited()
{
    m_radius = ClampEdit(m_ui->ledRadius, LIGHT_RADIUS_MAX, m_radius, QStringLiteral("Radius"));
}

} // namespace TUNEBENCH
