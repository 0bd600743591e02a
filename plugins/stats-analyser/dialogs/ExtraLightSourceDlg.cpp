/*
 * Shows the values of the chosen light source and writes each finished edit or radio click
 * straight into the register model, so there is no separate apply step. Init has to run before
 * Run, because it fills the list and takes the snapshot that undoing relies on. Choosing a list
 * row goes through LoadSource, which refills the edits and the member copies; the edit slots then
 * clamp, store and pass on one value at a time. OK merely accepts and leaves the model as edited,
 * while any reject ends in RestoreSnapshot.
 */
#include "dialogs/ExtraLightSourceDlg.h"

#include "dialogs/Tbx3ALightSourceEdit.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxRegItem.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace TUNEBENCH {

namespace {

// Five characters leave room for input beyond the limits, such as 99999 or -9999, which ClampEdit
// then pulls into range.
constexpr int EDIT_LENGTH = 5;

Tbx3AStatModel *Model() { return Tbx3AAnalyzeManager::GetInstance()->GetStatModel(); }

// The edit belongs to parent. The validator has no range of its own, so negative and too large
// numbers can be typed and are dealt with by ClampEdit when editing ends.
QLineEdit *NumberEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(90);
    // With a validator set, QLineEdit holds back editingFinished while the text is not acceptable,
    // so an emptied edit does not reach the slots.
    edit->setValidator(new QIntValidator(edit));
    return edit;
}

