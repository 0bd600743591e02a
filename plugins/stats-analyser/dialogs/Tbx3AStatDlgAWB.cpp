/*
 * Ties a table of AWB values, a set of graph tabs and several switches to the shared statistics
 * model. Init fills the controls and builds the tabs from the model's bin count, after the
 * constructor has connected the signals, so part of that filling already runs slots. Slots for the
 * item, the tab and stitching write to the model's AWB info, while the three display switches go
 * straight to the graphs. Refresh copies values into the table, repaints the current tab and keeps
 * the model's bin in step with it. It does nothing until a capture has set m_hasData.
 */
#include "dialogs/Tbx3AStatDlgAWB.h"

#include "dialogs/ExtraLightSourceDlg.h"
#include "dialogs/Tbx3AStatTable.h"
#include "dialogs/Tbx3AWBGraph.h"
#include "dialogs/TbxAWBGraphPage.h"
#include "export/Tbx3AStatExport.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxRegGroup.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace TUNEBENCH {

namespace {

const char *const STITCH_WARNING = "Warning: AWB statistics under multi-pipe stitching mode corresponds the images before "
                                   "the stitch module. Statistic results may not be accurate.";

Tbx3AStatModel *Model() { return Tbx3AAnalyzeManager::GetInstance()->GetStatModel(); }

QCheckBox *CheckBox(QWidget *parent, const char *name, const char *text)
{
    auto *box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMaximumWidth(165);
    return button;
}

} // namespace

Tbx3AStatDlgAWB::Tbx3AStatDlgAWB(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    // Without CustomizeWindowHint the title bar keeps its default buttons, unlike in windows that
    // use SetStatWindowFlags.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    connect(m_chkStitch, SIGNAL(clicked(bool)), this, SLOT(OnClickStitch(bool)));
    connect(m_chkStat, SIGNAL(clicked(bool)), this, SLOT(OnClickShowStat(bool)));
    connect(m_chkCTC, SIGNAL(clicked(bool)), this, SLOT(OnClickShowCTCurves(bool)));
    connect(m_chkLS, SIGNAL(clicked(bool)), this, SLOT(OnClickShowLightSource(bool)));
    connect(m_btnELS, SIGNAL(clicked()), this, SLOT(OnClickELS()));
    connect(m_btnExport, SIGNAL(clicked()), this, SLOT(OnClickStatExport()));
    connect(m_cbSelItem, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboAwbSelItem(int)));
    connect(m_tabGraphWB, SIGNAL(currentChanged(int)), this, SLOT(OnChangeWbGraph(int)));
}

Tbx3AStatDlgAWB::~Tbx3AStatDlgAWB()
{
    // Deleting a page removes its tab and can change the current one. The slot would then run
    // Refresh on m_graphs while it still holds deleted pointers, so the signal is cut first.
    disconnect(m_tabGraphWB, SIGNAL(currentChanged(int)), this, SLOT(OnChangeWbGraph(int)));
    // The tab widget is the Qt parent of the pages by now. Deleting a page takes it out of its
    // parent, so the parent does not delete it a second time.
    for (Tbx3AWBGraph *graph : m_graphs)
        delete graph;
    delete m_page;
}

