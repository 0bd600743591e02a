/*
 * Shows AE averages in a table and the histograms in tabs, and keeps the tabs, the jump list and
 * the model's AE choices in step. The user's choices of source, pipe, item and stitch are stored
 * in the model's AeInfo, from which the averages and charts are then refreshed. Init fills the
 * widgets, and Refresh(true) has to arrive once before anything is displayed; until then the slots
 * just record choices. The jump list has one row more than there are tabs, for MG, so the two
 * index spaces differ past the single histograms.
 */
#include "dialogs/Tbx3AStatDlgAE.h"

#include "dialogs/Tbx3AHistogram.h"
#include "dialogs/Tbx3AStatTable.h"
#include "dialogs/TbxAEChartPage.h"
#include "export/Tbx3AStatExport.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxDebugManager.h"
#include "util/TbxMessageBox.h"
#include "xml/TbxXmlMacroDef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>
#include <new>

namespace TUNEBENCH {

namespace {

// Position of the after-DRC histogram in the model's entries, in m_histograms, in the tabs and in
// the jump list. All four rely on the same order.
constexpr int AFTER_DRC = 6;
// Source number stored for MG, which has a row in the jump list but no tab whose index could
// serve.
constexpr int MG_SOURCE = 7;
const char *const AFTER_DRC_WARNING = "Need to keep OpType is manual and HistStatAdjust is false, otherwise the "
                                      "statistics of  after drc may be abnormal.";
const char *const ALL_HISTOGRAMS = "All Histograms";

Tbx3AStatModel *Model() { return Tbx3AAnalyzeManager::GetInstance()->GetStatModel(); }

QLabel *Label(QWidget *parent, const char *name, const char *text, int width, int height)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMaximumSize(width, height);
    return label;
}

// Returns 0 when the macro is missing or its value is out of bounds: 4.9 gives 4, while 300, -1
// and NaN give 0, which leaves the pipe list empty.
int PipeCount()
{
    const TbxXmlMacroDef *macro = TbxDebugManager::getInstance()->QueryMacroDef(QStringLiteral("VI_MAX_PIPE_NUM"));
    if (!macro)
        return 0;
    const double value = std::trunc(macro->GetValue());
    // More pipes than any chip has would only fill the list.
    return value > 0 && value <= 256 ? int(value) : 0;
}

} // namespace

// The signals are connected before Init fills the lists, and the first item added to an empty
// combo box becomes current, so the selection slots already run during Init. They then store index
// 0 in the model, and their Refresh(false) returns early because there is no data yet.
Tbx3AStatDlgAE::Tbx3AStatDlgAE(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    connect(m_btnExport, SIGNAL(clicked()), this, SLOT(OnClickStatExport()));
    connect(m_cbJump, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelectJump(int)));
    connect(m_cbPipe, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelectPipe(int)));
    connect(m_cbSelectItem, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelectAeItem(int)));
    connect(m_chkAfterDrc, SIGNAL(clicked(bool)), this, SLOT(OnClickedCheckAfterDrc(bool)));
    connect(m_chkStitch, SIGNAL(clicked(bool)), this, SLOT(OnClickedCheckStitch(bool)));
    connect(m_tabHistograms, SIGNAL(currentChanged(int)), this, SLOT(OnChangeHistogram(int)));
}

Tbx3AStatDlgAE::~Tbx3AStatDlgAE()
{
    // Deleting a chart removes its tab and can change the current one. Disconnecting first keeps
    // OnChangeHistogram from running and refreshing charts that are already deleted.
    disconnect(m_tabHistograms, SIGNAL(currentChanged(int)), this, SLOT(OnChangeHistogram(int)));
    // Deletes through m_histograms rather than through the tabs, which also covers the after-DRC
    // chart while its tab is taken out.
    for (Tbx3AHistogram *chart : m_histograms)
        delete chart;
    delete m_chartPage;
}

