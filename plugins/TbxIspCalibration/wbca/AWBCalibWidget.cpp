/*
 * Shows the white balance calibration page and turns its clicks and field edits into calls on the
 * AWBCalibManager singleton, which holds the units, gains and curve. Table rows and the manager's
 * units share one index, so code that changes one must bring the other into step. A calibration is
 * checked here, started in the manager and ended in a finish slot, with controls locked and the
 * RAW list's busy count raised in between. Its result can then go to the board through a request
 * that reports back to OnCommunicationFinish.
 */
#include "wbca/AWBCalibWidget.h"

#include "dialogs/TbxCalibNumberField.h"

#include "util/TbxDialogSeam.h"
#include "common/TbxCalibPatterns.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"
#include "wbca/AWBCalibChart.h"
#include "wbca/AWBCalibManager.h"
#include "wbca/AWBCalibUnit.h"
#include "wbca/AWBWZDlg.h"
#include "wbca/WbcaUnitData.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxChartCurve.h"
#include "widgets/TbxChartPoint.h"
#include "util/TbxFiniteNumber.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using ShadingPages::Named;

namespace {

const QString TitleWarning = QStringLiteral("Warning");
const QString TitleError = QStringLiteral("Error");
const QString TitleInformation = QStringLiteral("Information");
const QString TooFewText = QStringLiteral("You need to add 3 images at least.");

// The values are the table's column indexes, used both to fill a row and to decide what a click or
// edit means. Their order must match AwbUnitData::AwbRawTableHeaders, which supplies the titles by
// position.
enum Column { COL_DELETE, COL_TAG, COL_KI, COL_WEIGHT, COL_WZ, COL_TEMP, COL_RG, COL_BG, COL_SHIFT, COL_ES_TEMP };

// Largest value of the quint16 that stores a gain, so the cast in LostFocusGain loses nothing.
constexpr int kMaxGain = 65535;

AWBCalibManager *Manager()
{
    return AWBCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Stays silent once the tool window is closed. Fail and Inform keep the same rule, so a slot may
// call them without testing for it.
void Warn(QWidget *page, const QString &text)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Warning(TitleWarning, text, QMessageBox::Ok, QMessageBox::NoButton, page);
}

void Fail(QWidget *page, const QString &text)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Error(TitleError, text, QMessageBox::Ok, QMessageBox::NoButton, page);
}

void Inform(QWidget *page, const QString &text)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Information(TitleInformation, text, QMessageBox::Ok, QMessageBox::NoButton, page);
}

// Clears only the editable flag. The item stays enabled, so clicks on it still reach
// OnItemClicked.
QTableWidgetItem *FixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The order matters. The form must exist before anything fills it, and the mode entries are added
// before ConnectSignals, so the combo box's first index change does not run OnChangeMode and write
// to the manager. The white zone refresh starts last, when its finish signal already has a
// receiver; that slot also fills the table, which is still empty here.
AWBCalibWidget::AWBCalibWidget(QWidget *parent)
    : QWidget(parent)
{
    for (QFont &font : m_fonts)
        font = QFont(QStringLiteral("Microsoft YaHei"), 8);
    BuildForm();
    InitCharts();
    m_mode->addItems({QStringLiteral("Auto"), QStringLiteral("Semi-Auto")});
    InitTable();
    ConnectSignals();
    RefreshWhitePixelChart();
    RefreshCrCbInputs();
    RefreshGains();
    RefreshCurveParams();
    RefreshControlState(true);
    AWBCalibManager *manager = Manager();
    manager->m_devicePlatform = TbxDebugManager::getInstance()->GetDevicePlatform();
    manager->StartWhiteZoneRefresh();
}

// Waits on the manager before the units are cleared, because a running calculation reads those
// units. ClearUnits must stay after the wait.
AWBCalibWidget::~AWBCalibWidget()
{
    AWBCalibManager *manager = Manager();
    manager->WaitIdle(30000);
    manager->ClearUnits();
}

