/*
 * Lets the user set the five taps, see their response and keep reference copies. A generated band
 * and a typed tap both write the manager's working filter and meet in UpdateParamEdits, which
 * shows the stored taps and asks for the calculation; the drawing waits for the manager's
 * CalcResVerFinish. Table row n, the manager's reference n and its curve on the chart belong
 * together, so they are added and cleared together, and m_selected is their common index.
 * InitDialog fills the widgets that the constructor built.
 */
#include "pages/TbxAFFIRDlg.h"

#include "TbxAFManager.h"
#include "pages/TbxAFChart.h"
#include "pages/TbxAFPageKit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

TbxAFManager *Manager() { return TbxAFManager::GetInstance(); }
TbxAFFIRFilter *Filter() { return Manager()->GetFIRFilter(); }
TbxChartCurve *ReferenceCurve(int index) { return Manager()->GetFIRRef(index)->GetCurve(); }

const char *const TAP_EDITS[TbxAFFIRFilter::TAPS] = {"edH0", "edH1", "edH2", "edH3", "edH4"};

} // namespace

TbxAFFIRDlg::TbxAFFIRDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    // These connections are matched by text at run time, so renaming a slot or changing its
    // arguments still compiles and only the connection fails.
    connect(m_edFreqLow, SIGNAL(editingFinished()), this, SLOT(OnKillFocusLowFreq()));
    connect(m_edFreqHigh, SIGNAL(editingFinished()), this, SLOT(OnKillFocusHighFreq()));
    connect(m_edH[0], SIGNAL(editingFinished()), this, SLOT(OnKillFocusH0()));
    connect(m_edH[1], SIGNAL(editingFinished()), this, SLOT(OnKillFocusH1()));
    connect(m_edH[2], SIGNAL(editingFinished()), this, SLOT(OnKillFocusH2()));
    connect(m_edH[3], SIGNAL(editingFinished()), this, SLOT(OnKillFocusH3()));
    connect(m_edH[4], SIGNAL(editingFinished()), this, SLOT(OnKillFocusH4()));
    connect(m_btnGen, SIGNAL(clicked()), this, SLOT(OnClickGenerate()));
    connect(m_btnAddRef, SIGNAL(clicked()), this, SLOT(OnClickAddRef()));
    connect(m_btnClearRef, SIGNAL(clicked()), this, SLOT(OnClickClearRef()));
    connect(m_btnApplyToBoard, SIGNAL(clicked()), this, SLOT(OnClickedButtonAffirApplytoboard()));
    connect(Manager(), SIGNAL(CalcResVerFinish(bool)), this, SLOT(OnCalcVerResFinish(bool)));
    connect(m_table, SIGNAL(clicked(QModelIndex)), this, SLOT(OnRowLButtonDown(QModelIndex)));
}

// The chart does not own the curves: they live in the manager.
TbxAFFIRDlg::~TbxAFFIRDlg() = default;

