/*
 * Judges whether the noise data held by the noise manager supports a chosen ISO range, and shows a
 * level and advice for it. A change of bin or mode writes default ISO bounds to the fields and the
 * manager, caps the maximum at what the data allows, and scores the result; an edited bound goes
 * to the manager and is scored at once. The bounds and the bin live in the manager singleton.
 * UpdateSuggestion has to run before Judge, since it sets the bounds and the reference score that
 * Judge uses.
 */
#include "sensor/NRCalibResultCheckDlg.h"

#include "dialogs/TbxCalibNumberField.h"
#include "sensor/NRCalibManager.h"
#include "sensor/NrUnitData.h"
#include "shading/ShadingPages.h"

#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

using ShadingPages::Named;

namespace {

const QString MaxIsoName = QStringLiteral("The max ISO");

// Both bounds belong to the range. kModeRanges is indexed by the dialog's Mode, so its order has
// to follow ModeLinear = 0 and ModeWdr = 1.
struct IsoRange
{
    qint32 min;
    qint32 max;
};
// The default ranges of the modes.
const IsoRange kModeRanges[2] = {{6400, 200000}, {800, 50000}};

NRCalibManager *Manager()
{
    return NRCalibManager::GetInstance();
}

QString CodeName()
{
    return TbxDebugManager::getInstance()->GetDeviceCodeName();
}

QLabel *FixedLabel(QWidget *parent, const char *name, const char *text, int width)
{
    auto *label = Named(new QLabel(QString::fromLatin1(text), parent), name);
    label->setFixedSize(width, 25);
    return label;
}

} // namespace

// InitControls fills the combo boxes before InitConnections, so its index changes reach no slot.
// Otherwise OnBinIndexChanged would replace the manager's ISO bounds with the mode defaults while
// the dialog is being built.
NRCalibResultCheckDlg::NRCalibResultCheckDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    BuildForm();
    InitControls();
    InitConnections();
}

NRCalibResultCheckDlg::~NRCalibResultCheckDlg() = default;

void NRCalibResultCheckDlg::BuildForm()
{
    setObjectName(QStringLiteral("NRCalibResultCheckDlg"));
    setWindowTitle(QStringLiteral("HNR Result Judge"));
    resize(435, 343);
    auto *grid = Named(new QGridLayout(this), "gridLayout");
    grid->addWidget(FixedLabel(this, "label", "Result From:", 81), 0, 0);
    m_from = Named(new QComboBox(this), "cbFrom");
    m_from->setFixedSize(121, 25);
    m_from->addItems({QStringLiteral("CALIB"), QStringLiteral("IMPORT_FILE")});
    grid->addWidget(m_from, 0, 1);
    grid->addItem(new QSpacerItem(79, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    m_browse = Named(new QPushButton(QStringLiteral("Browse"), this), "btnBrowse");
    m_browse->setFixedSize(121, 25);
    // Without focus of its own, the button does not take it from an ISO field, so the click itself
    // raises no editingFinished and no extra Judge.
    m_browse->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_browse, 0, 3);
    grid->addWidget(FixedLabel(this, "label_2", "File Path:", 81), 1, 0);
    m_filePath = Named(new QLineEdit(this), "edFilePath");
    m_filePath->setMinimumSize(331, 25);
    m_filePath->setMaximumSize(336, 25);
    m_filePath->setReadOnly(true);
    grid->addWidget(m_filePath, 1, 1, 1, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("Bin Name:"), this), "label_5"), 2, 0);
    m_binName = Named(new QComboBox(this), "cbBinName");
    grid->addWidget(m_binName, 2, 1, 1, 2);
    grid->addWidget(Named(new QLabel(QStringLiteral("Mode:"), this), "label_7"), 3, 0);
    m_mode = Named(new QComboBox(this), "cbMode");
    m_mode->addItems({QStringLiteral("LINEAR_MODE"), QStringLiteral("WDR_MODE")});
    grid->addWidget(m_mode, 3, 1);
    grid->addWidget(FixedLabel(this, "label_3", "Min ISO:", 81), 4, 0);
    m_minIso = Named(new QLineEdit(this), "edMinIso");
    m_minIso->setFixedSize(121, 25);
    grid->addWidget(m_minIso, 4, 1);
    QLabel *maxLabel = FixedLabel(this, "label_6", "Max ISO:", 71);
    maxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(maxLabel, 4, 2);
    m_maxIso = Named(new QLineEdit(this), "edMaxIso");
    m_maxIso->setFixedSize(121, 25);
    grid->addWidget(m_maxIso, 4, 3);
    grid->addWidget(FixedLabel(this, "label_4", "Level:", 81), 5, 0);
    m_level = Named(new QLineEdit(this), "edLevel");
    m_level->setMinimumSize(331, 25);
    m_level->setMaximumSize(336, 25);
    m_level->setAlignment(Qt::AlignCenter);
    m_level->setReadOnly(true);
    grid->addWidget(m_level, 5, 1, 1, 3);
    m_limit = Named(new QLabel(this), "labLimit");
    m_limit->setMinimumWidth(80);
    m_limit->setFixedHeight(25);
    grid->addWidget(m_limit, 6, 0, 1, 4);
    m_suggest = Named(new QLabel(QStringLiteral("Suggest:"), this), "labSuggest");
    m_suggest->setFixedSize(421, 25);
    m_suggest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_suggest, 7, 0, 1, 4);
    m_suggestContent = Named(new QLabel(this), "labSuggestContent");
    m_suggestContent->setFixedSize(421, 71);
    m_suggestContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_suggestContent, 8, 0, 1, 4);
}

