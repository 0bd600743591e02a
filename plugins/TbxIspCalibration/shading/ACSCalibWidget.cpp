/*
 * Drives the ACS page: user actions change the units and model values held by the
 * TbxACSCalibManager singleton, and the table and fields are rewritten from it. Table row numbers
 * double as unit indexes, so both have to change together. A calibration passes the busy check,
 * the selection rules and Prepare, then raises the shared busy count, locks the controls and
 * starts the run; the manager's finish signal lowers the count and unlocks them. m_result records
 * that a colour run has succeeded and gates the follow-up buttons until a configuration load
 * clears it.
 */
#include "shading/ACSCalibWidget.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ACSLightRangeGraph.h"
#include "shading/ShadingPages.h"
#include "shading/ShadingUnitData.h"
#include "shading/TbxACSCalibManager.h"

#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <limits>

using namespace ShadingPages;

namespace {

// The values are used as column indexes, so their order has to match the header labels and widths
// set in the constructor.
enum Column { COL_DEL, COL_COLOR, COL_TAG, COL_LIGHT };

// The light types the colour calibration needs: A, D50, D65, TL84, D75, CWF.
constexpr int kFirstRequired = 1;
constexpr int kLastRequired = 6;
// The six required types plus at least one of H, U30, U35 and 10K give 7; with duplicates refused,
// the types 0 .. 9 allow at most 10.
constexpr int kMinLights = 7;
constexpr int kMaxLights = 10;

TbxACSCalibManager *Manager()
{
    return TbxACSCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

QLabel *Label(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(42, 20);
    return label;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(100, 20);
    // The validator is a child of the field and is deleted with it; it filters typing, while
    // ReadModelValue still parses the finished text.
    edit->setValidator(new QDoubleValidator(edit));
    return edit;
}

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // 302 is the width of a row of fields: 42 + 100 + 42 + 100 pixels plus three grid gaps of 6.
    button->setFixedSize(302, 23);
    return button;
}

// The number of a model field into value; false after a warning naming the field when it is none.
bool ReadModelValue(const QLineEdit *edit, const QString &name, float &value)
{
    QString error;
    // The limits are those of float itself, so this range excludes no finite float value.
    if (TbxFiniteNumber::ReadFloatIn(edit->text(), std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::max(), TbxFiniteNumber::Field(name), value, error))
        return true;
    ShadingPages::Warn(error);
    return false;
}

} // namespace

ACSCalibWidget::ACSCalibWidget(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: it creates the widgets that the rest of the constructor dereferences.
    BuildForm();
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Del"), QStringLiteral("Color"), QStringLiteral("Tag"), QStringLiteral("LightType")});
    // The widths add up to 250 of the table's fixed 300 pixels, which leaves room for the frame
    // and a vertical scroll bar.
    const int widths[4] = {30, 40, 100, 80};
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, widths[c]);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setHighlightSections(false);
    RefreshEdits();
    // Matches m_result, which starts false: luminance calibration and export wait for a successful
    // colour run.
    m_calibY->setEnabled(false);
    m_exportHead->setEnabled(false);
    // An explicitly hidden child stays hidden when the page is shown; its enabled state is still
    // maintained by the other methods.
    m_calibY->hide();
    // These connections match slots by their text at run time, so renaming a slot or changing its
    // parameters means editing the string here too; the compiler does not notice a mismatch.
    connect(m_rMin, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditRMin()));
    connect(m_rStep, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditRStep()));
    connect(m_bMin, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditBMin()));
    connect(m_bStep, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditBStep()));
    connect(m_table, SIGNAL(cellClicked(int, int)), this, SLOT(OnTableWidgetCellClicked(int, int)));
    TbxACSCalibManager *manager = Manager();
    // The manager reports back through signals: a request to remove a unit, the end of either
    // calibration, and a loaded configuration. Qt drops these connections when the page is
    // destroyed.
    connect(manager, SIGNAL(RemoveUnitSignal(int)), this, SLOT(OnQueryRemoveUnit(int)));
    connect(manager, SIGNAL(SigAcsCalibFinished(bool)), this, SLOT(OnColorShadingCalibratFinish(bool)));
    connect(manager, SIGNAL(SigAcsYCalibFinished(bool)), this, SLOT(OnYShadingCalibratFinish(bool)));
    connect(manager, SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
}

