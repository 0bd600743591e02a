#include "dialogs/ISPBlackLevelSetDlg.h"

#include "ui_ISPBlackLevelSetDlg.h"

#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"

namespace {

constexpr int kChannels = 4;

} // namespace

ISPBlackLevelSetDlg::ISPBlackLevelSetDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ISPBlackLevelSetDlg>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const TbxCalibManager *manager = TbxCalibManager::GetInstance();
    for (int channel = 0; channel < kChannels; ++channel)
        Field(channel)->setText(QString::number(manager->GetBlackLevel(channel)));
}

ISPBlackLevelSetDlg::~ISPBlackLevelSetDlg() = default;

QLineEdit *ISPBlackLevelSetDlg::Field(int channel) const
{
    QLineEdit *const fields[kChannels] = {m_ui->edR, m_ui->edGR, m_ui->edGB, m_ui->edB};
    return fields[channel];
}

void ISPBlackLevelSetDlg::OnREditFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edR, 0, MaxLevel);
}

void ISPBlackLevelSetDlg::OnGREditFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edGR, 0, MaxLevel);
}

void ISPBlackLevelSetDlg::OnGBEditFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edGB, 0, MaxLevel);
}

void ISPBlackLevelSetDlg::OnBEditFinished()
{
    TbxCalibNumberField::Normalise(m_ui->edB, 0, MaxLevel);
}

void ISPBlackLevelSetDlg::OnOK()
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    for (int channel = 0; channel < kChannels; ++channel)
        manager->SetBlackLevel(channel, static_cast<qint32>(TbxCalibNumberField::ReadUnsigned(Field(channel)->text())));
    accept();
}