void NRCalibResultCheckDlg::InitControls()
{
    const NRCalibManager *manager = Manager();
    m_binName->addItems(NrUnitData::BinFileNames(CodeName()));
    m_level->clear();
    m_maxIso->setText(QString::number(manager->GetIsoMax()));
    m_minIso->setText(QString::number(manager->GetIsoMin()));
    // A bin index beyond the chip's list selects nothing.
    m_binName->setCurrentIndex(manager->GetBinIndex() < m_binName->count() ? manager->GetBinIndex() : -1);
    m_suggestContent->setWordWrap(true);
    m_suggestContent->setScaledContents(true);
}

void NRCalibResultCheckDlg::InitConnections()
{
    connect(m_binName, SIGNAL(currentIndexChanged(int)), this, SLOT(OnBinIndexChanged(int)));
    connect(m_mode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnModeIndexChanged(int)));
    connect(m_from, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbFromCurrentIndexChanged(int)));
    connect(m_browse, SIGNAL(clicked()), this, SLOT(OnBtnBrowseClicked()));
    connect(m_minIso, SIGNAL(editingFinished()), this, SLOT(OnEdMinIsoEditingFinished()));
    connect(m_maxIso, SIGNAL(editingFinished()), this, SLOT(OnEdMaxIsoEditingFinished()));
}

bool NRCalibResultCheckDlg::Value(QLineEdit *edit, const QString &name, qint32 &value)
{
    if (TbxCalibNumberField::TakeInt(edit, name, value, this))
        return true;
    // m_minIso gets the minimum back and any other field the maximum, so only the two ISO fields
    // may be passed in.
    edit->setText(QString::number(edit == m_minIso ? Manager()->GetIsoMin() : Manager()->GetIsoMax()));
    return false;
}

// A bin with the snap range overrides the mode, and a mode other than ModeWdr, such as -1, takes
// the linear range. Linear puts 6400 and 200000 into the fields, the manager's bounds and its
// suggested bounds. setText raises no editingFinished, so the manager has to be set here as well.
void NRCalibResultCheckDlg::SetIsoRangeByMode(int mode, int bin)
{
    IsoRange range = kModeRanges[mode == ModeWdr ? ModeWdr : ModeLinear];
    if (NrUnitData::UsesSnapIsoRange(bin, CodeName()))
        range = {NrUnitData::SnapIsoMin, NrUnitData::SnapIsoMax};
    m_maxIso->setText(QString::number(range.max));
    m_minIso->setText(QString::number(range.min));
    NRCalibManager *manager = Manager();
    manager->SetIsoMax(range.max);
    manager->SetIsoMin(range.min);
    manager->SetSuggestIsoMax(range.max);
    manager->SetSuggestIsoMin(range.min);
}

// Caps the maximum ISO at the highest the noise data supports: a typed 200000 with a limit of
// 51200 becomes 51200, while a typed 25600 stays. The label shows the limit itself in both cases.
// Without data, or with a limit of 0 or less, the label stays empty and the bounds and m_refScore
// are left as they were.
void NRCalibResultCheckDlg::UpdateSuggestion(int source)
{
    m_limit->clear();
    NRCalibManager *manager = Manager();
    if (!(source == SourceCalib ? manager->HasResult() : manager->IsNrDataLoaded()))
        return;
    const qint32 limit = manager->GetMaxRangeIso();
    if (limit <= 0)
        return;
    qint32 typed = 0;
    if (!Value(m_maxIso, MaxIsoName, typed))
        return;
    const qint32 maximum = typed < limit ? typed : limit;
    m_maxIso->setText(QString::number(maximum));
    manager->SetIsoMax(maximum);
    manager->SetSuggestIsoMax(maximum);
    m_limit->setText(QStringLiteral("HNR Max ISO Suggested Value: %1").arg(limit));
    m_refScore = manager->CalcSuggestScore();
}