ACSCalibWidget::~ACSCalibWidget() = default;

void ACSCalibWidget::BuildForm()
{
    setObjectName(QStringLiteral("ACSCalibWidget"));
    setWindowTitle(QStringLiteral("ACSCalibWidget"));
    resize(873, 437);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_importRaw = Button(this, "btnImportRaw", "Import Selected Raw");
    m_graph = new ACSLightRangeGraph(this);
    m_graph->setObjectName(QStringLiteral("lblLightRange"));
    m_rMin = Edit(this, "edRMin");
    m_bMin = Edit(this, "edBMin");
    m_rStep = Edit(this, "edRStep");
    m_bStep = Edit(this, "edBStep");
    m_calibColor = Button(this, "btnCalibColorShading", "Calibrate Color Shading");
    m_calibY = Button(this, "btnCalibYShading", "Calibrate Y Shading");
    m_exportHead = Button(this, "btnExportHead", "Export Head Data");
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setMinimumSize(300, 192);
    m_table->setMaximumWidth(300);
    grid->addWidget(m_importRaw, 0, 0, 1, 4);
    // The graph fills column 4 over all seven rows, beside the controls and the table in columns 0
    // to 3.
    grid->addWidget(m_graph, 0, 4, 7, 1);
    grid->addWidget(Label(this, "label", "R_Min:"), 1, 0);
    grid->addWidget(m_rMin, 1, 1);
    grid->addWidget(Label(this, "label_2", "B_Min:"), 1, 2);
    grid->addWidget(m_bMin, 1, 3);
    grid->addWidget(Label(this, "label_3", "R_Step:"), 2, 0);
    grid->addWidget(m_rStep, 2, 1);
    grid->addWidget(Label(this, "label_4", "B_Step:"), 2, 2);
    grid->addWidget(m_bStep, 2, 3);
    grid->addWidget(m_calibColor, 3, 0, 1, 4);
    grid->addWidget(m_calibY, 4, 0, 1, 4);
    grid->addWidget(m_exportHead, 5, 0, 1, 4);
    grid->addWidget(m_table, 6, 0, 1, 4);
    connect(m_importRaw, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonImportRaw()));
    connect(m_calibColor, SIGNAL(clicked()), this, SLOT(OnClickedButtonAcsColorCalibrate()));
    connect(m_calibY, SIGNAL(clicked()), this, SLOT(OnClickedButtonAcsYCalibrate()));
    connect(m_exportHead, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonExportHeadData()));
}

// Locks the page during a run and unlocks it afterwards. The luminance and export buttons also
// need m_result, so a caller that changes m_result has to call this again for them to follow.
void ACSCalibWidget::EnableControls(bool on)
{
    m_importRaw->setEnabled(on);
    m_calibColor->setEnabled(on);
    m_table->setEnabled(on);
    m_calibY->setEnabled(on && m_result);
    m_exportHead->setEnabled(on && m_result);
}

// Rewrites all four fields from the manager, which holds the real values. The text is rounded to
// four decimals, so 0.30518 shows as 0.3052; text that was refused is replaced by the stored
// value.
void ACSCalibWidget::RefreshEdits()
{
    const TbxACSCalibManager *manager = Manager();
    m_rMin->setText(QString::number(double(manager->GetModelArMin()), 'f', 4));
    m_rStep->setText(QString::number(double(manager->GetModelArStep()), 'f', 4));
    m_bMin->setText(QString::number(double(manager->GetModelAbMin()), 'f', 4));
    m_bStep->setText(QString::number(double(manager->GetModelAbStep()), 'f', 4));
}

