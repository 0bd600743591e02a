/*
 * Serves two kinds of detail statistics with one window, picking the model's detail AE or detail
 * AWB calls by m_mode. SetMode has to come before Init, because filling the combo box already runs
 * the item slot, which writes to the info of the current mode. Refresh shows values only once a
 * capture has set m_hasData.
 */
#include "dialogs/Tbx3AStatDlgDetailStatistics.h"

#include "dialogs/Tbx3AStatTable.h"
#include "export/Tbx3AStatExport.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace TUNEBENCH {

namespace {

Tbx3AStatModel *Model() { return Tbx3AAnalyzeManager::GetInstance()->GetStatModel(); }

} // namespace

Tbx3AStatDlgDetailStatistics::Tbx3AStatDlgDetailStatistics(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    SetStatWindowFlags(this);
    connect(m_cbItem, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelChangeComboItem(int)));
    connect(m_btnExport, SIGNAL(clicked()), this, SLOT(OnClickStatExport()));
}

Tbx3AStatDlgDetailStatistics::~Tbx3AStatDlgDetailStatistics() = default;

void Tbx3AStatDlgDetailStatistics::SetupUi()
{
    setObjectName(QStringLiteral("Tbx3AStatDlgDetailStatistics"));
    resize(211, 349);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);
    setWindowTitle(QStringLiteral("Statistics"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    SetupStatTable(m_table);
    m_labelSelectItem = new QLabel(QStringLiteral("Select Item:"), this);
    m_labelSelectItem->setObjectName(QStringLiteral("labelSelectItem"));
    m_cbItem = new QComboBox(this);
    m_cbItem->setObjectName(QStringLiteral("cbISelecttem"));
    m_cbItem->setMinimumSize(91, 22);
    m_btnExport = new QPushButton(QStringLiteral("Export Statistics"), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));
    m_btnExport->setMinimumSize(171, 27);
    grid->addWidget(m_table, 0, 0, 1, 2);
    grid->addWidget(m_labelSelectItem, 1, 0);
    grid->addWidget(m_cbItem, 1, 1);
    grid->addWidget(m_btnExport, 2, 0, 1, 2);
}

// The name is kept because OnClickStatExport builds its export spec from it. "Detail AE" gives the
// button text "Export Detail AE Statistics".
void Tbx3AStatDlgDetailStatistics::SetTitle(const QString &name)
{
    m_name = name;
    setWindowTitle(QStringLiteral("%1 Statistics").arg(name));
    m_btnExport->setText(QStringLiteral("Export %1 Statistics").arg(name));
}

// Can be called again with other names: the box is emptied first and the table gets one row per
// name.
void Tbx3AStatDlgDetailStatistics::Init(const QStringList &valueNames)
{
    // On a filled box this reports index -1 to OnCbnSelChangeComboItem. The first entry added
    // afterwards becomes current and reports 0.
    m_cbItem->clear();
    m_cbItem->addItems(valueNames);
    m_cbItem->addItem(QStringLiteral("None"));
    m_cbItem->setCurrentIndex(0);
    FillStatTable(m_table, valueNames.size(), valueNames);
}

void Tbx3AStatDlgDetailStatistics::Refresh(bool captured)
{
    if (captured)
        m_hasData = true;
    if (!m_hasData)
        return;
    int row = -1, column = -1;
    Tbx3AAnalyzeManager::GetInstance()->GetZoneSel(m_mode, row, column);
    // The last entry is "None" and has no value. Four names give a count of 5 and rows 0 to 3;
    // before Init the count is 0 and the loop does not run.
    for (int i = 0; i < m_cbItem->count() - 1; ++i) {
        qint64 value = 0;
        if (m_mode == BaseParam::TBX_3A_DETAIL_AE)
            value = Model()->GetDetailAeZoneAvg(row, column, i);
        else if (m_mode == BaseParam::TBX_3A_DETAIL_AWB)
            value = Model()->GetDetailAwbZoneValue(row, column, i);
        // Prints the low 32 bits as an unsigned number, so -1 would show as 4294967295. In a mode
        // other than the two above, each row shows 0.
        SetStatValue(m_table, i, QStringLiteral("%1").arg(static_cast<quint32>(value)));
    }
}

// "None" is stored as an index equal to the number of names. In another mode, such as the initial
// -1, nothing is stored but Msg3AChange is still emitted.
void Tbx3AStatDlgDetailStatistics::OnCbnSelChangeComboItem(int index)
{
    if (m_mode == BaseParam::TBX_3A_DETAIL_AE)
        Model()->DetailAeInfo().item = index;
    else if (m_mode == BaseParam::TBX_3A_DETAIL_AWB)
        Model()->DetailAwbInfo().item = index;
    emit Msg3AChange();
}

void Tbx3AStatDlgDetailStatistics::OnClickStatExport()
{
    // The callback works on its own copy of the mode and does not need this. For a mode other than
    // the two it writes nothing and returns false.
    const int mode = m_mode;
    RunStatExport(Tbx3AExportSpec::Detail(m_name), m_hasData, [mode](QIODevice *device) {
        if (mode == BaseParam::TBX_3A_DETAIL_AE)
            return Model()->ExportDetailAe(device);
        if (mode == BaseParam::TBX_3A_DETAIL_AWB)
            return Model()->ExportDetailAwb(device);
        return false;
    });
}

} // namespace TUNEBENCH
