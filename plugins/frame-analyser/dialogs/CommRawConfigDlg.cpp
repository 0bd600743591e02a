/*
 * Collects the layout of a raw file from the user and hands it to the agent. The constructor
 * builds the widgets, loads the last choices from the settings and then aligns the enabled fields
 * with the chosen mode. On OK the entries go into one RawFrameInfoS, which the agent checks; only
 * a set the agent accepts is written back to the settings. Combo positions double as stored values
 * and as table indexes, so item order matters throughout.
 */
#include "dialogs/CommRawConfigDlg.h"

#include "agent/TbxRAWAgent.h"
#include "dialogs/AnalyserSettings.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <iterator>
#include <limits>

namespace TbxFrame {

namespace {

const char *const GROUP = "RAW YUV Analyzer";
// Parallel tables: entry i of both makes preset i, and the settings keep the index. Widths alone
// don't tell presets apart, as 3 and 4 are 2592 x 1520 and 2592 x 1944. Add new sizes at the end,
// or stored indexes come to mean another size.
const int kPresetWidths[] = {1280, 1920, 2048, 2592, 2592, 3840};
const int kPresetHeights[] = {720, 1080, 1536, 1520, 1944, 2160};
// Indexed by the position in cbBits, so it must keep the order of the items added there: position
// 2, shown as 12bits, gives 12.
const unsigned kBits[] = {8, 10, 12, 16};

QString Read(const char *key, const char *fallback)
{
    return AnalyserSettings::Read(key, fallback);
}

void Write(const char *key, const QString &value)
{
    AnalyserSettings::Write(key, value);
}

// A stored choice among 0..last; 0 for a number below 0 or beyond int, as for one beyond the list.
// A text that is no number gives 0 too, its message added to errors.
int StoredChoice(const char *key, int last, QString &errors)
{
    qint64 index = 0;
    QString error;
    if (!AnalyserSettings::ReadWhole(key, "0", 0, last, index, error)) {
        AnalyserSettings::AppendError(errors, error);
        return 0;
    }
    // The bound is checked before the narrowing cast: 5000000000 gives 0 here, while a bare cast
    // would leave some unrelated int. A number past last is passed on, so callers must cope with
    // it.
    return index >= 0 && index <= std::numeric_limits<int>::max() ? int(index) : 0;
}

// Needs a combo that already has its items, as their count is the limit. With four items a stored
// 2 selects the third, while 7 or -1 selects the first.
void SelectStored(QComboBox *combo, const char *key, QString &errors)
{
    const int index = StoredChoice(key, combo->count() - 1, errors);
    combo->setCurrentIndex(index < combo->count() ? index : 0);
}

QLabel *Label(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

CommRawConfigDlg::CommRawConfigDlg(QWidget *parent)
    : QDialog(parent)
{
    SetupUi();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    LoadSettings();
    // Checking a radio button from code emits no clicked signal, so the fields' enabled state has
    // to be set once by hand after loading.
    UpdateControls();
}

CommRawConfigDlg::~CommRawConfigDlg() = default;

void CommRawConfigDlg::SetupUi()
{
    setObjectName(QStringLiteral("CommRawConfigDlg"));
    setWindowTitle(QStringLiteral("RAW Information Settings"));
    m_rbPresets = new QRadioButton(QStringLiteral("Presets"), this);
    m_rbPresets->setObjectName(QStringLiteral("rbPresets"));
    m_rbPresets->setChecked(true);
    m_cbPresets = new QComboBox(this);
    m_cbPresets->setObjectName(QStringLiteral("cbPresets"));
    for (size_t i = 0; i < std::size(kPresetWidths); ++i)
        m_cbPresets->addItem(QStringLiteral("%1 x %2").arg(kPresetWidths[i]).arg(kPresetHeights[i]));
    m_rbManual = new QRadioButton(QStringLiteral("Manual"), this);
    m_rbManual->setObjectName(QStringLiteral("rbManual"));
    m_edWidth = new QLineEdit(QStringLiteral("1280"), this);
    m_edWidth->setObjectName(QStringLiteral("edWidth"));
    m_edWidth->setEnabled(false);
    m_edHeight = new QLineEdit(QStringLiteral("720"), this);
    m_edHeight->setObjectName(QStringLiteral("edHeight"));
    m_edHeight->setEnabled(false);
    m_cbBayer = new QComboBox(this);
    m_cbBayer->setObjectName(QStringLiteral("cbBayer"));
    // The position goes to the agent as the bayer number, GRBG being 1, and is stored under
    // Pattern; reordering would change both.
    m_cbBayer->addItems({QStringLiteral("RGGB"), QStringLiteral("GRBG"), QStringLiteral("GBRG"), QStringLiteral("BGGR")});
    m_cbBits = new QComboBox(this);
    m_cbBits->setObjectName(QStringLiteral("cbBits"));
    m_cbBits->addItems({QStringLiteral("8bits"), QStringLiteral("10bits"), QStringLiteral("12bits"), QStringLiteral("16bits")});
    m_edOffset = new QLineEdit(QStringLiteral("0"), this);
    m_edOffset->setObjectName(QStringLiteral("edOffset"));
    m_checkBoxCompact = new QCheckBox(QStringLiteral("Compact"), this);
    m_checkBoxCompact->setObjectName(QStringLiteral("checkBoxCompact"));
    m_btnBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_btnBox->setObjectName(QStringLiteral("btnBox"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label(this, "label", "Please provide the information of this file:"), 0, 0, 1, 4);
    grid->addWidget(Label(this, "label_2", "Resolution:"), 1, 0);
    grid->addWidget(m_rbPresets, 1, 1);
    grid->addWidget(m_cbPresets, 1, 2, 1, 2);
    grid->addWidget(m_rbManual, 2, 1);
    grid->addWidget(Label(this, "label_3", "W:"), 3, 0);
    grid->addWidget(m_edWidth, 3, 1);
    grid->addWidget(Label(this, "label_4", "H:"), 3, 2);
    grid->addWidget(m_edHeight, 3, 3);
    grid->addWidget(Label(this, "label_6", "Bayer:"), 4, 0);
    grid->addWidget(m_cbBayer, 4, 1);
    grid->addWidget(Label(this, "label_5", "Bits:"), 4, 2);
    grid->addWidget(m_cbBits, 4, 3);
    grid->addWidget(Label(this, "label_7", "Offset:"), 5, 0);
    grid->addWidget(m_edOffset, 5, 1);
    grid->addWidget(m_checkBoxCompact, 5, 2, 1, 2);
    grid->addWidget(m_btnBox, 6, 0, 1, 4);

    // OK accepts the dialog first; the name-connected slot then checks and stores.
    connect(m_btnBox, SIGNAL(accepted()), this, SLOT(accept()));
    connect(m_btnBox, SIGNAL(rejected()), this, SLOT(reject()));
    // Ties rbPresets, rbManual and btnBox to their on_ slots by object name, so the names must be
    // set before this, and a renamed widget loses its slot.
    QMetaObject::connectSlotsByName(this);
}

void CommRawConfigDlg::LoadSettings()
{
    QString errors;
    // Any choice other than 0 counts as manual, so a stored 5 opens as manual just as 1 does; -1
    // falls back to presets.
    const bool manual = StoredChoice("ResoMode", 1, errors) != 0;
    (manual ? m_rbManual : m_rbPresets)->setChecked(true);
    SelectStored(m_cbPresets, "Resolution", errors);
    SelectStored(m_cbBayer, "Pattern", errors);
    SelectStored(m_cbBits, "CommDepth", errors);
    // Typed fields are shown as stored, numeric or not; OK checks them, the sizes only in manual
    // mode.
    m_edOffset->setText(Read("Offset", "0"));
    m_edWidth->setText(Read("ManualWidth", "1280"));
    m_edHeight->setText(Read("ManualHeight", "720"));
    m_checkBoxCompact->setChecked(StoredChoice("Compact", 1, errors) != 0);
    // Choices stored as no numbers open with their first items, named before the dialog shows.
    if (!errors.isEmpty())
        TbxMessageBox::Information(QStringLiteral("Error"), errors, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void CommRawConfigDlg::UpdateControls()
{
    const bool presets = m_rbPresets->isChecked();
    m_cbPresets->setEnabled(presets);
    m_edWidth->setEnabled(!presets);
    m_edHeight->setEnabled(!presets);
}

void CommRawConfigDlg::on_rbPresets_clicked() { UpdateControls(); }

void CommRawConfigDlg::on_rbManual_clicked() { UpdateControls(); }

// Accepts whatever fits an int; limits on the size are left to the agent's own check. On failure
// it shows the message itself, so callers just return.
bool CommRawConfigDlg::ReadField(const QLineEdit *edit, const char *name, int &value)
{
    QString error;
    if (TbxFiniteNumber::ReadIntIn(edit->text(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                   TbxFiniteNumber::Field(QString::fromLatin1(name)), value, error))
        return true;
    // A size that is no number is out of the range the agent takes: its text, then what was typed.
    const bool side = qstrcmp(name, "offset") != 0;
    const QString text =
        side ? QStringLiteral("The %1 of the image is out of range (120 ~ 8192).\n%2").arg(QLatin1String(name), error) : error;
    TbxMessageBox::Information(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
    return false;
}

void CommRawConfigDlg::on_btnBox_accepted()
{
    RawFrameInfoS info;
    if (m_rbPresets->isChecked()) {
        // The index stays within the tables, since the combo has one item per entry and
        // SelectStored always leaves one selected.
        const int preset = m_cbPresets->currentIndex();
        info.width = kPresetWidths[preset];
        info.height = kPresetHeights[preset];
    } else if (!ReadField(m_edWidth, "width", info.width) || !ReadField(m_edHeight, "height", info.height)) {
        return;
    }
    info.bits = kBits[m_cbBits->currentIndex()];
    info.bayer = unsigned(m_cbBayer->currentIndex());
    if (!ReadField(m_edOffset, "offset", info.offset))
        return;
    info.compact = m_checkBoxCompact->isChecked();
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    if (!agent->SetRawInfo(info)) {
        TbxMessageBox::Information(QStringLiteral("Error"), agent->GetLastError(), QMessageBox::Ok,
                                   QMessageBox::NoButton, this);
        return;
    }
    StoreSettings(info.width, info.height);
}

// Called once the agent has taken the values. In preset mode the preset's size is stored as the
// manual one too: choosing preset 1 writes 1920 and 1080, which the W and H fields show at the
// next opening.
void CommRawConfigDlg::StoreSettings(int width, int height)
{
    Write("ResoMode", m_rbPresets->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    Write("Resolution", QStringLiteral("%1").arg(m_cbPresets->currentIndex()));
    Write("Offset", m_edOffset->text());
    Write("CommDepth", QStringLiteral("%1").arg(m_cbBits->currentIndex()));
    Write("Pattern", QStringLiteral("%1").arg(m_cbBayer->currentIndex()));
    Write("ManualWidth", QStringLiteral("%1").arg(width));
    Write("ManualHeight", QStringLiteral("%1").arg(height));
    Write("Compact", m_checkBoxCompact->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace TbxFrame
