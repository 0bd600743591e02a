/*
 * Turns a frequency band or typed numbers into the parameters of the manager's working IIR filter
 * and draws its response. A band edge goes through AcceptEdge, which snaps it to the grid, and
 * UpdateFreqBand, which chooses the band, clamps both edges and scales them for the table search
 * in OnClickGenerate. Typed parameters and DS go straight to the filter. All these changes meet in
 * UpdateParamEdits, which refreshes the fields and can start the calculation, and CalcResHorFinish
 * then leads to the drawing. A table row, the manager's reference and its curve share one index,
 * kept in m_selected.
 */
#include "pages/TbxAFIIRDlg.h"

#include "TbxAFManager.h"
#include "pages/TbxAFChart.h"
#include "pages/TbxAFPageKit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

TbxAFManager *Manager() { return TbxAFManager::GetInstance(); }
TbxAFIIRFilter *Filter() { return Manager()->GetIIRFilter(); }
TbxChartCurve *ReferenceCurve(int index) { return Manager()->GetIIRRef(index)->GetCurve(); }

// Small against the 0.01 grid, it keeps an edge just above its step, so that float rounding does
// not push a cut or a comparison one step down.
constexpr float EDGE_OFFSET = 0.00005f;
constexpr int CHART_ROWS = 17;
constexpr int TABLE_ROWS = 5;
constexpr int CONTROL_COLUMNS = 6;

// The edit of each parameter 0 .. 13, its label and its place: the grid row and the half of it.
struct ParamEdit {
    const char *name;
    const char *label;
    int row;
    int half;
};

// The position in this array is the parameter's index in the filter, so the entries can't be
// reordered on their own. Rows 9 to 16 lie between DS in row 8 and IIRShift in row 17.
const ParamEdit PARAM_EDITS[14] = {
    {"edG0", "G0:", 9, 0},          {"edG1", "      G1:", 9, 1},    {"edG2", "G2:", 10, 0},
    {"edG3", "      G3:", 10, 1},   {"edG4", "G4:", 11, 0},         {"edG5", "      G5:", 11, 1},
    {"edG6", "G6:", 12, 0},         {"edShift0", "  SHIFT0:", 13, 0}, {"edShift1", "  SHIFT1:", 13, 1},
    {"edShift2", "  SHIFT2:", 14, 0}, {"edShift3", "  SHIFT3:", 14, 1}, {"edEn1", "EN1:", 15, 0},
    {"edEn2", "EN2:", 15, 1},       {"edEn3", "EN3:", 16, 0},
};

// DS takes column 0, so parameter i stands in column i + 1; AcceptParam and the reference rows
// both count on this shift.
const char *const TABLE_HEADERS[16] = {"DS",     "G0",     "G1",     "G2",     "G3",  "G4",  "G5",  "G6",
                                       "SHIFT0", "SHIFT1", "SHIFT2", "SHIFT3", "EN1", "EN2", "EN3", "IIRShift"};

// t on the table's scale, no higher than the cap m, plus the offset.
float Cap(float t, float m) { return (t >= m ? m : t) + EDGE_OFFSET; }

QString TwoDecimals(float value) { return QString::number(double(value), 'f', 2); }

// DS is the reverse of the band flag: 0 for wide, 1 for narrow. OnKillFocusDS reads it back by the
// same rule.
int DsValue() { return Filter()->IsWideBand() ? 0 : 1; }

} // namespace