// Creates the widgets with this page as parent, so Qt deletes them with it. The object names given
// through Named are what findChild and style sheets can address.
void AWBCalibWidget::BuildForm()
{
    setObjectName(QStringLiteral("AWBCalibWidget"));
    resize(1019, 623);
    auto *grid = Named(new QGridLayout(this), "gridLayout");
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    const auto chart = [this](const char *name) {
        auto *c = Named(new AWBCalibChart(this), name);
        c->setMinimumSize(490, 310);
        c->setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255)"));
        return c;
    };
    m_chartWpd = chart("chartWPD");
    m_chartCt = chart("chartCT");
    auto *charts = Named(new QHBoxLayout(), "horizontalLayout");
    charts->addWidget(m_chartWpd);
    charts->addWidget(m_chartCt);
    grid->addLayout(charts, 0, 0);

    const auto button = [this](const char *name, const char *text) {
        return Named(new QPushButton(QString::fromLatin1(text), this), name);
    };
    const auto edit = [this](const char *name, bool readOnly) {
        auto *e = Named(new QLineEdit(this), name);
        e->setMaximumWidth(50);
        e->setReadOnly(readOnly);
        return e;
    };
    // Puts a right-aligned label directly before its widget, so the order of the field calls is
    // the order on screen.
    const auto field = [this](QHBoxLayout *row, const char *text, QWidget *widget) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        row->addWidget(widget);
    };
    m_getRaw = button("btnGetRaw", "Import Select Raw");
    m_importData = button("btnImportData", "Import Data");
    m_rGain = edit("edRGain", false);
    m_bGain = edit("edBGain", false);
    // Names, labels and m_curve share one index with the manager's m_curvePara, which
    // RefreshCurveParams copies by position. Reordering one of them alone would show a parameter
    // under the wrong label.
    const char *curveNames[6] = {"edP1", "edP2", "edQ", "edA", "edB", "edC"};
    const char *curveLabels[6] = {"P1:", "P2:", "Q:", "A:", "B:", "C:"};
    for (int i = 0; i < 6; ++i)
        m_curve[i] = edit(curveNames[i], true);
    // Both radio buttons have this page as parent, so Qt makes them exclusive: checking one
    // unchecks the other. Number therefore needs to ask only m_dec.
    m_dec = Named(new QRadioButton(QStringLiteral("Show DEC"), this), "rdDec");
    m_hex = Named(new QRadioButton(QStringLiteral("Show HEX"), this), "rdHex");
    m_dec->setChecked(true);
    m_mode = Named(new QComboBox(this), "cbMode");
    m_exportData = button("btnExportData", "Export Data");
    m_calibCurve = button("btnCalibCurve", "Calibrate Curve");
    m_calibCurve->setFixedSize(100, 23);
    m_applyCurve = button("btnApplyCurve", "Calibrate Apply To Board");
    m_applyCurve->setFixedSize(155, 23);
    m_iso100Gain = edit("edISO100Gain", false);
    m_slope = edit("edSlope", false);
    m_calibCrCb = button("btnCalibCrCb", "Calibrate CrCb");
    m_calibCrCb->setFixedSize(100, 23);
    m_applyCrCb = button("btnApplyCrCb", "CrCb Apply To Board");
    m_applyCrCb->setFixedWidth(155);

    auto *first = Named(new QHBoxLayout(), "horizontalLayout_2");
    first->addWidget(m_getRaw);
    first->addWidget(m_importData);
    field(first, "R Gain:", m_rGain);
    // The first three parameters go into this row and the loop from 3 to 5 puts the rest into the
    // next, so both loops together must cover all six.
    for (int i = 0; i < 3; ++i)
        field(first, curveLabels[i], m_curve[i]);
    first->addWidget(m_dec);
    first->addWidget(m_hex);
    first->addStretch();
    grid->addLayout(first, 1, 0);
    auto *second = Named(new QHBoxLayout(), "horizontalLayout_3");
    field(second, "Calibration Mode:", m_mode);
    second->addWidget(m_exportData);
    field(second, "B Gain:", m_bGain);
    for (int i = 3; i < 6; ++i)
        field(second, curveLabels[i], m_curve[i]);
    second->addWidget(m_calibCurve);
    second->addWidget(m_applyCurve);
    second->addStretch();
    grid->addLayout(second, 2, 0);
    auto *third = Named(new QHBoxLayout(), "horizontalLayout_4");
    field(third, "ISO100 Gain:", m_iso100Gain);
    field(third, "Slope:", m_slope);
    third->addWidget(m_calibCrCb);
    third->addWidget(m_applyCrCb);
    third->addStretch();
    grid->addLayout(third, 3, 0);
    m_table = Named(new QTableWidget(this), "awbRawList");
    m_table->setMaximumHeight(190);
    m_table->verticalHeader()->setVisible(false);
    grid->addWidget(m_table, 4, 0);

    setTabOrder(m_getRaw, m_mode);
    setTabOrder(m_mode, m_rGain);
    setTabOrder(m_rGain, m_bGain);
    setTabOrder(m_bGain, m_iso100Gain);
    setTabOrder(m_iso100Gain, m_slope);
    setTabOrder(m_slope, m_calibCurve);
    setTabOrder(m_calibCurve, m_applyCurve);
}

// Sets up both charts from one table. They share axis names and fonts and differ in title, range
// and number format: one decimal for the range up to 2, none for the ranges up to 768 and 512.
void AWBCalibWidget::InitCharts()
{
    struct Setup {
        AWBCalibChart *chart;
        const char *title;
        ChartParamsS params;
        const char *format;
    };
    const Setup setups[] = {
        {m_chartWpd, "White Pixel Distribution", ChartParamsS{0.0f, 2.0f, 0.0f, 2.0f, 4, 4}, "%.1f"},
        {m_chartCt, "Planckian Curve", ChartParamsS{0.0f, 768.0f, 0.0f, 512.0f, 12, 8}, "%.0f"},
    };
    for (const Setup &s : setups) {
        s.chart->Initialize(true, s.params);
        s.chart->SetTitle(QString::fromLatin1(s.title));
        s.chart->SetSignFormat(QString::fromLatin1(s.format), QString::fromLatin1(s.format));
        s.chart->SetFeature(QStringLiteral("R/G"), QStringLiteral("B/G"));
        s.chart->SetFonts(m_fonts[0], m_fonts[1], m_fonts[2], m_fonts[3]);
        s.chart->SetTipsFont(m_fonts[4]);
    }
}