void Tbx3AStatDlgAWB::SetupUi()
{
    setObjectName(QStringLiteral("Tbx3AStatDlgAWB"));
    resize(764, 485);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);
    setWindowTitle(QStringLiteral("AWB Statistics and Curves"));

    m_chkStitch = CheckBox(this, "chkStitch", "Stitch");
    m_chkStat = CheckBox(this, "chkStat", "Show Statistics");
    m_chkCTC = CheckBox(this, "chkCTC", "Show Planckian Curve");
    m_chkLS = CheckBox(this, "chkLS", "Show White Zone");
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    // Two columns of 80 take 160 of the 165 pixels, the same width as the buttons below may reach.
    m_table->setFixedWidth(165);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->setDefaultSectionSize(80);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->verticalHeader()->setVisible(false);
    m_label3 = new QLabel(QStringLiteral("Select Item:"), this);
    m_label3->setObjectName(QStringLiteral("label_3"));
    m_label3->setMaximumSize(80, 20);
    m_cbSelItem = new QComboBox(this);
    m_cbSelItem->setObjectName(QStringLiteral("cbSelItem"));
    m_cbSelItem->setMaximumWidth(95);
    m_btnELS = Button(this, "btnELS", "Extra Light Source Setting");
    m_btnExport = Button(this, "btnExport", "Export AWB Statistics");
    m_tabGraphWB = new QTabWidget(this);
    m_tabGraphWB->setObjectName(QStringLiteral("tabGraphWB"));
    m_tabGraphWB->setMinimumWidth(571);

    auto *checks = new QHBoxLayout;
    for (QCheckBox *box : {m_chkStitch, m_chkStat, m_chkCTC, m_chkLS})
        checks->addWidget(box);
    checks->addStretch();
    auto *item = new QHBoxLayout;
    item->addWidget(m_label3);
    item->addWidget(m_cbSelItem);
    auto *left = new QVBoxLayout;
    left->addWidget(m_table);
    left->addLayout(item);
    left->addWidget(m_btnELS);
    left->addWidget(m_btnExport);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->addLayout(checks, 0, 0, 1, 2);
    grid->addLayout(left, 1, 0);
    grid->addWidget(m_tabGraphWB, 1, 1);
    grid->setColumnStretch(1, 1);
}

void Tbx3AStatDlgAWB::Init()
{
    // The first entry added becomes current and runs OnCbnSelchangeComboAwbSelItem(0), so the
    // model's item is 0 from here on.
    m_cbSelItem->addItems({QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"), QStringLiteral("CountAll"),
                           QStringLiteral("None")});
    // setChecked does not emit clicked, so these three calls change only the boxes and run none of
    // the OnClickShow slots.
    m_chkCTC->setChecked(true);
    m_chkLS->setChecked(true);
    m_chkStat->setChecked(true);
    m_cbSelItem->setCurrentIndex(0);
    // Row 0 is the "Global" heading with its values in rows 1 to 4, and row 5 the "Select Zone"
    // heading with its values in rows 6 to 9. Rows 10 to 19 have no cells. Refresh relies on these
    // positions.
    FillStatTable(m_table, 20,
                  {QStringLiteral("Global"), QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"),
                   QStringLiteral("CountAll"), QStringLiteral("Select Zone"), QStringLiteral("R"), QStringLiteral("G"),
                   QStringLiteral("B"), QStringLiteral("CountAll")});
    BuildGraphTabs();
}

// Builds the tabs once: with graphs or the page in place, a further call returns at once. A bin
// count of 0 builds nothing, so a later call can still do it. Two bins give "BIN 0", "BIN 1" and
// "BIN ALL" at tab indices 0, 1 and 2, and one bin gives "BIN 0" alone.
void Tbx3AStatDlgAWB::BuildGraphTabs()
{
    if (!m_graphs.empty() || m_page)
        return;
    const int bins = Model()->AwbInfo().bins;
    for (int bin = 0; bin < bins; ++bin) {
        auto *graph = new Tbx3AWBGraph(bin, nullptr);
        // Stored before addTab, because the first tab added becomes current and runs
        // OnChangeWbGraph, whose Refresh may look the graph up in m_graphs.
        m_graphs.push_back(graph);
        m_tabGraphWB->addTab(graph, QStringLiteral("BIN %1").arg(bin));
    }
    if (bins > 1) {
        m_page = new TbxAWBGraphPage(nullptr);
        m_page->BuildGraphs();
        m_tabGraphWB->addTab(m_page, QStringLiteral("BIN ALL"));
    }
    if (m_tabGraphWB->count() > 0)
        m_tabGraphWB->setCurrentIndex(0);
}