void TbxAFFIRDlg::SetupUi()
{
    using namespace af_page;
    setObjectName(QStringLiteral("TbxAFFIRDlg"));
    setWindowTitle(QStringLiteral("TbxAFFIRDlg"));
    resize(1157, 729);
    QFont arial(QStringLiteral("Arial"));
    setFont(arial);

    auto *left = new QVBoxLayout();
    QLabel *heading = Label(this, QStringLiteral("Generate from Frequencies:"));
    QFont yaHei(QStringLiteral("Microsoft YaHei"));
    yaHei.setPointSize(10);
    heading->setFont(yaHei);
    left->addWidget(heading);
    auto *band = new QGridLayout();
    m_edFreqLow = Edit(this, "edFreqLow");
    m_edFreqHigh = Edit(this, "edFreqHigh");
    band->addWidget(Label(this, QStringLiteral("Low:")), 0, 0);
    band->addWidget(m_edFreqLow, 0, 1);
    band->addWidget(Label(this, QStringLiteral("High:")), 0, 2);
    band->addWidget(m_edFreqHigh, 0, 3);
    left->addLayout(band);
    left->addWidget(Label(this, QStringLiteral("(0.1-1.0, Low < High)")));
    m_btnGen = Button(this, "btnGen", QStringLiteral("Generate AF Parameters"));
    left->addWidget(m_btnGen);
    left->addWidget(Label(this, QString()));
    left->addWidget(Label(this, QStringLiteral("Parameters Adjustment")));
    auto *taps = new QGridLayout();
    // Two taps share a grid row, each with a label and an edit: H3 goes to row 1, columns 2 and 3,
    // and H4 stands alone in row 2, columns 0 and 1.
    for (int tap = 0; tap < TbxAFFIRFilter::TAPS; ++tap) {
        m_edH[size_t(tap)] = Edit(this, TAP_EDITS[tap]);
        taps->addWidget(Label(this, QStringLiteral("H%1:").arg(tap)), tap / 2, (tap % 2) * 2);
        taps->addWidget(m_edH[size_t(tap)], tap / 2, (tap % 2) * 2 + 1);
    }
    left->addLayout(taps);
    m_btnAddRef = Button(this, "btnAddRef", QStringLiteral("Add to Reference List"));
    m_btnClearRef = Button(this, "btnClearRef", QStringLiteral("Clear Reference List"));
    left->addWidget(m_btnAddRef);
    left->addWidget(m_btnClearRef);
    auto *channel = new QHBoxLayout();
    m_cbFIRchn = new QComboBox(this);
    m_cbFIRchn->setObjectName(QStringLiteral("cbFIRchn"));
    channel->addWidget(Label(this, QStringLiteral("FIR chn")));
    channel->addWidget(m_cbFIRchn);
    left->addLayout(channel);
    m_btnApplyToBoard = Button(this, "btnApplyToBoard", QStringLiteral("Apply to Board"));
    left->addWidget(m_btnApplyToBoard);
    left->addStretch(1);

    auto *right = new QVBoxLayout();
    m_chart = new TbxAFChart(this);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setMinimumSize(871, 531);
    right->addWidget(m_chart, 1);
    m_table = new QTableWidget(0, TbxAFFIRFilter::TAPS, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("H0"), QStringLiteral("H1"), QStringLiteral("H2"),
                                        QStringLiteral("H3"), QStringLiteral("H4")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    right->addWidget(m_table);
    af_page::ShowColumnsWhole(*m_table);

    auto *columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right, 1);

    // Filled last, because the list copies the pointers and would hold nulls for widgets not yet
    // made.
    m_lockable = {m_edFreqLow, m_edFreqHigh, m_btnGen, m_btnAddRef, m_btnClearRef, m_btnApplyToBoard, m_cbFIRchn};
    m_lockable.append(QList<QWidget *>(m_edH.begin(), m_edH.end()));
}

void TbxAFFIRDlg::InitDialog()
{
    // Clearing first lets InitDialog run again without doubling the entries. Their order matters,
    // since the index, 0 for FIR0 and 1 for FIR1, is what goes to ApplyFIRToBoard.
    m_cbFIRchn->clear();
    m_cbFIRchn->addItem(QStringLiteral("FIR0"));
    m_cbFIRchn->addItem(QStringLiteral("FIR1"));
    m_cbFIRchn->setCurrentIndex(0);
    m_edFreqLow->setText(QString::number(m_low, 'f', 1));
    m_edFreqHigh->setText(QString::number(m_high, 'f', 1));
    InitChart();
    UpdateParamEdits(false);
}

void TbxAFFIRDlg::InitChart()
{
    af_page::InitChart(*m_chart, ChartParamsS{0.0f, 1.0f, -25.0f, 5.0f, 10, 6}, QStringLiteral("%.1f"),
                       QStringLiteral("%.1f"), QStringLiteral("Auto Focus Vertical FIR Sharpness Filter"));
}

void TbxAFFIRDlg::EnableControls(bool enable)
{
    af_page::EnableControls(m_lockable, enable);
}

void TbxAFFIRDlg::AcceptEdge(QLineEdit *edit, const QString &name, float &edge)
{
    float x = 0.0f;
    QString error;
    if (!af_page::ReadFloat(edit, name, x, error)) {
        edit->setText(QString::number(edge, 'f', 1));
        af_page::Warn(error);
        return;
    }
    // Adding 0.005 before the cut keeps a number stored just under a grid step from dropping to
    // the step below; adding it again leaves the edge slightly above the step. So 0.37 becomes
    // 3.75, is cut to 3 and ends as 0.305, shown as 0.3; reading 0.3 back gives 0.305 again.
    float v = std::trunc((x + 0.005f) * 10.0f) / 10.0f + 0.005f;
    // The limits come after the offset: a typed 1.0 reaches 1.005 and is brought back to 1.0, and
    // a typed 0 reaches 0.005 and is raised to 0.1.
    if (v > 1.0f)
        v = 1.0f;
    else if (v < 0.1f)
        v = 0.1f;
    edit->setText(QString::number(v, 'f', 1));
    edge = v;
}

void TbxAFFIRDlg::OnKillFocusLowFreq() { AcceptEdge(m_edFreqLow, QStringLiteral("Low"), m_low); }