void AWBCalibWidget::InitTable()
{
    m_table->setColumnCount(AwbUnitData::AwbRawTableColumns);
    QStringList headers;
    for (const QString &header : AwbUnitData::AwbRawTableHeaders)
        headers << header;
    m_table->setHorizontalHeaderLabels(headers);
    QHeaderView *header = m_table->horizontalHeader();
    // This call sets the mode of every column, so the Tag column's Stretch must come after it or
    // it would be overwritten.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(COL_TAG, QHeaderView::Stretch);
}

// The connections are made by name and checked only at run time: renaming a slot or changing its
// parameters still compiles, but the connection then fails with a Qt warning. The table's
// itemChanged is also raised by code that sets an item, which is why InsertUnitRow blocks signals.
void AWBCalibWidget::ConnectSignals()
{
    connect(m_getRaw, SIGNAL(clicked()), this, SLOT(OnClickImportRaw()));
    connect(m_importData, SIGNAL(clicked()), this, SLOT(OnClickedButtonAwbcalibImportData()));
    connect(m_exportData, SIGNAL(clicked()), this, SLOT(OnClickedButtonAwbcalibExportData()));
    connect(m_calibCurve, SIGNAL(clicked()), this, SLOT(OnClickCalib()));
    connect(m_applyCurve, SIGNAL(clicked()), this, SLOT(OnClickApply()));
    connect(m_calibCrCb, SIGNAL(clicked()), this, SLOT(OnClickedButtonAwbcalibCrcb()));
    connect(m_applyCrCb, SIGNAL(clicked()), this, SLOT(OnClickedButtonAwbcalibCrcbApply()));
    // Uses clicked, which setChecked does not emit, so OnRefreshAllDisplay can switch the radio
    // buttons without running this slot.
    connect(m_dec, SIGNAL(clicked()), this, SLOT(OnClickShowDecHex()));
    connect(m_hex, SIGNAL(clicked()), this, SLOT(OnClickShowDecHex()));
    // editingFinished comes on Enter as well as on loss of focus, so the slots must cope with text
    // that was not changed.
    connect(m_rGain, SIGNAL(editingFinished()), this, SLOT(OnLostFocusRGain()));
    connect(m_bGain, SIGNAL(editingFinished()), this, SLOT(OnLostFocusBGain()));
    connect(m_iso100Gain, SIGNAL(editingFinished()), this, SLOT(OnLostFocusIso100Gain()));
    connect(m_slope, SIGNAL(editingFinished()), this, SLOT(OnLostFocusSlope()));
    connect(m_mode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeMode(int)));
    connect(m_table, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnItemEdit(QTableWidgetItem *)));
    connect(m_table, SIGNAL(itemClicked(QTableWidgetItem *)), this, SLOT(OnItemClicked(QTableWidgetItem *)));
    // The page is the receiver, so a signal the manager emits from another thread is queued by Qt
    // and its slot runs in the page's own thread, where widgets may be touched.
    AWBCalibManager *manager = Manager();
    connect(manager, SIGNAL(AWBCalibFinished(bool)), this, SLOT(OnCalibFinished(bool)));
    connect(manager, SIGNAL(AWBCalibCrCbFinished(bool)), this, SLOT(OnCalibCrCbFinished(bool)));
    connect(manager, SIGNAL(RefreshWhiteZoneFinished()), this, SLOT(OnRefreshWhiteZone()));
    connect(manager, SIGNAL(RefreshAllParams()), this, SLOT(OnRefreshAllDisplay()));
    connect(manager, SIGNAL(RemoveUnit(int)), this, SLOT(OnQueryRemoveUnit(int)));
}

// With importOnly just the RAW import button is switched; otherwise the whole page goes through
// RefreshControlState, which keeps its further conditions.
void AWBCalibWidget::EnableControls(bool enable, bool importOnly)
{
    if (importOnly)
        m_getRaw->setEnabled(enable);
    else
        RefreshControlState(enable);
}