// Rebuilds the table from the manager's units. The units are sorted before the rows are made, so
// that row n shows unit n; the slots that look up a unit by row depend on this.
void ACSCalibWidget::RefreshTable()
{
    TbxACSCalibManager *manager = Manager();
    manager->SortUnits();
    // Dropping the rows also discards their check and combo boxes, which is why a slot called by
    // one of those boxes must not rebuild directly.
    m_table->setRowCount(0);
    const QList<ACSCalibUnit *> &units = manager->GetUnits();
    for (int row = 0; row < units.size(); ++row) {
        const ACSCalibUnit *unit = units.at(row);
        m_table->insertRow(row);
        m_table->setItem(row, COL_DEL, IconItem(QStringLiteral(":/res/del.ico")));
        auto *mark = new QCheckBox(m_table);
        mark->setChecked(unit->IsColorSelected());
        // Connected after setChecked, so that filling the table does not look like a user's
        // change.
        connect(mark, SIGNAL(stateChanged(int)), this, SLOT(HandleTheCheckBoxChange(int)));
        m_table->setCellWidget(row, COL_COLOR, mark);
        m_table->setItem(row, COL_TAG, TextItem(unit->GetRaw()->GetName()));
        auto *light = new QComboBox(m_table);
        for (const QString &name : ShadingUnitData::AcsLightNames)
            light->addItem(name);
        // The list index is the light type itself, so AcsLightNames has to keep the order of the
        // types, with index 10 for NoLight.
        light->setCurrentIndex(unit->GetLightType());
        // Connected last: adding the first item and setting the index both emit
        // currentIndexChanged, which would otherwise reach the slot before the box sits in the
        // table and queue another rebuild.
        connect(light, SIGNAL(currentIndexChanged(int)), this, SLOT(HandleTheComboBoxChange(int)));
        m_table->setCellWidget(row, COL_LIGHT, light);
    }
}

// Compares the cell widgets one by one, because a check or combo box does not know its row and
// rows move when others are removed.
int ACSCalibWidget::RowOf(const QWidget *widget, int column) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->cellWidget(row, column) == widget)
            return row;
    }
    return -1;
}

void ACSCalibWidget::OnBnClickedButtonImportRaw()
{
    TbxACSCalibManager *manager = Manager();
    // The callback tells the import whether the RAW became a unit; a refused RAW gets its own
    // warning.
    const int added = ImportFlatFields([manager](TbxCalibRaw *raw) {
        if (manager->AddUnit(raw))
            return true;
        Warn(manager->GetLastError());
        return false;
    });
    if (added == 0)
        return;
    RefreshTable();
    // OnQueryRemoveUnit disables this button when the last unit goes; a new import brings it back
    // if a colour run has succeeded.
    if (!manager->GetUnits().isEmpty() && m_result)
        m_calibY->setEnabled(true);
}

bool ACSCalibWidget::CheckColorSelection()
{
    int previous = -1;
    int count = 0;
    int required = 0;
    // Only units that are marked and have a light type count. Each is compared with the previous
    // counted one, so equal types are found when they are adjacent, which relies on the order left
    // by SortUnits.
    for (const ACSCalibUnit *unit : Manager()->GetUnits()) {
        const int type = unit->GetLightType();
        if (!unit->IsColorSelected() || type == ACSCalibUnit::NoLight)
            continue;
        if (type == previous) {
            Warn(QStringLiteral("Can not select the same effective LithgType At once Calibration"));
            return false;
        }
        previous = type;
        ++count;
        required += type >= kFirstRequired && type <= kLastRequired ? 1 : 0;
    }
    // With no type counted twice, a sum of 6 means that types 1 to 6 are all present. Marking
    // types 0 to 5 gives only 5 and is refused.
    if (required < kLastRequired - kFirstRequired + 1) {
        TbxMessageBox::Error(TitleWarning, QStringLiteral("The select raw to calibrate litghtType must have ('A', 'D50', "
                                                          "'D65', 'TL84', 'D75', 'CWF')"));
        return false;
    }
    if (count < kMinLights || count > kMaxLights) {
        Warn(QStringLiteral("You need to mark 7 ~ 10 effective LightType raw to calibrate."));
        return false;
    }
    return true;
}