void TbxAFFIRDlg::OnKillFocusHighFreq() { AcceptEdge(m_edFreqHigh, QStringLiteral("High"), m_high); }

void TbxAFFIRDlg::AcceptTap(int tap)
{
    int value = 0;
    QString error;
    const bool read = af_page::ReadInt(m_edH[size_t(tap)], QStringLiteral("H%1").arg(tap), value, error);
    if (read)
        Filter()->SetParam(tap, value);
    // Runs on failure too, to replace the bad text with the stored tap, but then without a
    // calculation. It comes before the warning, so if the message takes the focus and
    // editingFinished fires again, the field already holds a number.
    UpdateParamEdits(read);
    if (!read)
        af_page::Warn(error);
}

void TbxAFFIRDlg::OnKillFocusH0() { AcceptTap(0); }
void TbxAFFIRDlg::OnKillFocusH1() { AcceptTap(1); }
void TbxAFFIRDlg::OnKillFocusH2() { AcceptTap(2); }
void TbxAFFIRDlg::OnKillFocusH3() { AcceptTap(3); }
void TbxAFFIRDlg::OnKillFocusH4() { AcceptTap(4); }

void TbxAFFIRDlg::OnClickGenerate()
{
    // Equal edges are refused as well: 0.31 and 0.38 both snap to 0.305, so they make no band.
    if (m_low >= m_high) {
        af_page::Warn(QStringLiteral("The high frequency value must be greater than the low frequency."));
        return;
    }
    Filter()->GenerateFromFreq(m_low, m_high);
    UpdateParamEdits(true);
}

// Reads the taps back from the filter, so the fields show what was stored and not what was typed.
// Setting text from code does not raise editingFinished, so the Accept methods are not entered
// again. Pass true only when the taps may have changed.
void TbxAFFIRDlg::UpdateParamEdits(bool calculate)
{
    for (int tap = 0; tap < TbxAFFIRFilter::TAPS; ++tap)
        m_edH[size_t(tap)]->setText(QString::number(Filter()->GetParam(tap)));
    if (calculate)
        Manager()->CalcVerRes();
}

void TbxAFFIRDlg::OnCalcVerResFinish(bool ok)
{
    if (ok)
        UpdateCurve();
    // Sent after a failed calculation too, and after the redraw when there is one, so a listener
    // can use it as the end of the work but not as a sign of success.
    emit CalcVerFinish();
}

void TbxAFFIRDlg::UpdateCurve()
{
    // The points are rebuilt from the filter's response first; raising the curve then makes the
    // working curve the last one added to the chart, after the references.
    Filter()->UpdateCurve();
    af_page::Raise(*m_chart, Filter()->GetCurve());
    m_chart->update();
}

void TbxAFFIRDlg::OnClickAddRef()
{
    if (af_page::RefuseAddReference(Manager()->GetFIRRefCount()))
        return;
    // The snapshot belongs to the manager; the chart gets only a pointer to the curve inside it.
    // UpdateCurve follows so that the working curve is again added after the new reference.
    TbxAFFIRFilter *snapshot = Manager()->AddFIRRef();
    m_chart->AddElement(snapshot->GetCurve());
    UpdateCurve();
    af_page::AppendReferenceRow(*m_table, QList<int>(snapshot->taps.begin(), snapshot->taps.end()), 0,
                                TbxAFFIRFilter::TAPS - 1);
}

void TbxAFFIRDlg::OnRowLButtonDown(const QModelIndex &index)
{
    const int row = index.row();
    const int count = Manager()->GetFIRRefCount();
    // Colours first, then checks the row: one outside the references leaves m_selected as it was.
    // UpdateCurve at the end repaints the chart with the new colours.
    af_page::ColourReferences(count, row, ReferenceCurve);
    if (row < 0 || row >= count)
        return;
    m_selected = row;
    UpdateCurve();
}

void TbxAFFIRDlg::OnClickClearRef()
{
    // The curves must leave the chart while the references still exist, because the chart's
    // pointers lead into them; clearing the manager first would leave it with dangling pointers.
    af_page::RemoveReferenceCurves(*m_chart, Manager()->GetFIRRefCount(), ReferenceCurve);
    Manager()->ClearFIRRefs();
    UpdateCurve();
    // Goes from the last row up, so that no removal shifts a row still to be visited.
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    // The old index no longer names a reference; -1 makes RefuseApply stop the next Apply until a
    // row is clicked.
    m_selected = -1;
}

void TbxAFFIRDlg::OnClickedButtonAffirApplytoboard()
{
    if (af_page::RefuseApply(m_selected))
        return;
    Manager()->ApplyFIRToBoard(m_selected, m_cbFIRchn->currentIndex());
}