void Tbx3AStatDlgAE::SetupUi()
{
    setObjectName(QStringLiteral("Tbx3AStatDlgAE"));
    setWindowTitle(QStringLiteral("AE Statistics and Histograms"));
    resize(770, 493);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFixedWidth(165);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->setDefaultSectionSize(80);
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_chkStitch = new QCheckBox(QStringLiteral("Stitch"), this);
    m_chkStitch->setObjectName(QStringLiteral("chkStitch"));
    m_chkStitch->setMaximumSize(59, 16);
    m_chkAfterDrc = new QCheckBox(QStringLiteral("After DRC"), this);
    m_chkAfterDrc->setObjectName(QStringLiteral("chkAfterDrc"));
    m_chkAfterDrc->setMaximumSize(77, 16);
    m_label = Label(this, "label", "Pipe id:", 48, 16);
    m_cbPipe = new QComboBox(this);
    m_cbPipe->setObjectName(QStringLiteral("cbPipe"));
    m_cbPipe->setMinimumWidth(45);
    m_cbPipe->setMaximumSize(51, 20);
    m_label2 = Label(this, "label_2", "Histograms Quick Jump:", 132, 16);
    m_cbJump = new QComboBox(this);
    m_cbJump->setObjectName(QStringLiteral("cbJump"));
    m_cbJump->setMinimumSize(161, 20);
    m_tabHistograms = new QTabWidget(this);
    m_tabHistograms->setObjectName(QStringLiteral("tabHistograms"));
    m_tabHistograms->setMinimumWidth(581);
    m_label3 = new QLabel(QStringLiteral("Select Item:"), this);
    m_label3->setObjectName(QStringLiteral("label_3"));
    m_cbSelectItem = new QComboBox(this);
    m_cbSelectItem->setObjectName(QStringLiteral("cbSelectItem"));
    m_cbSelectItem->setMaximumWidth(80);
    m_btnExport = new QPushButton(QStringLiteral("Export AE Statistics"), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    m_btnExport->setMaximumWidth(165);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->addWidget(m_table, 0, 0, 2, 2);
    grid->addWidget(m_chkStitch, 0, 2);
    grid->addWidget(m_chkAfterDrc, 0, 3);
    grid->addWidget(m_label, 0, 4);
    grid->addWidget(m_cbPipe, 0, 5);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 6);
    grid->addWidget(m_label2, 0, 7);
    grid->addWidget(m_cbJump, 0, 8);
    grid->addWidget(m_tabHistograms, 1, 2, 3, 7);
    grid->addWidget(m_label3, 2, 0);
    grid->addWidget(m_cbSelectItem, 2, 1);
    grid->addWidget(m_btnExport, 3, 0, 1, 2);
}

// The histograms must be in place before a jump row can be selected. The pipe list starts disabled
// because it becomes available with Stitch.
void Tbx3AStatDlgAE::Init()
{
    InitTable();
    InitHistograms();
    const int pipes = PipeCount();
    for (int i = 0; i < pipes; ++i)
        m_cbPipe->addItem(QString::number(i));
    m_cbPipe->setCurrentIndex(0);
    m_cbPipe->setEnabled(false);
    m_cbSelectItem->addItems(
        {QStringLiteral("R"), QStringLiteral("Gr"), QStringLiteral("Gb"), QStringLiteral("B"), QStringLiteral("None")});
    m_cbSelectItem->setCurrentIndex(0);
    m_cbJump->setCurrentIndex(0);
}

void Tbx3AStatDlgAE::InitTable()
{
    // The order of the labels matters: Refresh writes the global averages to positions 1 to 4 and
    // the zone averages to 6 to 9, leaving 0 and 5 as headings.
    FillStatTable(m_table, 20,
                  {QStringLiteral("Global"), QStringLiteral("R"), QStringLiteral("Gr"), QStringLiteral("Gb"),
                   QStringLiteral("B"), QStringLiteral("Select Zone"), QStringLiteral("R"), QStringLiteral("Gr"),
                   QStringLiteral("Gb"), QStringLiteral("B")});
}