bool ACSCalibWidget::Prepare(bool luminance)
{
    TbxACSCalibManager *manager = Manager();
    // The common part is filled first, and the run-specific part is skipped if that fails, so
    // GetLastError is read right after the step that failed.
    const bool filled =
        manager->FillCommonConfig() && (luminance ? manager->FillYShadingConfig() : manager->FillColorShadingConfig());
    if (!filled)
        Fail(manager->GetLastError());
    return filled;
}

void ACSCalibWidget::OnClickedButtonAcsColorCalibrate()
{
    // The busy count belongs to the RAW manager and is shared, so work started elsewhere also
    // blocks this run.
    if (Raws()->GetBusyCount() != 0) {
        Warn(BusyText);
        return;
    }
    if (Manager()->GetUnits().isEmpty()) {
        Warn(QStringLiteral("In order to do ACS calibration, you need to import RAW data marked as 'Flat Field' scene."));
        return;
    }
    if (!CheckColorSelection() || !Prepare(false))
        return;
    // Count and controls are set before the start, so the finish slot finds a state it can undo.
    // Every check that can return early stands above this line, which keeps each increase paired
    // with one decrease.
    Raws()->IncreaseBusy();
    EnableControls(false);
    Manager()->StartColorShadingCalib();
}

// Ends the run begun by OnClickedButtonAcsColorCalibrate. The busy count is lowered on success and
// failure alike; otherwise later calibrations would stay blocked.
int ACSCalibWidget::OnColorShadingCalibratFinish(bool result)
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    // A failure leaves m_result as it was, so the result of an earlier successful run still counts
    // for the export button.
    if (!result) {
        m_calibY->setEnabled(false);
        Fail(Manager()->GetLastError());
        return 0;
    }
    m_result = true;
    // Repeated because the call above still used the old m_result; after a first success this one
    // enables export.
    EnableControls(true);
    // SetPoints and SetShowPoints only store their values; update() is what schedules the repaint.
    m_graph->SetPoints(Manager()->GetLightCoordinate());
    m_graph->SetShowPoints(true);
    m_graph->update();
    Inform(QStringLiteral("The ACS ColorShading is calibrated successfully."));
    return 0;
}

// Needs exactly two units with the luminance mark, each with a light type from 0 to 9. NoLight
// (10) on a marked unit stops the run before the count is checked.
void ACSCalibWidget::OnClickedButtonAcsYCalibrate()
{
    if (Raws()->GetBusyCount() != 0) {
        Warn(BusyText);
        return;
    }
    int marked = 0;
    for (const ACSCalibUnit *unit : Manager()->GetUnits()) {
        if (!unit->IsYSelected())
            continue;
        if (unit->GetLightType() < 0 || unit->GetLightType() >= ACSCalibUnit::NoLight) {
            Warn(QStringLiteral(
                "the Select raw LightType must be contined in (H, A, D50, D65, TL84, D75, CWF, U30, U35, 10k) "));
            return;
        }
        ++marked;
    }
    if (marked != 2) {
        Warn(QStringLiteral("You need to mark 2 raw to calibrate."));
        return;
    }
    if (!Prepare(true))
        return;
    Raws()->IncreaseBusy();
    EnableControls(false);
    Manager()->StartYShadingCalib();
}

// Undoes the busy count and lock of the luminance run. m_result is not touched, so the colour
// result stays usable whatever the outcome.
int ACSCalibWidget::OnYShadingCalibratFinish(bool result)
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    if (result)
        Inform(QStringLiteral("The ACS YShading is calibrated successfully."));
    else
        Fail(Manager()->GetLastError());
    return 0;
}