// Enabling is a request, not a guarantee: calibrating also needs m_calibrationAllowed, applying
// needs a successful calibration of its own kind, and the gain fields need Semi-Auto mode. Callers
// must set these flags and m_running before the call, as they are read here and not watched.
void AWBCalibWidget::RefreshControlState(bool enable)
{
    m_getRaw->setEnabled(enable);
    m_mode->setEnabled(enable);
    m_calibCurve->setEnabled(enable && m_calibrationAllowed);
    m_calibCrCb->setEnabled(enable && m_calibrationAllowed);
    m_applyCurve->setEnabled(enable && m_curveCalibrated);
    m_applyCrCb->setEnabled(enable && m_crcbCalibrated);
    const bool semiAuto = m_mode->currentIndex() == 1;
    m_rGain->setEnabled(enable && semiAuto);
    m_bGain->setEnabled(enable && semiAuto);
    // The units and inputs a calculation reads stay unchanged while it runs.
    for (QWidget *control : std::initializer_list<QWidget *>{m_table, m_importData, m_iso100Gain, m_slope})
        control->setEnabled(enable || !m_running);
}

// Writes the sign before the prefix and converts the magnitude, so in HEX mode 255 becomes "0xff"
// and -255 becomes "-0xff". LostFocusGain reads the same "0x" form back.
QString AWBCalibWidget::Number(qint64 value) const
{
    if (m_dec->isChecked())
        return QString::number(value);
    return (value < 0 ? QStringLiteral("-0x") : QStringLiteral("0x")) + QString::number(std::llabs(value), 16);
}

void AWBCalibWidget::RefreshGains()
{
    m_rGain->setText(Number(Manager()->m_rGain));
    m_bGain->setText(Number(Manager()->m_bGain));
}

void AWBCalibWidget::RefreshCurveParams()
{
    for (int i = 0; i < 6; ++i)
        m_curve[i]->setText(Number(Manager()->m_curvePara[i]));
}

// Both values are shown in decimal with two places whichever of DEC and HEX is chosen, because
// they are fractions.
void AWBCalibWidget::RefreshCrCbInputs()
{
    m_iso100Gain->setText(QString::number(Manager()->m_iso100Gain, 'f', 2));
    m_slope->setText(QString::number(Manager()->m_slope, 'f', 2));
}

// The row must be the unit's index in the manager's list, since the click and edit slots look the
// unit up by row. GetRG and GetBG recalculate the zone means, so the row shows the zones as they
// are now.
void AWBCalibWidget::InsertUnitRow(int row, AWBCalibUnit &unit)
{
    // Without the blocker each setItem would raise itemChanged and run OnItemEdit on a row that is
    // only half filled. Only the table's own signals are held back; its model still tells the view
    // about the new row.
    const QSignalBlocker blocker(m_table);
    m_table->insertRow(row);
    auto *remove = FixedItem(QString());
    remove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    m_table->setItem(row, COL_DELETE, remove);
    m_table->setItem(row, COL_TAG, FixedItem(unit.GetTag()));
    auto *key = FixedItem(QString());
    // FixedItem removed text editing; this flag adds just the check box that marks a key
    // illuminant.
    key->setFlags(key->flags() | Qt::ItemIsUserCheckable);
    key->setCheckState(unit.IsKeyIlluminant() ? Qt::Checked : Qt::Unchecked);
    m_table->setItem(row, COL_KI, key);
    m_table->setItem(row, COL_WEIGHT, new QTableWidgetItem(QString::number(unit.GetWeight())));
    auto *zones = FixedItem(QString());
    zones->setIcon(QIcon(QStringLiteral(":/res/roi.ico")));
    m_table->setItem(row, COL_WZ, zones);
    m_table->setItem(row, COL_TEMP, new QTableWidgetItem(QString::number(unit.GetInputTemperature())));
    m_table->setItem(row, COL_RG, FixedItem(QString::number(double(unit.GetRG()), 'f', 4)));
    m_table->setItem(row, COL_BG, FixedItem(QString::number(double(unit.GetBG()), 'f', 4)));
    m_table->setItem(row, COL_SHIFT, FixedItem(QString::number(unit.shift)));
    m_table->setItem(row, COL_ES_TEMP, FixedItem(QString::number(unit.estimatedTemperature)));
}

// Restores the rule that row i shows unit i. The old items are deleted, so a caller holding a
// QTableWidgetItem pointer must not use it afterwards.
void AWBCalibWidget::RebuildTable()
{
    // Going from the last row down keeps the indexes of the remaining rows valid.
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    const QList<AWBCalibUnit *> &units = Manager()->m_units;
    for (int row = 0; row < units.size(); ++row)
        InsertUnitRow(row, *units.at(row));
}

// Plots each unit at its mean R/G and B/G, key illuminants in red and the others in blue.
void AWBCalibWidget::RefreshWhitePixelChart()
{
    m_chartWpd->RemoveAllElements();
    for (AWBCalibUnit *unit : Manager()->m_units) {
        // Without zones the means are 0 and the point would sit at the origin, so such a unit is
        // left out, as is one whose RAW has no name. A unit from a data file has no RAW and skips
        // the name test.
        if (unit->GetZones().isEmpty() || (unit->GetRaw() && unit->GetRaw()->GetName().isEmpty()))
            continue;
        auto *point = new TbxChartPoint(unit->GetRG(), unit->GetBG());
        point->shape = 2;
        point->width = 2;
        point->text = unit->GetTag();
        point->color = unit->IsKeyIlluminant() ? QColor(255, 0, 0) : QColor(0, 0, 255);
        m_chartWpd->AddElement(point);
    }
    m_chartWpd->update();
}