void Tbx3AStatDlgAE::InitHistograms()
{
    for (const auto &entry : Model()->Histograms()) {
        auto *chart = new Tbx3AHistogram(nullptr);
        if (chart->Init(entry.get())) {
            chart->CreateBars();
            chart->SetBackground(QColor(255, 255, 255));
            m_tabHistograms->addTab(chart, entry->GetName());
            m_cbJump->addItem(entry->GetName());
            m_histograms.push_back(chart);
        } else {
            // An entry whose chart cannot be set up, such as MG, still gets its jump row.
            // OnSelectJump depends on that row following the single histograms.
            delete chart;
            m_cbJump->addItem(entry->GetName());
        }
    }
    m_chartPage = new (std::nothrow) TbxAEChartPage(nullptr);
    if (!m_chartPage) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("New TbxAEChartPage failed."), QMessageBox::Ok,
                             QMessageBox::NoButton, this);
        return;
    }
    m_tabHistograms->addTab(m_chartPage, QString::fromLatin1(ALL_HISTOGRAMS));
    m_cbJump->addItem(QString::fromLatin1(ALL_HISTOGRAMS));
    connect(m_chartPage, SIGNAL(RefreshAeAvg(int)), this, SLOT(OnRefreshAEAvg(int)));
    // The check box starts unticked, so this takes the after-DRC tab out again and brings
    // m_singleCount from 7 down to 6.
    ApplyAfterDrc();
}

// Adds or removes the after-DRC tab and its jump row together and keeps m_singleCount equal to the
// number of single-histogram tabs. Whether the chart is listed is asked of the tab widget, so a
// repeated call with the same check state does not insert or remove it twice.
void Tbx3AStatDlgAE::ApplyAfterDrc()
{
    const auto &entries = Model()->Histograms();
    Tbx3AHistogram *chart = m_histograms.size() > size_t(AFTER_DRC) ? m_histograms[AFTER_DRC] : nullptr;
    const bool listed = chart && m_tabHistograms->indexOf(chart) >= 0;
    if (m_chkAfterDrc->isChecked()) {
        if (entries.size() >= 7 && chart && !listed) {
            const QString name = entries[AFTER_DRC]->GetName();
            m_tabHistograms->insertTab(AFTER_DRC, chart, name);
            // Inserting a row above the current one moves the current index, for example from 6 to
            // 7. Blocking the signal keeps OnSelectJump from judging that index while
            // m_singleCount still has the old value.
            const QSignalBlocker blocker(m_cbJump);
            m_cbJump->insertItem(AFTER_DRC, name);
        }
        if (listed || (entries.size() >= 7 && chart))
            m_singleCount = 7;
    } else if (listed) {
        // Leaves the page before it goes, so that tab, jump list and source settle on the first
        // histogram instead of on a neighbour picked by the tab widget.
        if (m_tabHistograms->currentIndex() == AFTER_DRC) {
            m_tabHistograms->setCurrentIndex(0);
            m_cbJump->setCurrentIndex(0);
        }
        // removeTab does not delete the page: the chart stays in m_histograms and can be inserted
        // again later.
        m_tabHistograms->removeTab(AFTER_DRC);
        const QSignalBlocker blocker(m_cbJump);
        m_cbJump->removeItem(AFTER_DRC);
        m_singleCount = 6;
    }
    if (m_chartPage)
        m_chartPage->ShowAfterDrcHistogram(false);
}

// newData marks the arrival of statistics and stays in effect for later calls, so the slots can
// pass false to redraw what is there. The charts are refreshed whether or not their tab is
// showing, which keeps a hidden after-DRC chart current.
void Tbx3AStatDlgAE::Refresh(bool newData)
{
    if (newData)
        m_hasData = true;
    if (!m_hasData)
        return;
    Tbx3AStatModel *model = Model();
    for (int channel = 0; channel < 4; ++channel) {
        int row = -1, column = -1;
        Tbx3AAnalyzeManager::GetInstance()->GetZoneSel(BaseParam::TBX_3A_AE, row, column);
        SetStatValue(m_table, channel + 1, QStringLiteral("%1").arg(quint32(model->GetAeGlobalAvg(channel))));
        SetStatValue(m_table, channel + 6, QStringLiteral("%1").arg(quint32(model->GetAeZoneAvg(row, column, channel))));
    }
    for (Tbx3AHistogram *chart : m_histograms)
        chart->Refresh();
    if (m_chartPage)
        m_chartPage->Refresh();
}