void ACSCalibWidget::OnBnClickedButtonExportHeadData()
{
    TbxACSCalibManager *manager = Manager();
    // The error text is passed as a callable so that it can be read after the write; a string
    // built here would hold the text from before it.
    ExportHeader(QStringLiteral("isp_acs_calib.h"), QStringLiteral("Successfully exported LSC calibration header file."),
                 [manager](const QString &path) { return manager->ExportHeadFile(path); },
                 [manager]() { return manager->GetLastError(); });
}

// The four field slots work alike: a readable number goes to the manager, and the fields are then
// rewritten either way, which also puts back the old value after a refusal.
void ACSCalibWidget::OnKillfocusEditRMin()
{
    float value = 0.0f;
    if (ReadModelValue(m_rMin, QStringLiteral("The R min"), value))
        Manager()->SetModelArMin(value);
    RefreshEdits();
}

void ACSCalibWidget::OnKillfocusEditRStep()
{
    float value = 0.0f;
    if (ReadModelValue(m_rStep, QStringLiteral("The R step"), value))
        Manager()->SetModelArStep(value);
    RefreshEdits();
}

void ACSCalibWidget::OnKillfocusEditBMin()
{
    float value = 0.0f;
    if (ReadModelValue(m_bMin, QStringLiteral("The B min"), value))
        Manager()->SetModelAbMin(value);
    RefreshEdits();
}

void ACSCalibWidget::OnKillfocusEditBStep()
{
    float value = 0.0f;
    if (ReadModelValue(m_bStep, QStringLiteral("The B step"), value))
        Manager()->SetModelAbStep(value);
    RefreshEdits();
}

// Only the Del column reacts. The row and its unit are removed as a pair because the row number
// serves as the unit index.
void ACSCalibWidget::OnTableWidgetCellClicked(int row, int col)
{
    if (col != COL_DEL)
        return;
    ACSCalibUnit *unit = Manager()->GetUnit(row);
    if (!unit)
        return;
    m_table->removeRow(row);
    Manager()->RemoveUnit(unit);
}

void ACSCalibWidget::HandleTheCheckBoxChange(int state)
{
    ACSCalibUnit *unit = Manager()->GetUnit(RowOf(qobject_cast<QWidget *>(sender()), COL_COLOR));
    // The state is 0 for unchecked and 2 for checked, so anything but 0 selects the unit.
    if (unit)
        unit->SetColorSelected(state != 0);
}

void ACSCalibWidget::HandleTheComboBoxChange(int type)
{
    ACSCalibUnit *unit = Manager()->GetUnit(RowOf(qobject_cast<QWidget *>(sender()), COL_LIGHT));
    if (!unit)
        return;
    unit->SetLightType(type);
    // The rebuilt table replaces the sending box: rebuild once its signal is done.
    QTimer::singleShot(0, this, [this]() { RefreshTable(); });
}

// Handles a removal requested by the manager, where index is a unit index.
int ACSCalibWidget::OnQueryRemoveUnit(int index)
{
    TbxACSCalibManager *manager = Manager();
    if (ACSCalibUnit *unit = manager->GetUnit(index)) {
        manager->RemoveUnit(unit);
        // Guards against an index beyond the rows shown; RefreshTable below realigns the table
        // with the units in either case.
        if (index < m_table->rowCount())
            m_table->removeRow(index);
    }
    if (manager->GetUnits().isEmpty())
        m_calibY->setEnabled(false);
    RefreshTable();
    return 0;
}

// Runs after a configuration load. Results on display belong to the previous state, so the success
// flag is cleared first and EnableControls then disables export.
int ACSCalibWidget::OnRefreshAllDisplay()
{
    m_result = false;
    EnableControls(true);
    m_graph->SetShowPoints(false);
    m_graph->update();
    RefreshEdits();
    RefreshTable();
    return 0;
}
