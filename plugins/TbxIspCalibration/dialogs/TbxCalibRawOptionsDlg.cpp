/*
 * Fills the dialog from the manager's m_rawOptions and writes the choices back on OK. Combo box
 * indices are stored as they are, except for the IR pattern, which is shifted by one to make room
 * for "No IR". While an IR pattern is chosen the Bayer box is disabled, and OnOK takes the Bayer
 * value from a table. All checks in OnOK come before the first write, so a refused entry leaves
 * the options unchanged and the dialog open.
 */
#include "dialogs/TbxCalibRawOptionsDlg.h"

#include "ui_TbxCalibRawOptionsDlg.h"

#include "common/TbxCalibConstants.h"
#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"

#include "util/TbxMessageBox.h"

#include <limits>

namespace {

// The position in this array is what options.bits holds: 0 for 10 bits, 1 for 12 and 2 for 16.
// Reordering the texts would change the meaning of stored options.
const char *const kBitTexts[] = {"10 bits", "12 bits", "16 bits"};

} // namespace

TbxCalibRawOptionsDlg::TbxCalibRawOptionsDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TbxCalibRawOptionsDlg>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    for (const char *text : kBitTexts)
        m_ui->cbBits->addItem(QString::fromLatin1(text));
    for (const QString &name : BayerPatternNames)
        m_ui->cbBayer->addItem(name);
    m_ui->cbIR->addItem(QStringLiteral("No IR"));
    for (const QString &name : RgbIrPatternNames)
        m_ui->cbIR->addItem(name);

    connect(m_ui->btnOK, SIGNAL(clicked()), this, SLOT(OnOK()));
    connect(m_ui->btnCancel, SIGNAL(clicked()), this, SLOT(OnCancel()));

    const RAW_OPTIONS_S &options = TbxCalibManager::GetInstance()->m_rawOptions;
    m_ui->cbBayer->setCurrentIndex(options.bayer);
    m_ui->cbBits->setCurrentIndex(options.bits);
    // Entry 0 is "No IR", so the stored -1 selects entry 0 and pattern 0 selects entry 1. OnOK
    // subtracts the 1 again.
    m_ui->cbIR->setCurrentIndex(options.irPattern + 1);
    m_ui->edHeight->setText(QString::number(options.height));
    m_ui->edWidth->setText(QString::number(options.width));

    // These connections follow the initial values, so filling the widgets does not run the slots.
    // That is why the Bayer box's enabled state is set by hand below.
    connect(m_ui->edWidth, SIGNAL(editingFinished()), this, SLOT(OnWidhtFinished()));
    connect(m_ui->edHeight, SIGNAL(editingFinished()), this, SLOT(OnHeightFinished()));
    connect(m_ui->cbIR, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeIRPatternSel(int)));
    m_ui->cbBayer->setEnabled(options.irPattern == -1);
}

TbxCalibRawOptionsDlg::~TbxCalibRawOptionsDlg() = default;

void TbxCalibRawOptionsDlg::OnOK()
{
    quint32 width = 0;
    quint32 height = 0;
    const quint32 most = std::numeric_limits<quint32>::max();
    if (!TbxCalibNumberField::ReadUnsigned(m_ui->edWidth, QStringLiteral("Width"), 0, most, width, this)
        || !TbxCalibNumberField::ReadUnsigned(m_ui->edHeight, QStringLiteral("Height"), 0, most, height, this))
        return;
    // Normalise clamps a size but does not make it even: 1921 leaves a remainder of 1 and is
    // refused here.
    if (width % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("The width must be a multiple of 2."));
        return;
    }
    if (height % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("The height must be a multiple of 2."));
        return;
    }
    RAW_OPTIONS_S &options = TbxCalibManager::GetInstance()->m_rawOptions;
    options.bayer = m_ui->cbBayer->currentIndex();
    options.bits = m_ui->cbBits->currentIndex();
    options.height = height;
    options.width = width;
    options.irPattern = m_ui->cbIR->currentIndex() - 1;
    options.set = true;
    // An IR pattern fixes the Bayer arrangement, so the index stored above from the disabled box
    // is replaced. The range test keeps -1, which means no IR, from indexing the table.
    if (options.irPattern >= 0 && options.irPattern < RgbIrPatternCount)
        options.bayer = RgbIrPatternBayer[options.irPattern];
    accept();
}

void TbxCalibRawOptionsDlg::OnCancel()
{
    reject();
}

void TbxCalibRawOptionsDlg::OnWidhtFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edWidth, QStringLiteral("Width"), TbxCalibRawFormat::MinFrameSide,
                                   TbxCalibRawFormat::MaxFrameSide, this);
}

void TbxCalibRawOptionsDlg::OnHeightFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edHeight, QStringLiteral("Height"), TbxCalibRawFormat::MinFrameSide,
                                   TbxCalibRawFormat::MaxFrameSide, this);
}

void TbxCalibRawOptionsDlg::OnChangeIRPatternSel(int index)
{
    // Index 0 is "No IR", the one case in which the user chooses the Bayer arrangement.
    m_ui->cbBayer->setEnabled(index == 0);
}