// Draws the curve from the first m_curveLength entries of m_curveR and m_curveB, then each unit at
// its balancedR and balancedB. OnCalibFinished calls it only after a success.
void AWBCalibWidget::RefreshPlanckianChart()
{
    m_chartCt->RemoveAllElements();
    AWBCalibManager *manager = Manager();
    auto *curve = new TbxChartCurve();
    curve->color = QColor(224, 64, 0);
    for (int i = 0; i < manager->m_curveLength; ++i)
        curve->AddKeyPoint(manager->m_curveR[i], manager->m_curveB[i]);
    m_chartCt->AddElement(curve);
    for (AWBCalibUnit *unit : manager->m_units) {
        auto *point = new TbxChartPoint(unit->balancedR, unit->balancedB);
        point->shape = 2;
        point->width = 2;
        point->text = unit->GetTag();
        point->color = QColor(32, 32, 224);
        m_chartCt->AddElement(point);
    }
    m_chartCt->repaint();
}

// Unit and row go together, so the later rows keep matching their units. The bounds test covers
// only the table row; the index reaches DeleteUnit as it is.
void AWBCalibWidget::RemoveUnitAt(int index)
{
    Manager()->DeleteUnit(index);
    if (index >= 0 && index < m_table->rowCount())
        m_table->removeRow(index);
    RefreshWhitePixelChart();
}

void AWBCalibWidget::OnQueryRemoveUnit(int idx)
{
    RemoveUnitAt(idx);
}

// Adds a unit and a row for each selected RAW of a chart scene; a refused RAW gets its own warning
// and the loop goes on. With three selected and one of another scene, two rows are added after one
// warning. The closing warning appears only when nothing was added, and tells "nothing selected"
// from "all refused".
void AWBCalibWidget::OnClickImportRaw()
{
    // The table stays locked during the loop, which may show message boxes, so no row can be
    // deleted or edited while units are being added.
    m_table->setEnabled(false);
    AWBCalibManager *manager = Manager();
    bool selected = false;
    int added = 0;
    for (TbxCalibRaw *raw : Raws()->m_raws) {
        if (!raw->IsSelected())
            continue;
        selected = true;
        if (!TbxCalibRaw::IsChartScene(raw->GetScene())) {
            Warn(this, QStringLiteral("The Raw data '%1' is not marked as Color Check scene, it cannot be imported.")
                           .arg(raw->GetName()));
            continue;
        }
        AWBCalibUnit *unit = manager->AddRaw(raw);
        if (!unit) {
            Warn(this, manager->m_lastError);
            continue;
        }
        // The new row goes to the end, which is right only while the table already holds one row
        // per earlier unit.
        InsertUnitRow(m_table->rowCount(), *unit);
        ++added;
    }
    m_table->setEnabled(true);
    if (added > 0)
        RefreshWhitePixelChart();
    else if (selected)
        Warn(this, QStringLiteral("No Raw data was imported."));
    else
        Warn(this, QStringLiteral("Please select Raw data marked as Color Check scene."));
}

// Needs a unit with a RAW, which OnItemClicked checks. The RAW must have a name and its colour
// preview must be made in the RAW list's shared m_preview before the dialog is built; if either
// fails, no dialog opens.
void AWBCalibWidget::OpenWhiteZones(AWBCalibUnit &unit)
{
    TbxCalibRaw *raw = unit.GetRaw();
    if (raw->GetName().isEmpty()) {
        Warn(this, QStringLiteral("Please set a name for this Raw image instance."));
        RebuildTable();
        return;
    }
    if (!raw->MakeColorPreview(Raws()->m_preview)) {
        Warn(this, QStringLiteral("Failed to create display image for the Raw file."));
        return;
    }
    AWBWZDlg dialog(&unit);
    TbxDialogSeam::RunModal(dialog);
    // The dialog works on the unit itself, so the chart and the means in the table are built anew
    // whatever way it was closed.
    RefreshWhitePixelChart();
    RebuildTable();
}

// Handles the columns that act on a click; Weight and Temp are left to OnItemEdit. Opening the
// zones and deleting both remove table items, so item may be gone after those calls and must not
// be read again.
void AWBCalibWidget::OnItemClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    AWBCalibUnit *unit = Manager()->GetUnit(item->row());
    if (!unit)
        return;
    switch (item->column()) {
    case COL_KI:
        // Copies the box's state instead of flipping the flag, so a click in the cell beside the
        // box changes nothing.
        unit->SetKeyIlluminant(item->checkState() != Qt::Unchecked);
        RefreshWhitePixelChart();
        break;
    case COL_WZ:
        if (unit->GetRaw())
            OpenWhiteZones(*unit);
        break;
    case COL_DELETE:
        RemoveUnitAt(item->row());
        break;
    default:
        break;
    }
}