void Tbx3AStatDlgAWB::Refresh(bool captured)
{
    if (captured)
        m_hasData = true;
    if (!m_hasData)
        return;
    Tbx3AStatModel *model = Model();
    int row = -1, column = -1;
    Tbx3AAnalyzeManager::GetInstance()->GetZoneSel(BaseParam::TBX_3A_AWB, row, column);
    // Value c goes to row c + 1 for the whole image and to row c + 6 for the zone: c = 3,
    // CountAll, lands in rows 4 and 9.
    for (int c = 0; c < 4; ++c) {
        SetStatValue(m_table, c + 1, QStringLiteral("%1").arg(model->GetAwbGlobal(c)));
        SetStatValue(m_table, c + 6, QStringLiteral("%1").arg(model->GetAwbZoneValue(row, column, c)));
    }
    Tbx3AZoneInfo &awb = model->AwbInfo();
    const int tab = m_tabGraphWB->currentIndex();
    // Tab indices below the bin count are single graphs, so the index is the bin. The index equal
    // to the bin count is "BIN ALL", where the page names the selected bin. With no tabs the index
    // is -1 and the first branch is skipped.
    if (tab >= 0 && tab < awb.bins) {
        awb.bin = tab;
        if (tab < int(m_graphs.size()))
            m_graphs[size_t(tab)]->repaint();
    } else if (awb.bins > 1 && m_page) {
        m_page->RefreshHighlight();
        awb.bin = m_page->SelectedBin();
    }
}

// The warning appears only on ticking and offers just Ok, so the flag is stored in either case. It
// is in the model before Msg3AChange goes out and before Refresh reads the values again.
void Tbx3AStatDlgAWB::OnClickStitch(bool isCheck)
{
    if (isCheck)
        TbxMessageBox::Warning(QStringLiteral("Warning"), QString::fromLatin1(STITCH_WARNING), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
    Model()->AwbInfo().stitch = isCheck;
    emit Msg3AChange();
    Refresh(false);
}

// The switch has to reach the graphs in the single tabs and the page separately, as the page is
// not part of m_graphs. It is null with fewer than two bins.
void Tbx3AStatDlgAWB::OnClickShowStat(bool isCheck)
{
    for (Tbx3AWBGraph *graph : m_graphs)
        graph->SetShowStatistics(isCheck);
    if (m_page)
        m_page->SetShowStatistics(isCheck);
}

void Tbx3AStatDlgAWB::OnClickShowCTCurves(bool isCheck)
{
    for (Tbx3AWBGraph *graph : m_graphs)
        graph->SetShowCurve(isCheck);
    if (m_page)
        m_page->SetShowCurve(isCheck);
}

void Tbx3AStatDlgAWB::OnClickShowLightSource(bool isCheck)
{
    for (Tbx3AWBGraph *graph : m_graphs)
        graph->SetShowWhiteZone(isCheck);
    if (m_page)
        m_page->SetShowWhiteZone(isCheck);
}

// Returns true when there is no data and the user has been told, so a caller has to stop on true.
// The text comes from the AWB export spec, which keeps the wording in one place.
bool Tbx3AStatDlgAWB::WarnWithoutData()
{
    if (m_hasData)
        return false;
    TbxMessageBox::Warning(QStringLiteral("Warning"), Tbx3AExportSpec::Awb(this).noDataText, QMessageBox::Ok,
                           QMessageBox::NoButton, this);
    return true;
}

void Tbx3AStatDlgAWB::OnClickELS()
{
    if (WarnWithoutData())
        return;
    ExtraLightSourceDlg dialog(nullptr);
    dialog.Init();
    // A false result leaves the register group unwritten.
    if (!dialog.Run())
        return;
    // The group pointer may be null, in which case nothing is written.
    if (TbxRegGroup *group = Model()->AwbAttrExGroup())
        group->WriteGroupWhenFree();
}

void Tbx3AStatDlgAWB::OnClickStatExport()
{
    // Passes m_hasData along instead of calling WarnWithoutData first, so the check for missing
    // data is left to RunStatExport.
    RunStatExport(Tbx3AExportSpec::Awb(this), m_hasData, [](QIODevice *device) { return Model()->ExportAwb(device); });
}

void Tbx3AStatDlgAWB::OnCbnSelchangeComboAwbSelItem(int index)
{
    Model()->AwbInfo().item = index;
    emit Msg3AChange();
}

// The tab index is stored as the source, so "BIN ALL" stores a value equal to the bin count.
// Tbx3AWBGraph::DrawnBin depends on this: it takes a source outside the bins as a sign to draw the
// graph's own bin.
void Tbx3AStatDlgAWB::OnChangeWbGraph(int index)
{
    Model()->AwbInfo().source = index;
    Refresh(false);
}

} // namespace TUNEBENCH