void NRCalibResultCheckDlg::ShowLevel(float score)
{
    // The rating indexes both tables, so names and messages have to stay in the same order.
    const NrUnitData::NrRating rating = NrUnitData::RatingOf(double(score));
    m_level->setText(NrUnitData::NrResultRatingNames[rating]);
    m_suggestContent->setText(NrUnitData::NrResultRatingMessages[rating]);
}

// Clears the old verdict first, so that a source without data shows none beside the error message.
// A source other than SourceCalib is judged as imported data.
void NRCalibResultCheckDlg::Judge(int source)
{
    m_level->clear();
    m_suggestContent->clear();
    NRCalibManager *manager = Manager();
    if (source != SourceCalib) {
        if (!manager->IsNrDataLoaded()) {
            ShadingPages::Fail(QStringLiteral("The judge result is not ready, please import the NR head file first"));
            return;
        }
        float score = manager->CalcScore();
        // Inside the suggested range, imported data scores no lower than m_refScore. With 800 to
        // 50000 suggested, a range of 1600 to 25600 with score 0.4 and reference 0.7 gets 0.7; a
        // maximum of 60000 would leave it at 0.4.
        if (manager->GetIsoMin() >= manager->GetSuggestIsoMin() && manager->GetIsoMax() <= manager->GetSuggestIsoMax())
            score = std::max(score, m_refScore);
        ShowLevel(score);
        return;
    }
    if (!manager->HasResult()) {
        ShadingPages::Fail(QStringLiteral("The judge result is not ready, please Calib the NR first"));
        return;
    }
    // Only a calibrated manager scores again here; otherwise the score it already holds is shown.
    if (manager->IsCalibrated())
        manager->UpdateScore();
    ShowLevel(manager->GetScore());
}

// The range has to be set before the suggestion, because UpdateSuggestion reads the maximum field
// that SetIsoRangeByMode writes. The verdict comes last, when bounds and reference score are
// settled.
void NRCalibResultCheckDlg::OnBinIndexChanged(int index)
{
    Manager()->SetBinIndex(index);
    SetIsoRangeByMode(m_mode->currentIndex(), index);
    UpdateSuggestion(m_from->currentIndex());
    Judge(m_from->currentIndex());
}

void NRCalibResultCheckDlg::OnModeIndexChanged(int index)
{
    SetIsoRangeByMode(index, m_binName->currentIndex());
    UpdateSuggestion(m_from->currentIndex());
    Judge(m_from->currentIndex());
}

void NRCalibResultCheckDlg::OnCbFromCurrentIndexChanged(int index)
{
    Judge(index);
}

// editingFinished also comes when the field merely loses focus, so the verdict is formed again
// even for an unchanged number. An unreadable entry leaves the manager's bound and the verdict
// untouched.
void NRCalibResultCheckDlg::OnEdMinIsoEditingFinished()
{
    qint32 iso = 0;
    if (!Value(m_minIso, QStringLiteral("The min ISO"), iso))
        return;
    Manager()->SetIsoMin(iso);
    Judge(m_from->currentIndex());
}

void NRCalibResultCheckDlg::OnEdMaxIsoEditingFinished()
{
    qint32 iso = 0;
    if (!Value(m_maxIso, MaxIsoName, iso))
        return;
    Manager()->SetIsoMax(iso);
    Judge(m_from->currentIndex());
}

// Loads the header into the manager whatever source is selected; suggestion and verdict follow
// only while IMPORT_FILE is chosen. The path is shown last, so after a failed read the field keeps
// its previous text.
void NRCalibResultCheckDlg::OnBtnBrowseClicked()
{
    QString path;
    if (QFileDialogEx::CallOpen(QStringLiteral(".h"), QStringLiteral("C/C++ Header Files (*.h)|*.h|All files (*.*)|*.*||"),
                                path, QFileDialog::ExistingFile) != 1 ||
        path.isEmpty())
        return;
    NRCalibManager *manager = Manager();
    if (!manager->ReadNrDataFile(path)) {
        ShadingPages::Fail(manager->GetLastError());
        return;
    }
    if (m_from->currentIndex() == SourceImportFile) {
        UpdateSuggestion(SourceImportFile);
        Judge(SourceImportFile);
    }
    m_filePath->setText(path);
}