// Takes a typed weight or temperature into the unit, or puts the unit's stored value back into the
// cell after an error message. Changes in other columns are ignored.
void AWBCalibWidget::OnItemEdit(QTableWidgetItem *item)
{
    if (!item)
        return;
    AWBCalibUnit *unit = Manager()->GetUnit(item->row());
    if (!unit || (item->column() != COL_WEIGHT && item->column() != COL_TEMP))
        return;
    const QString text = item->text();
    const bool number = TbxCalibPatterns::Matches(TbxCalibPatterns::UnsignedPattern, text);
    qint64 value = 0;
    QString unused;
    // Reads over the whole qint64 range so that the limits are judged below with their own
    // messages. A digit string too long even for qint64 leaves fits false but number true, and so
    // is reported as out of range, not as a non-integer.
    const bool fits = TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(),
                                                   std::numeric_limits<qint64>::max(), {}, value, unused);
    if (item->column() == COL_WEIGHT) {
        // With a maximum of 15, "15" is stored and "16" gets the range message. Only the upper
        // limit is compared; keeping out values below 0 is left to UnsignedPattern.
        if (number && fits && value <= AWBCalibUnit::MaxWeight) {
            unit->SetWeight(qint32(value));
            return;
        }
        Fail(this, number ? QStringLiteral("The weight is out of range [%1, %2].").arg(0).arg(AWBCalibUnit::MaxWeight)
                          : QStringLiteral("The weight can only be an integer."));
        // setText raises itemChanged, so this slot runs once more with the stored weight, which it
        // accepts.
        item->setText(QString::number(unit->GetWeight()));
        return;
    }
    if (number && fits && value >= AWBCalibUnit::MinTemperature && value <= AWBCalibUnit::MaxTemperature) {
        unit->SetInputTemperature(qint32(value));
        return;
    }
    Fail(this, number ? QStringLiteral("The input color temperature is out of range [%1, %2].")
                            .arg(AWBCalibUnit::MinTemperature)
                            .arg(AWBCalibUnit::MaxTemperature)
                      : QStringLiteral("The input color temperature can only be an integer."));
    item->setText(QString::number(unit->GetInputTemperature()));
}

// Index 1 is Semi-Auto, the only mode in which the user's gains count and their fields can be
// edited. A combo box reports -1 when nothing is selected, which leaves the manager as it was.
void AWBCalibWidget::OnChangeMode(int mode)
{
    if (mode < 0)
        return;
    AWBCalibManager *manager = Manager();
    manager->m_mode = mode;
    const bool semiAuto = mode == 1;
    m_rGain->setEnabled(semiAuto);
    m_bGain->setEnabled(semiAuto);
    manager->m_userGain = semiAuto;
}

// Only the display changes; the manager's values are rewritten into the fields from their stored
// numbers.
void AWBCalibWidget::OnClickShowDecHex()
{
    Manager()->m_showDecimal = m_dec->isChecked() ? 1 : 0;
    RefreshGains();
    RefreshCrCbInputs();
    RefreshCurveParams();
}

// The gain is a reference into the manager and is written only when the text is taken. The refresh
// follows in either case, so rejected text is replaced by the stored gain and accepted text is
// shown in the chosen base: "0x100" is stored as 256 and appears as 256 in DEC mode.
void AWBCalibWidget::LostFocusGain(QLineEdit *edit, const QString &name, quint16 &gain)
{
    // Hexadecimal after "0x" or "0X", else decimal; a negative number counts as 0.
    qint64 value = 0;
    if (TbxCalibNumberField::TakeWhole(edit->text().trimmed(), name, 0, kMaxGain, value, this,
                                       TbxFiniteNumber::PREFIXED))
        gain = quint16(value);
    RefreshGains();
}

void AWBCalibWidget::OnLostFocusRGain()
{
    LostFocusGain(m_rGain, QStringLiteral("R Gain"), Manager()->m_rGain);
}

void AWBCalibWidget::OnLostFocusBGain()
{
    LostFocusGain(m_bGain, QStringLiteral("B Gain"), Manager()->m_bGain);
}

