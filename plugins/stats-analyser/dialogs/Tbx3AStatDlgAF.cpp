/*
 * Moves AF zone values from the shared statistics model into a table and writes the user's choices
 * back to that model. The constructor builds the widgets and then connects their signals, so
 * filling the combo boxes in Init already runs the slots. Those slots store the choice in the
 * model's AF info first and emit Msg3AChange afterwards, so a receiver finds the new value there.
 * Refresh fills the table only once a capture has set m_hasData.
 */
#include "dialogs/Tbx3AStatDlgAF.h"

#include "dialogs/Tbx3AStatTable.h"
#include "export/Tbx3AStatExport.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxDebugManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace TUNEBENCH {

namespace {

constexpr int FEATURE_FE_AF = 15;
constexpr int END_BE_INDEX = 4;
// Source value stored for the BE entry, whose combo index is 4. The FE entries 0 to 3 are stored
// unchanged.
constexpr int SOURCE_BE = 5;

// A position in this list is at once the metric number passed to GetAfZoneMetric, the table row
// and the index in cbItem, so a new order changes all three.
const QStringList &MetricNames()
{
    static const QStringList names = {QStringLiteral("V1"), QStringLiteral("H1"), QStringLiteral("V2"),
                                      QStringLiteral("H2"), QStringLiteral("Y"),  QStringLiteral("HlCnt")};
    return names;
}

Tbx3AStatModel *Model() { return Tbx3AAnalyzeManager::GetInstance()->GetStatModel(); }

} // namespace

Tbx3AStatDlgAF::Tbx3AStatDlgAF(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    SetStatWindowFlags(this);
    connect(m_cbEnd, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelChangeComboEnd(int)));
    connect(m_cbItem, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelChangeComboItem(int)));
    connect(m_btnExport, SIGNAL(clicked()), this, SLOT(OnClickStatExport()));
}

Tbx3AStatDlgAF::~Tbx3AStatDlgAF() = default;

void Tbx3AStatDlgAF::SetupUi()
{
    setObjectName(QStringLiteral("Tbx3AStatDlgAF"));
    resize(211, 349);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);
    setWindowTitle(QStringLiteral("AF Statistics"));
    auto *grid = new QGridLayout(this);
    m_label = new QLabel(QStringLiteral("End"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_cbEnd = new QComboBox(this);
    m_cbEnd->setObjectName(QStringLiteral("cbEnd"));
    m_label2 = new QLabel(QStringLiteral("Item"), this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_cbItem = new QComboBox(this);
    m_cbItem->setObjectName(QStringLiteral("cbItem"));
    m_cbItem->setMinimumSize(91, 22);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    SetupStatTable(m_table);
    m_btnExport = new QPushButton(QStringLiteral("Export AF Statistics"), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_cbEnd, 0, 1);
    grid->addWidget(m_label2, 1, 0);
    grid->addWidget(m_cbItem, 1, 1);
    grid->addWidget(m_table, 2, 0, 1, 2);
    grid->addWidget(m_btnExport, 3, 0, 1, 2);
}

void Tbx3AStatDlgAF::Init()
{
    // The box is empty and already connected, so the first entry added becomes current and runs
    // OnCbnSelChangeComboEnd(0), which stores source 0.
    m_cbEnd->addItems({QStringLiteral("FE(VC0)"), QStringLiteral("FE(VC1)"), QStringLiteral("FE(VC2)"),
                       QStringLiteral("FE(VC3)"), QStringLiteral("BE")});
    if (TbxDebugManager::getInstance()->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(FEATURE_FE_AF))) {
        m_cbEnd->setCurrentIndex(0);
    } else {
        // Only the back end can be shown.
        Model()->AfInfo().source = END_BE_INDEX;
        // This change of index runs OnCbnSelChangeComboEnd(4), which leaves SOURCE_BE, 5, in the
        // model. The box is then disabled, so the user cannot pick a front-end channel.
        m_cbEnd->setCurrentIndex(END_BE_INDEX);
        m_cbEnd->setEnabled(false);
    }
    m_cbItem->addItems(MetricNames());
    m_cbItem->setCurrentIndex(0);
    // Ten rows for six names: rows 6 to 9 get no cells.
    FillStatTable(m_table, 10, MetricNames());
}

// A true captured marks the data as present from then on. The slot for the source passes false, so
// changing the source before the first capture leaves the values empty.
void Tbx3AStatDlgAF::Refresh(bool captured)
{
    if (captured)
        m_hasData = true;
    if (!m_hasData)
        return;
    int row = -1, column = -1;
    Tbx3AAnalyzeManager::GetInstance()->GetZoneSel(BaseParam::TBX_3A_AF, row, column);
    for (int m = 0; m < MetricNames().size(); ++m)
        SetStatValue(m_table, m, QStringLiteral("%1").arg(Model()->GetAfZoneMetric(row, column, m)));
}

void Tbx3AStatDlgAF::OnCbnSelChangeComboEnd(int index)
{
    Model()->AfInfo().source = index == END_BE_INDEX ? SOURCE_BE : index;
    emit Msg3AChange();
    Refresh(false);
}

// The table lists all six metrics whichever one is chosen, so it needs no refresh here.
void Tbx3AStatDlgAF::OnCbnSelChangeComboItem(int index)
{
    Model()->AfInfo().item = index;
    emit Msg3AChange();
}

void Tbx3AStatDlgAF::OnClickStatExport()
{
    RunStatExport(Tbx3AExportSpec::Af(this), m_hasData, [](QIODevice *device) { return Model()->ExportAf(device); });
}

} // namespace TUNEBENCH