QLabel *Label(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// SetupUi has to come first, since the connections need the widgets it creates. The radio buttons
// are connected through clicked, which setChecked does not emit, and the edits through
// editingFinished, which setText does not emit; LoadSource can therefore fill the form without
// writing anything back to the model.
ExtraLightSourceDlg::ExtraLightSourceDlg(QWidget *parent)
    : QDialog(parent)
{
    SetupUi();
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    connect(m_radioIdle, SIGNAL(clicked()), this, SLOT(OnCheckStatusIdle()));
    connect(m_radioAdd, SIGNAL(clicked()), this, SLOT(OnCheckStatusAdd()));
    connect(m_radioDelete, SIGNAL(clicked()), this, SLOT(OnCheckStatusDelete()));
    connect(m_edRGain, SIGNAL(editingFinished()), this, SLOT(OnKillFocusRGain()));
    connect(m_edBGain, SIGNAL(editingFinished()), this, SLOT(OnKillFocusBGain()));
    connect(m_edRadius, SIGNAL(editingFinished()), this, SLOT(OnKillFocusRadius()));
    connect(m_listSources, SIGNAL(clicked(QModelIndex)), this, SLOT(OnChangeSource(QModelIndex)));
    connect(m_pbtOK, SIGNAL(clicked()), this, SLOT(OnClickOK()));
    connect(m_pbtCancel, SIGNAL(clicked()), this, SLOT(OnClickCancel()));
    // Cancel, Escape and the close button all reject.
    connect(this, SIGNAL(rejected()), this, SLOT(RestoreSnapshot()));
}

ExtraLightSourceDlg::~ExtraLightSourceDlg() = default;

void ExtraLightSourceDlg::SetupUi()
{
    setObjectName(QStringLiteral("ExtraLightSourceDlg"));
    setWindowTitle(QStringLiteral("ExtraLightSourceDlg"));
    resize(351, 255);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);

    m_listSources = new QListView(this);
    m_listSources->setObjectName(QStringLiteral("listSources"));
    m_groupBox = new QGroupBox(QStringLiteral("Configuration"), this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    m_radioIdle = new QRadioButton(QStringLiteral("Idle"), m_groupBox);
    m_radioIdle->setObjectName(QStringLiteral("radioIdle"));
    m_radioAdd = new QRadioButton(QStringLiteral("Add light source"), m_groupBox);
    m_radioAdd->setObjectName(QStringLiteral("radioAdd"));
    m_radioDelete = new QRadioButton(QStringLiteral("Delete sensitive color"), m_groupBox);
    m_radioDelete->setObjectName(QStringLiteral("radioDelete"));
    m_edRGain = NumberEdit(m_groupBox, "edRGain");
    m_edBGain = NumberEdit(m_groupBox, "edBGain");
    m_edRadius = NumberEdit(m_groupBox, "edRadius");

    auto *box = new QGridLayout(m_groupBox);
    box->addWidget(Label(m_groupBox, "label", "Type:"), 0, 0, 1, 2);
    box->addWidget(m_radioIdle, 1, 0, 1, 2);
    box->addWidget(m_radioAdd, 2, 0, 1, 2);
    box->addWidget(m_radioDelete, 3, 0, 1, 2);
    box->addWidget(Label(m_groupBox, "label_2", "R Gain:"), 4, 0);
    box->addWidget(m_edRGain, 4, 1);
    box->addWidget(Label(m_groupBox, "label_3", "B Gain:"), 5, 0);
    box->addWidget(m_edBGain, 5, 1);
    box->addWidget(Label(m_groupBox, "label_4", "Radius:"), 6, 0);
    box->addWidget(m_edRadius, 6, 1);

    m_pbtOK = new QPushButton(QStringLiteral("OK"), this);
    m_pbtOK->setObjectName(QStringLiteral("pbtOK"));
    m_pbtCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pbtCancel->setObjectName(QStringLiteral("pbtCancel"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_listSources);
    top->addWidget(m_groupBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pbtOK);
    buttons->addWidget(m_pbtCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
}

// Call once the register items are available and before the dialog is shown. The snapshot is taken
// ahead of anything the user can change, so it holds the values to go back to. No row is current
// in the fresh list, so LoadSource shows the member values, 0 at first, with Idle checked.
void ExtraLightSourceDlg::Init()
{
    auto *model = new QStringListModel(
        {QStringLiteral("Source 1"), QStringLiteral("Source 2"), QStringLiteral("Source 3"), QStringLiteral("Source 4")},
        m_listSources);
    m_listSources->setModel(model);
    for (QLineEdit *edit : {m_edRGain, m_edBGain, m_edRadius})
        edit->setMaxLength(EDIT_LENGTH);
    TakeSnapshot();
    LoadSource();
}

bool ExtraLightSourceDlg::Run() { return RunModal(this); }

// Row of the current source, 0 to 3, or -1 while the list has no current row.
int ExtraLightSourceDlg::CurrentSource() const
{
    const QModelIndex current = m_listSources->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Without a current source the model is not asked: the members keep their last values and status
// stays 0, which selects Idle. The members are refreshed along with the edits because the slots
// use them as the value to fall back on.
void ExtraLightSourceDlg::LoadSource()
{
    int status = 0;
    const int source = CurrentSource();
    if (source >= 0)
        Model()->GetLightSource(source, m_rGain, m_bGain, status, m_radius);
    m_edRGain->setText(QString::number(m_rGain));
    m_edBGain->setText(QString::number(m_bGain));
    m_edRadius->setText(QString::number(m_radius));
    // Status 1 checks Add, 2 checks Delete, and every other number falls back to Idle. These
    // numbers must match those the OnCheckStatus slots send.
    QRadioButton *checked = status == 1 ? m_radioAdd : status == 2 ? m_radioDelete : m_radioIdle;
    checked->setChecked(true);
    UpdateEditState();
}

// Gains and radius can be edited for Add and Delete but not for Idle. It reads the radio buttons,
// so they have to be set before the call.
void ExtraLightSourceDlg::UpdateEditState()
{
    const bool enabled = !m_radioIdle->isChecked();
    for (QLineEdit *edit : {m_edRGain, m_edBGain, m_edRadius})
        edit->setEnabled(enabled);
}

// Passes -1 in the places of the gains and the radius, which this change does not concern; the
// edit slots do the same for the values they leave out.
void ExtraLightSourceDlg::SetStatus(int status)
{
    Model()->SetLightSource(CurrentSource(), -1, -1, status, -1);
    UpdateEditState();
}

void ExtraLightSourceDlg::OnCheckStatusIdle() { SetStatus(0); }
void ExtraLightSourceDlg::OnCheckStatusAdd() { SetStatus(1); }
void ExtraLightSourceDlg::OnCheckStatusDelete() { SetStatus(2); }

// The previous gain is handed in as the fallback for unreadable text. Typing 5000 ends with 4095
// in the edit, in m_rGain and in the model alike.
void ExtraLightSourceDlg::OnKillFocusRGain()
{
    m_rGain = ClampEdit(m_edRGain, LIGHT_GAIN_MAX, m_rGain, QStringLiteral("R Gain"));
    Model()->SetLightSource(CurrentSource(), m_rGain, -1, -1, -1);
}

void ExtraLightSourceDlg::OnKillFocusBGain()
{
    m_bGain = ClampEdit(m_edBGain, LIGHT_GAIN_MAX, m_bGain, QStringLiteral("B Gain"));
    Model()->SetLightSource(CurrentSource(), -1, m_bGain, -1, -1);
}

void ExtraLightSourceDlg::OnKillFocusRadius()
{
    m_radius = ClampEdit(m_edRadius, LIGHT_RADIUS_MAX, m_radius, QStringLiteral("Radius"));
    Model()->SetLightSource(CurrentSource(), -1, -1, -1, m_radius);
}

void ExtraLightSourceDlg::OnChangeSource(const QModelIndex &index)
{
    Q_UNUSED(index);
    LoadSource();
}

void ExtraLightSourceDlg::OnClickOK() { accept(); }

void ExtraLightSourceDlg::OnClickCancel() { reject(); }

// Covers all four sources, not just the current one, since the user may edit several before
// cancelling. An item that is not found stays null and is saved with 0.0. The item pointers are
// kept, not owned, so the items must outlive the open dialog.
void ExtraLightSourceDlg::TakeSnapshot()
{
    for (int source = 0; source < SOURCES; ++source) {
        TbxRegItem *items[4] = {};
        Model()->QueryLightSourceItems(source, items);
        for (int k = 0; k < 4; ++k)
            m_snapshot[source][k] = {items[k], items[k] ? items[k]->GetValue(0) : 0.0};
    }
}

void ExtraLightSourceDlg::RestoreSnapshot()
{
    for (auto &source : m_snapshot) {
        for (const Saved &saved : source) {
            // Null marks an item that was not found when the snapshot was taken, so there is
            // nothing to put back.
            if (saved.item)
                saved.item->SetValue(saved.value, 0, false);
        }
    }
}

} // namespace TUNEBENCH
