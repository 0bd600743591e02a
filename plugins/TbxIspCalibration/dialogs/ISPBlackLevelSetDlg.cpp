/*
 * Loads the manager's four black levels into line edits and writes them back on OK. Field ties
 * channel numbers 0 to 3 to the edits, so the constructor and OnOK can loop over channels. The
 * four edit-finished slots tidy one field at a time, while OnOK reads all the fields again for
 * itself before it stores.
 */
#include "dialogs/ISPBlackLevelSetDlg.h"

#include "ui_ISPBlackLevelSetDlg.h"

#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"

#include <limits>

namespace {

constexpr int kChannels = 4;

} // namespace

ISPBlackLevelSetDlg::ISPBlackLevelSetDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ISPBlackLevelSetDlg>())
{
    m_ui->setupUi(this);
    // Takes away the "?" button that Qt can put in a dialog's title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const TbxCalibManager *manager = TbxCalibManager::GetInstance();
    for (int channel = 0; channel < kChannels; ++channel)
        Field(channel)->setText(QString::number(manager->GetBlackLevel(channel)));
}

ISPBlackLevelSetDlg::~ISPBlackLevelSetDlg() = default;

// channel must be 0 to 3, as the index is not checked. The order has to match kNames in OnOK and
// the manager's channel numbers.
QLineEdit *ISPBlackLevelSetDlg::Field(int channel) const
{
    QLineEdit *const fields[kChannels] = {m_ui->edR, m_ui->edGR, m_ui->edGB, m_ui->edB};
    return fields[channel];
}

void ISPBlackLevelSetDlg::OnREditFinished()
{
    // A number above the range is pulled in, so 5000 is shown as 4095.
    TbxCalibNumberField::Normalise(m_ui->edR, QStringLiteral("R"), 0, MaxLevel, this);
}

void ISPBlackLevelSetDlg::OnGREditFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edGR, QStringLiteral("GR"), 0, MaxLevel, this);
}

void ISPBlackLevelSetDlg::OnGBEditFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edGB, QStringLiteral("GB"), 0, MaxLevel, this);
}

void ISPBlackLevelSetDlg::OnBEditFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edB, QStringLiteral("B"), 0, MaxLevel, this);
}

void ISPBlackLevelSetDlg::OnOK()
{
    // Every level is read before any is stored: a field that is no number stores nothing.
    static const char *const kNames[kChannels] = {"R", "GR", "GB", "B"};
    quint32 levels[kChannels] = {};
    for (int channel = 0; channel < kChannels; ++channel) {
        // The upper bound is the largest qint32, so the cast in the store loop cannot change a
        // value.
        if (!TbxCalibNumberField::ReadUnsigned(Field(channel), QLatin1String(kNames[channel]), 0,
                                               std::numeric_limits<qint32>::max(), levels[channel], this))
            return;
    }
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    for (int channel = 0; channel < kChannels; ++channel)
        manager->SetBlackLevel(channel, static_cast<qint32>(levels[channel]));
    accept();
}