TbxAFIIRDlg::TbxAFIIRDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    connect(m_btnGen, SIGNAL(clicked()), this, SLOT(OnClickGenerate()));
    connect(m_btnAddRef, SIGNAL(clicked()), this, SLOT(OnClickAddRef()));
    connect(m_btnClearRef, SIGNAL(clicked()), this, SLOT(OnClickClearRef()));
    connect(m_btnApplyToBoard, SIGNAL(clicked()), this, SLOT(OnClickedButtonAfiirApplytoboard()));
    connect(m_edFreqLow, SIGNAL(editingFinished()), this, SLOT(OnKillFocusLowFreq()));
    connect(m_edFreqHigh, SIGNAL(editingFinished()), this, SLOT(OnKillFocusHighFreq()));
    connect(m_edDs, SIGNAL(editingFinished()), this, SLOT(OnKillFocusDS()));
    // Must follow the order of m_edParams, since the loop below joins the two by index; two
    // entries exchanged would send a typed value to the wrong parameter.
    const char *const paramSlots[TABLE_PARAMS] = {
        SLOT(OnKillFocusG0()),     SLOT(OnKillFocusG1()),     SLOT(OnKillFocusG2()),     SLOT(OnKillFocusG3()),
        SLOT(OnKillFocusG4()),     SLOT(OnKillFocusG5()),     SLOT(OnKillFocusG6()),     SLOT(OnKillFocusShift0()),
        SLOT(OnKillFocusShift1()), SLOT(OnKillFocusShift2()), SLOT(OnKillFocusShift3()), SLOT(OnKillFocusEn1()),
        SLOT(OnKillFocusEn2()),    SLOT(OnKillFocusEn3())};
    for (int i = 0; i < TABLE_PARAMS; ++i)
        connect(m_edParams[size_t(i)], SIGNAL(editingFinished()), this, paramSlots[i]);
    connect(m_table, SIGNAL(clicked(QModelIndex)), this, SLOT(OnRowLButtonDown(QModelIndex)));
    connect(Manager(), SIGNAL(CalcResHorFinish(bool)), this, SLOT(OnCalcHorResFinish(bool)));
}

// The chart does not own the curves: they live in the manager.
TbxAFIIRDlg::~TbxAFIIRDlg() = default;