void Tbx3AStatDlgAE::WarnAfterDrcOnce()
{
    if (!m_warnAfterDrc)
        return;
    // Cleared before the box opens, because the modal box runs its own event loop and a slot
    // called from there must not warn again.
    m_warnAfterDrc = false;
    TbxMessageBox::Warning(QStringLiteral("Warning"), QString::fromLatin1(AFTER_DRC_WARNING), QMessageBox::Ok,
                           QMessageBox::NoButton, this);
}

// Maps a jump row to a source and a tab. With after-DRC hidden m_singleCount is 6: rows 0 to 5 are
// single histograms, 6 is MG and 7 is "All Histograms". Ticking the box shifts the last two to 7
// and 8.
void Tbx3AStatDlgAE::OnSelectJump(int index)
{
    if ((index == 5 || index == 7) && m_chkAfterDrc->isChecked())
        WarnAfterDrcOnce();
    Tbx3AZoneInfo &ae = Model()->AeInfo();
    if (index >= 0 && index < m_singleCount) {
        ae.source = index;
        m_tabHistograms->setCurrentIndex(index);
    } else if (index == m_singleCount) {
        // MG has no tab to open, so the current tab stays and just the source changes.
        ae.source = MG_SOURCE;
        if (m_chartPage && m_tabHistograms->currentWidget() == m_chartPage)
            m_chartPage->RefreshPlain();
    } else if (index >= 0 && index == m_tabHistograms->count()) {
        ae.source = m_pageSelection;
        if (m_chartPage)
            m_tabHistograms->setCurrentWidget(m_chartPage);
    }
    Refresh(false);
}

// For a single histogram the tab index is the source number. The "All Histograms" page would give
// a number that shifts with the after-DRC tab, so the choice last made on that page is used
// instead.
void Tbx3AStatDlgAE::OnChangeHistogram(int index)
{
    if ((index == 5 || index == 6) && m_chkAfterDrc->isChecked())
        WarnAfterDrcOnce();
    Tbx3AZoneInfo &ae = Model()->AeInfo();
    if (m_chartPage && m_tabHistograms->widget(index) == m_chartPage)
        ae.source = m_pageSelection;
    else
        ae.source = index;
    Refresh(false);
}

// Remembers the choice for the page: after picking 3 there and visiting tab 0, coming back makes
// the source 3 again.
void Tbx3AStatDlgAE::OnRefreshAEAvg(int index)
{
    m_pageSelection = index;
    Model()->AeInfo().source = index;
    Refresh(false);
}

void Tbx3AStatDlgAE::OnSelectPipe(int index)
{
    Model()->AeInfo().pipe = index;
    Refresh(false);
}

void Tbx3AStatDlgAE::OnSelectAeItem(int index)
{
    // The table is filled for all four channels whatever the item, so this announces the change
    // without a refresh.
    Model()->AeInfo().item = index;
    emit Msg3AChange();
}

// The warning is modal, so the tab appears after it has been closed.
void Tbx3AStatDlgAE::OnClickedCheckAfterDrc(bool checked)
{
    if (checked)
        WarnAfterDrcOnce();
    Tbx3AAnalyzeManager::GetInstance()->SetAfterDrc(checked);
    ApplyAfterDrc();
}

// Stitch is stored before the signal and the refresh, since the charts read it from the model to
// choose between plain and stitched items.
void Tbx3AStatDlgAE::OnClickedCheckStitch(bool checked)
{
    m_cbPipe->setEnabled(checked);
    Model()->AeInfo().stitch = checked;
    emit Msg3AChange();
    Refresh(false);
}

void Tbx3AStatDlgAE::OnClickStatExport()
{
    // The model is fetched when the export callback runs. m_hasData goes along to tell the export
    // whether statistics have arrived.
    RunStatExport(Tbx3AExportSpec::Ae(this), m_hasData, [](QIODevice *device) { return Model()->ExportAe(device); });
}

} // namespace TUNEBENCH