// Accepts decimal, fractional or hexadecimal text and limits it to low and high without a message:
// for the ISO100 gain, limited to 1 to 256, "300" becomes 256.00 and "0x10" becomes 16.00. Empty
// or malformed text leaves the value alone. The final refresh shows what is stored.
void AWBCalibWidget::LostFocusCrCbInput(QLineEdit *edit, const QString &name, double &value, double low, double high,
                                        const QString &errorText)
{
    const QString text = edit->text();
    if (!text.isEmpty()) {
        using namespace TbxCalibPatterns;
        const bool hex = Matches(HexPattern, text);
        double number = 0.0;
        if (!hex && !Matches(UnsignedPattern, text) && !Matches(FloatPattern, text)) {
            Fail(this, errorText);
        } else if (!hex) {
            if (TbxCalibNumberField::TakeFinite(text, name, number, this))
                value = std::clamp(number, low, high);
        } else {
            // A hexadecimal number beyond the reader's range is beyond every limit.
            qint64 whole = 0;
            const bool read = TbxFiniteNumber::ReadWhole(text, 0, std::numeric_limits<qint64>::max(), whole,
                                                         TbxFiniteNumber::PREFIXED);
            value = std::clamp(read ? double(whole) : high, low, high);
        }
    }
    RefreshCrCbInputs();
}

void AWBCalibWidget::OnLostFocusIso100Gain()
{
    LostFocusCrCbInput(m_iso100Gain, QStringLiteral("ISO100 Gain"), Manager()->m_iso100Gain, 1.0, 256.0,
                       QStringLiteral("The input Iso100Gain has a wrong format."));
}

void AWBCalibWidget::OnLostFocusSlope()
{
    LostFocusCrCbInput(m_slope, QStringLiteral("Slope"), Manager()->m_slope, 1.0, 16.0,
                       QStringLiteral("The input Slope has a wrong format."));
}

// Common gate of both calibrations. The busy count is tested first, so a calibration that has
// raised it also stops a second one from starting.
bool AWBCalibWidget::CheckUnitCount()
{
    if (Raws()->GetBusyCount() > 0) {
        Warn(this, ShadingPages::BusyText);
        return false;
    }
    if (Manager()->m_units.size() < 3) {
        Fail(this, TooFewText);
        return false;
    }
    return true;
}

// Starts the curve calibration only when each unit with a RAW has a name and at least one zone,
// and exactly three units are key illuminants. Units from a data file have no RAW and skip the
// first two tests, but still count as keys.
void AWBCalibWidget::OnClickCalib()
{
    if (!CheckUnitCount())
        return;
    AWBCalibManager *manager = Manager();
    int keys = 0;
    for (const AWBCalibUnit *unit : manager->m_units) {
        if (unit->GetRaw() && unit->GetRaw()->GetName().isEmpty()) {
            Fail(this, QStringLiteral("One or more image is not named. Please set a name for it/them first."));
            return;
        }
        if (unit->GetRaw() && unit->GetZones().isEmpty()) {
            Fail(this, QStringLiteral("One or more images have not white zones defined. Please define white zones "
                                      "first."));
            return;
        }
        keys += unit->IsKeyIlluminant() ? 1 : 0;
    }
    if (keys != 3) {
        Fail(this, QStringLiteral("The number of key illuminant images can only be 3."));
        return;
    }
    // m_running must be set before RefreshControlState, which would otherwise leave the table and
    // the inputs enabled during the calculation. The busy count goes up before the start and is
    // taken back in OnCalibFinished.
    m_running = true;
    RefreshControlState(false);
    Raws()->IncreaseBusy();
    manager->StartCurveCalibration();
}

// Releases the busy count and the controls first, on success and failure alike, so a failed run
// does not leave the page locked. A failure also clears m_curveCalibrated, so an earlier success
// can no longer be applied.
void AWBCalibWidget::OnCalibFinished(bool state)
{
    Raws()->DecreaseBusy();
    m_running = false;
    m_curveCalibrated = state;
    RefreshControlState(true);
    if (!state) {
        Fail(this, QStringLiteral("Calibration failed! %1").arg(Manager()->m_lastError));
        return;
    }
    RefreshGains();
    RefreshCurveParams();
    // The rebuilt rows pick up each unit's shift and estimated temperature.
    RebuildTable();
    RefreshPlanckianChart();
    Inform(this, QStringLiteral("Calibrate Curve Success!"));
    m_applyCurve->setEnabled(true);
}

// Hands the manager the mean ratios of the units with the lowest input temperature (cool) and the
// highest (warm). For 5000, 2800 and 6500 the first unit starts as both, then 2800 becomes cool
// and 6500 warm. Equal temperatures keep the earlier unit, so if all are equal both are the first
// one.
void AWBCalibWidget::PrepareCrCbInputs()
{
    const QList<AWBCalibUnit *> &units = Manager()->m_units;
    if (units.isEmpty())
        return;
    AWBCalibUnit *cool = units.first();
    AWBCalibUnit *warm = units.first();
    for (AWBCalibUnit *unit : units) {
        // One unit cannot be both a new highest and a new lowest, because both searches start from
        // the same unit; the else is therefore enough.
        if (unit->GetInputTemperature() > warm->GetInputTemperature())
            warm = unit;
        else if (unit->GetInputTemperature() < cool->GetInputTemperature())
            cool = unit;
    }
    AWBCalibManager *manager = Manager();
    manager->m_coolRg = cool->GetRG();
    manager->m_coolBg = cool->GetBG();
    manager->m_warmRg = warm->GetRG();
    manager->m_warmBg = warm->GetBG();
}