void TbxAFIIRDlg::SetupUi()
{
    using namespace af_page;
    setObjectName(QStringLiteral("TbxAFIIRDlg"));
    setWindowTitle(QStringLiteral("TbxAFIIRDlg"));
    resize(1188, 754);
    setFont(QFont(QStringLiteral("Arial")));
    setStyleSheet(QString());

    auto *grid = new QGridLayout(this);
    // The controls use six columns split into two halves of three. In the right half, side 1, a
    // pair puts its label in column 3 and its widget in columns 4 and 5.
    auto whole = [&](QWidget *widget, int row) { grid->addWidget(widget, row, 0, 1, CONTROL_COLUMNS); };
    auto half = [&](QWidget *widget, int row, int side) { grid->addWidget(widget, row, side * 3, 1, 3); };
    auto pair = [&](const QString &label, QWidget *widget, int row, int side) {
        grid->addWidget(Label(this, label), row, side * 3);
        grid->addWidget(widget, row, side * 3 + 1, 1, 2);
    };

    whole(Label(this, QStringLiteral("Generate from Frequencies:")), 0);
    m_edFreqLow = Edit(this, "edFreqLow");
    m_edFreqHigh = Edit(this, "edFreqHigh");
    pair(QStringLiteral("Low:"), m_edFreqLow, 1, 0);
    pair(QStringLiteral("High:"), m_edFreqHigh, 1, 1);
    half(Label(this, QStringLiteral("[Narrow Band]")), 2, 0);
    half(Label(this, QStringLiteral("[Wide Band]")), 2, 1);
    half(Label(this, QStringLiteral("Low:[0.00,0.04)")), 3, 0);
    half(Label(this, QStringLiteral("Low:[0.04, 0.50)")), 3, 1);
    half(Label(this, QStringLiteral("High:(Low,0.25]")), 4, 0);
    half(Label(this, QStringLiteral("High:(Low,0.50]")), 4, 1);
    m_edBand = Edit(this, "edBand");
    // Only a first text: UpdateFreqBand writes the real band, which is narrow for the starting
    // lower edge of 0.
    m_edBand->setText(QStringLiteral("Wide"));
    m_edBand->setEnabled(false);
    pair(QStringLiteral("Band:"), m_edBand, 5, 0);
    m_btnGen = Button(this, "btnGen", QStringLiteral("Generate AF Parameters"));
    whole(m_btnGen, 6);
    whole(Label(this, QStringLiteral("Parameters Adjustment")), 7);
    m_edDs = Edit(this, "edDs");
    pair(QStringLiteral("DS:"), m_edDs, 8, 0);
    for (int i = 0; i < TABLE_PARAMS; ++i) {
        const ParamEdit &param = PARAM_EDITS[i];
        m_edParams[size_t(i)] = Edit(this, param.name);
        pair(QLatin1String(param.label), m_edParams[size_t(i)], param.row, param.half);
    }
    m_edIIRShift = Edit(this, "edIIRShift");
    m_edIIRShift->setEnabled(false);
    pair(QStringLiteral("IIRShift:"), m_edIIRShift, 17, 0);
    m_btnAddRef = Button(this, "btnAddRef", QStringLiteral("Add to Reference List"));
    whole(m_btnAddRef, 18);
    m_btnClearRef = Button(this, "btnClearRef", QStringLiteral("Clear Reference List"));
    whole(m_btnClearRef, 19);
    m_cbIIRchn = new QComboBox(this);
    m_cbIIRchn->setObjectName(QStringLiteral("cbIIRchn"));
    pair(QStringLiteral("IIR chn"), m_cbIIRchn, 20, 0);
    m_btnApplyToBoard = Button(this, "btnApplyToBoard", QStringLiteral("Apply to Board"));
    whole(m_btnApplyToBoard, 21);

    m_chart = new TbxAFChart(this);
    m_chart->setObjectName(QStringLiteral("chart"));
    // The chart covers rows 0 to 16 and the table rows 17 to 21, together the 22 rows of the
    // control columns; a new control row needs CHART_ROWS or TABLE_ROWS to grow with it.
    grid->addWidget(m_chart, 0, CONTROL_COLUMNS, CHART_ROWS, 1);
    m_table = new QTableWidget(0, 16, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    QStringList headers;
    for (const char *header : TABLE_HEADERS)
        headers << QLatin1String(header);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setDefaultSectionSize(57);
    m_table->verticalHeader()->setMinimumSectionSize(20);
    grid->addWidget(m_table, CHART_ROWS, CONTROL_COLUMNS, TABLE_ROWS, 1);
    af_page::ShowColumnsWhole(*m_table);
    grid->setColumnStretch(CONTROL_COLUMNS, 1);

    m_lockable = {m_edFreqLow, m_edFreqHigh, m_btnGen, m_btnAddRef, m_btnClearRef, m_btnApplyToBoard, m_cbIIRchn};
    m_lockable.append(QList<QWidget *>(m_edParams.begin(), m_edParams.end()));
}

void TbxAFIIRDlg::InitDialog()
{
    m_cbIIRchn->clear();
    m_cbIIRchn->addItem(QStringLiteral("IIR0"));
    m_cbIIRchn->addItem(QStringLiteral("IIR1"));
    m_cbIIRchn->setCurrentIndex(0);
    m_edIIRShift->setText(QStringLiteral("0"));
    m_edFreqLow->setText(TwoDecimals(m_low));
    m_edFreqHigh->setText(TwoDecimals(m_high));
    InitChart();
    // Must come before UpdateParamEdits, which shows DS from the band flag set here. It also
    // computes the scaled edges, which are both 0 until then and would be useless for a table
    // search.
    UpdateFreqBand();
    UpdateParamEdits(false);
}

void TbxAFIIRDlg::InitChart()
{
    af_page::InitChart(*m_chart, ChartParamsS{0.0f, 0.5f, -55.0f, 5.0f, 10, 6}, QStringLiteral("%.2f"),
                       QStringLiteral("%.0f"), QStringLiteral("Auto Focus Horizontal IIR Sharpness Filter"));
}

void TbxAFIIRDlg::EnableControls(bool enable)
{
    af_page::EnableControls(m_lockable, enable);
}

void TbxAFIIRDlg::AcceptEdge(const QLineEdit *edit, const QString &name, float &edge)
{
    float x = 0.0f;
    QString error;
    const bool read = af_page::ReadFloat(edit, name, x, error);
    // Cuts to the 0.01 grid: 0.049 becomes 4.905, is cut to 4 and ends as 0.04005. The result has
    // no limits yet; UpdateFreqBand applies them, as they depend on the band.
    if (read)
        edge = std::trunc((x + EDGE_OFFSET) * 100.0f) / 100.0f + EDGE_OFFSET;
    // Needed after a failed read too, since it writes the stored edges over the bad text. As in
    // AcceptParam, this is done before the warning appears.
    UpdateFreqBand();
    if (!read)
        af_page::Warn(error);
}

void TbxAFIIRDlg::OnKillFocusLowFreq() { AcceptEdge(m_edFreqLow, QStringLiteral("Low"), m_low); }

void TbxAFIIRDlg::OnKillFocusHighFreq() { AcceptEdge(m_edFreqHigh, QStringLiteral("High"), m_high); }

// The lower edge alone chooses the band, and the band then limits both edges. Lowering Low from
// 0.10 to 0.02 therefore pulls a High of 0.50 down to 0.25, and raising Low again does not bring
// the 0.50 back.
void TbxAFIIRDlg::UpdateFreqBand()
{
    // A typed 0.04 is stored as 0.04005 and so counts as wide, while 0.03 gives 0.03005 and stays
    // narrow.
    const bool wide = m_low >= 0.04f;
    if (wide) {
        if (m_low > 0.5f)
            m_low = 0.5f;
        if (m_high > 0.5f)
            m_high = 0.5f;
        else if (m_high < 0.05f)
            m_high = 0.05f;
        // The wide band scales by 2, the narrow one by 4, so the top of either band becomes 1.0
        // before the cap. Low 0.04005 gives 0.0801 plus the offset, 0.08015; High 0.5 gives 1.0,
        // is capped at 0.92 and ends as 0.92005.
        m_normLow = Cap(2.0f * m_low, 0.88f);
        m_normHigh = Cap(2.0f * m_high, 0.92f);
    } else {
        if (m_low < 0.0f)
            m_low = 0.0f;
        if (m_high > 0.25f)
            m_high = 0.25f;
        else if (m_high < 0.01f)
            m_high = 0.01f;
        // No cap is needed here: a narrow lower edge is under 0.04, so four times it stays under
        // 0.16.
        m_normLow = 4.0f * m_low + EDGE_OFFSET;
        m_normHigh = Cap(4.0f * m_high, 0.92f);
    }
    // Both fields are rewritten, because a change of one edge can have clamped the other.
    m_edFreqLow->setText(TwoDecimals(m_low));
    m_edFreqHigh->setText(TwoDecimals(m_high));
    Filter()->SetWideBand(wide);
    m_edBand->setText(wide ? QStringLiteral("Wide") : QStringLiteral("Narrow"));
}

void TbxAFIIRDlg::OnClickGenerate()
{
    // Compares the edges on the user's scale; the search below takes the scaled ones that
    // UpdateFreqBand left.
    if (m_low >= m_high) {
        af_page::Warn(QStringLiteral("The high frequency value must be greater than the low frequency."));
        return;
    }
    Filter()->GenerateFromFreq(m_normLow, m_normHigh);
    UpdateParamEdits(true);
}

// Shows what the filter holds, so a value that SetParam limited appears limited: 300 typed for G0
// comes back as 255. The calculation is skipped when nothing was changed, as at start-up or after
// a failed read.
void TbxAFIIRDlg::UpdateParamEdits(bool calculate)
{
    m_edDs->setText(QString::number(DsValue()));
    for (int i = 0; i < TABLE_PARAMS; ++i)
        m_edParams[size_t(i)]->setText(QString::number(Filter()->GetParam(i)));
    if (calculate)
        Manager()->CalcHorRes();
}

void TbxAFIIRDlg::AcceptParam(int index)
{
    int value = 0;
    QString error;
    // The name for the error text comes from the table headers, one place further on because DS is
    // first: index 7 gives SHIFT0.
    const bool read = af_page::ReadInt(m_edParams[size_t(index)], QLatin1String(TABLE_HEADERS[index + 1]), value, error);
    if (read)
        Filter()->SetParam(index, value);
    UpdateParamEdits(read);
    if (!read)
        af_page::Warn(error);
}

void TbxAFIIRDlg::OnKillFocusG0() { AcceptParam(0); }
void TbxAFIIRDlg::OnKillFocusG1() { AcceptParam(1); }
void TbxAFIIRDlg::OnKillFocusG2() { AcceptParam(2); }
void TbxAFIIRDlg::OnKillFocusG3() { AcceptParam(3); }
void TbxAFIIRDlg::OnKillFocusG4() { AcceptParam(4); }
void TbxAFIIRDlg::OnKillFocusG5() { AcceptParam(5); }
void TbxAFIIRDlg::OnKillFocusG6() { AcceptParam(6); }
void TbxAFIIRDlg::OnKillFocusShift0() { AcceptParam(7); }
void TbxAFIIRDlg::OnKillFocusShift1() { AcceptParam(8); }
void TbxAFIIRDlg::OnKillFocusShift2() { AcceptParam(9); }
void TbxAFIIRDlg::OnKillFocusShift3() { AcceptParam(10); }
void TbxAFIIRDlg::OnKillFocusEn1() { AcceptParam(11); }
void TbxAFIIRDlg::OnKillFocusEn2() { AcceptParam(12); }
void TbxAFIIRDlg::OnKillFocusEn3() { AcceptParam(13); }

void TbxAFIIRDlg::OnKillFocusDS()
{
    int value = 0;
    QString error;
    const bool read = af_page::ReadInt(m_edDs, QLatin1String(TABLE_HEADERS[0]), value, error);
    // Every number but 0 means narrow, so a typed 5 comes back as 1. The edges stay as they are,
    // and the next edit of an edge sets the band from Low again.
    if (read)
        Filter()->SetWideBand(value == 0);
    UpdateParamEdits(read);
    if (!read)
        af_page::Warn(error);
}

void TbxAFIIRDlg::OnCalcHorResFinish(bool ok)
{
    if (ok)
        UpdateCurve();
    // Passes the result on, so a listener also hears of a failure; the old curve and shift then
    // stay on the page.
    emit CalcHorFinish(ok);
}

void TbxAFIIRDlg::UpdateCurve()
{
    Filter()->UpdateCurve();
    // The shift is a result and not an input, so it is refreshed here with the curve and not in
    // UpdateParamEdits.
    m_edIIRShift->setText(QString::number(Filter()->GetIIRShift()));
    af_page::Raise(*m_chart, Filter()->GetCurve());
    m_chart->update();
}

void TbxAFIIRDlg::OnClickAddRef()
{
    if (af_page::RefuseAddReference(Manager()->GetIIRRefCount()))
        return;
    TbxAFIIRFilter *snapshot = Manager()->AddIIRRef();
    m_chart->AddElement(snapshot->GetCurve());
    // Puts the working curve after the new reference, which was just added to the chart.
    UpdateCurve();
    // Built in header order: DS, the 14 parameters, then the shift, 16 values for 16 columns.
    // Columns 1 to 14, the parameters, are centred.
    QList<int> values{snapshot->IsWideBand() ? 0 : 1};
    for (int i = 0; i < TABLE_PARAMS; ++i)
        values << snapshot->GetParam(i);
    values << snapshot->GetIIRShift();
    af_page::AppendReferenceRow(*m_table, values, 1, TABLE_PARAMS);
}

void TbxAFIIRDlg::OnRowLButtonDown(const QModelIndex &index)
{
    const int row = index.row();
    const int count = Manager()->GetIIRRefCount();
    af_page::ColourReferences(count, row, ReferenceCurve);
    if (row < 0 || row >= count)
        return;
    // The selected reference is added again after the others, and UpdateCurve then puts the
    // working curve after it.
    af_page::Raise(*m_chart, ReferenceCurve(row));
    m_selected = row;
    UpdateCurve();
}

void TbxAFIIRDlg::OnClickClearRef()
{
    // Takes the curves off the chart before the manager drops the references that contain them, or
    // the chart would be left with dangling pointers.
    af_page::RemoveReferenceCurves(*m_chart, Manager()->GetIIRRefCount(), ReferenceCurve);
    Manager()->ClearIIRRefs();
    UpdateCurve();
    m_table->setRowCount(0);
    m_selected = -1;
}

void TbxAFIIRDlg::OnClickedButtonAfiirApplytoboard()
{
    if (af_page::RefuseApply(m_selected))
        return;
    // Sends the selected reference and not the working filter, so later edits reach the board only
    // once they are added as a reference and that row is clicked.
    Manager()->ApplyIIRToBoard(m_selected, m_cbIIRchn->currentIndex());
}