// Needs the unit count but, unlike the curve, no key illuminants. The cool and warm ratios must be
// in the manager before the calculation starts.
void AWBCalibWidget::OnClickedButtonAwbcalibCrcb()
{
    if (!CheckUnitCount())
        return;
    RebuildTable();
    PrepareCrCbInputs();
    m_running = true;
    RefreshControlState(false);
    Raws()->IncreaseBusy();
    Manager()->StartCrCbCalibration();
}

// Counterpart of OnCalibFinished with its own flag, so the curve and the CrCb result become
// applicable independently of each other.
void AWBCalibWidget::OnCalibCrCbFinished(bool state)
{
    Raws()->DecreaseBusy();
    m_running = false;
    m_crcbCalibrated = state;
    RefreshControlState(true);
    if (!state) {
        Fail(this, QStringLiteral("Calibration CrCb failed! %1").arg(Manager()->m_lastError));
        return;
    }
    RefreshCrCbInputs();
    Inform(this, QStringLiteral("Calibrate CrCb Success!"));
    m_applyCrCb->setEnabled(true);
}

// Ownership of the request depends on the result: once the manager has accepted it, it lives on
// until OnCommunicationFinish; if refused, it is deleted here. A refusal with an empty m_lastError
// ends without a message.
void AWBCalibWidget::Apply(bool curve)
{
    AWBCalibManager *manager = Manager();
    CommRequest *request = ShadingPages::NewBoardRequest(this, SLOT(OnCommunicationFinish()));
    if (curve ? manager->ApplyCurveToBoard(request) : manager->ApplyCrCbToBoard(request))
        return;
    delete request;
    if (!manager->m_lastError.isEmpty())
        Fail(this, manager->m_lastError);
}

void AWBCalibWidget::OnClickApply()
{
    Apply(true);
}

void AWBCalibWidget::OnClickedButtonAwbcalibCrcbApply()
{
    Apply(false);
}

// Works only when called through a signal, since the request is found with sender(). A request
// that is not idle yet is ignored, and any result other than RESULT_FAILED is reported as success.
void AWBCalibWidget::OnCommunicationFinish()
{
    auto *request = qobject_cast<CommRequest *>(sender());
    if (!request || request->GetState() != CommRequest::STATE_IDLE)
        return;
    if (request->GetLastResult() == CommRequest::RESULT_FAILED)
        Fail(this, QStringLiteral("Failed to apply the AWB parameters to the board!"));
    else
        Inform(this, QStringLiteral("Successfully applied AWB parameters to the board."));
    // The request is still emitting the signal that led here, so it must be deleted later and not
    // at once.
    if (request->IsProxy())
        request->deleteLater();
}

// Ends the refresh begun in the constructor; the zones' ratios may have changed, so both the table
// and the chart are redrawn.
void AWBCalibWidget::OnRefreshWhiteZone()
{
    RefreshControlState(true);
    RebuildTable();
    RefreshWhitePixelChart();
}

// Brings the page into line with the manager's values. A changed mode index runs OnChangeMode,
// which writes the same mode back and sets m_userGain. The radio button must be set before
// RefreshGains, because Number reads it to choose the base.
void AWBCalibWidget::OnRefreshAllDisplay()
{
    AWBCalibManager *manager = Manager();
    m_mode->setCurrentIndex(manager->m_mode);
    (manager->m_showDecimal ? m_dec : m_hex)->setChecked(true);
    RefreshGains();
    RebuildTable();
}

// An empty path means no file was chosen and ends the import without a message. On failure the
// manager's m_lastError is shown and the chart is left alone.
void AWBCalibWidget::OnClickedButtonAwbcalibImportData()
{
    QString path;
    QFileDialogEx::CallOpen(QStringLiteral(".txt"), QStringLiteral("Text Files (*.txt)"), path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return;
    AWBCalibManager *manager = Manager();
    if (manager->ImportDataFile(path)) {
        RefreshWhitePixelChart();
        Inform(this, QStringLiteral("Successfully import AWB data."));
    } else {
        Fail(this, manager->m_lastError);
    }
}

void AWBCalibWidget::OnClickedButtonAwbcalibExportData()
{
    AWBCalibManager *manager = Manager();
    if (manager->m_units.isEmpty()) {
        Warn(this, QStringLiteral("Before exporting result, you need to import Raw data, and run calibration."));
        return;
    }
    // The name ends in the current time down to the second, so exports made at different seconds
    // get different suggestions. The dialog receives it in path and returns the chosen file in the
    // same variable.
    QString path = QStringLiteral("AWB_Calibrate_Data_%1.txt")
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(QStringLiteral(".txt"), QStringLiteral("Text Files (*.txt)"), path);
    if (path.isEmpty())
        return;
    if (manager->ExportDataFile(path))
        Inform(this, QStringLiteral("Successfully export AWB data."));
    else
        Fail(this, manager->m_lastError);
}
