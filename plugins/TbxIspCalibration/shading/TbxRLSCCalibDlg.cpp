#include "shading/TbxRLSCCalibDlg.h"

#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"
#include "shading/ShadingUnitData.h"

#include "comm/CommRequest.h"
#include "util/TbxAtomicWriter.h"
#include "widgets/ImageViewer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <limits>

using namespace ShadingPages;

namespace {

enum Column { COL_DEL, COL_TAG, COL_GROUP, COL_AP };

TbxRLSCCalibManager *Manager()
{
    return TbxRLSCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

QLabel *Heading(QWidget *parent, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setFixedSize(192, 14);
    return label;
}

QLabel *SmallLabel(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(60, 24);
    return label;
}

QLineEdit *SmallEdit(QWidget *parent, const char *name, const char *text = "")
{
    QLineEdit *edit = Named(new QLineEdit(QString::fromLatin1(text), parent), name);
    edit->setFixedSize(60, 24);
    return edit;
}

QString Range(quint32 low, quint32 high)
{
    return QStringLiteral("[%1,%2]").arg(low).arg(high);
}

} // namespace

TbxRLSCCalibDlg::TbxRLSCCalibDlg(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
}

TbxRLSCCalibDlg::~TbxRLSCCalibDlg() = default;

void TbxRLSCCalibDlg::BuildForm()
{
    QGridLayout *column = BuildPageFrame(*this, "TbxRLSCCalibDlg", QSize(899, 639), QSize(681, 621), m_tabs);

    m_import = PageButton(this, "btnImportSelectedRaw", "Import Selected RAW");
    m_manual = Named(new QCheckBox(QStringLiteral("ManualEnable"), this), "chkManualEable");
    m_manual->setFixedSize(192, 24);
    m_manual->setChecked(true);
    column->addWidget(m_import, 0, 0, 1, 3);
    column->addWidget(m_manual, 1, 0, 1, 3);
    column->addWidget(Heading(this, "[Manual Calibration zone]:"), 2, 0, 1, 3);
    struct Row {
        const char *label;
        QLineEdit **edit;
        const char *editName;
        const char *initial;
        QLabel **range;
        const char *rangeName;
        const char *rangeText;
    };
    QLabel *scaleRange = nullptr;
    QLabel *gainRRange = nullptr;
    QLabel *gainBRange = nullptr;
    const Row rows[] = {
        {"BeginX;", &m_beginX, "edBeginX", "960", &m_beginXRange, "labBeginX", "[720,1200]"},
        {"BeginY:", &m_beginY, "edBeginY", "540", &m_beginYRange, "labBeginY", "[405,675]"},
        {"EndX:", &m_endX, "edEndX", "", &m_endXRange, "labEndX", "[0,1920]"},
        {"EndY:", &m_endY, "edEndY", "", &m_endYRange, "labEndY", "[0,1080]"},
        {"Scale:", &m_scale, "edScale", "", &scaleRange, nullptr, "[0,13]"},
        {"Rgain:", &m_gainR, "edRgain", "", &gainRRange, nullptr, "[0,4095]"},
        {"Bgain:", &m_gainB, "edBgain", "", &gainBRange, nullptr, "[0,4095]"},
    };
    int row = 3;
    for (const Row &r : rows) {
        if (row == 7)
            column->addWidget(Heading(this, "[Gain Params]:"), row++, 0, 1, 3);
        *r.edit = SmallEdit(this, r.editName, r.initial);
        *r.range = SmallLabel(this, r.rangeName, r.rangeText);
        column->addWidget(SmallLabel(this, nullptr, r.label), row, 0);
        column->addWidget(*r.edit, row, 1);
        column->addWidget(*r.range, row, 2);
        ++row;
    }
    m_calibrate = PageButton(this, "btnCalibrate", "Calibrate");
    m_exportHead = PageButton(this, "btnExportHeadFile", "Export Head File");
    m_exportData = PageButton(this, "btnExportdataFile", "Export Data File");
    column->addWidget(m_calibrate, 11, 0, 1, 3);
    column->addWidget(m_exportHead, 12, 0, 1, 3);
    column->addWidget(m_exportData, 13, 0, 1, 3);
    m_table = Named(new QTableWidget(this), "tableWidget");
    m_table->setMinimumSize(190, 192);
    m_table->setMaximumWidth(190);
    column->addWidget(m_table, 14, 0, 1, 3);
    QMetaObject::connectSlotsByName(this);
}

bool TbxRLSCCalibDlg::Init()
{
    TbxRLSCCalibManager *manager = Manager();
    if (!manager->SetPage(this))
        return false;
    SetUpUnitViews(*m_table, {QStringLiteral("Del"), QStringLiteral("Tag"), QStringLiteral("Group"), QStringLiteral("AP")}, {30, 95, 42, 25}, *m_tabs, m_inputViewer, m_outputViewer);
    RefreshControls();
    EnableControls(true);
    connect(manager, SIGNAL(MessageRlscCalibFinish(bool)), this, SLOT(OnCalibrationFinish(bool)));
    connect(manager, SIGNAL(MessageRlscRemoveUnit(int)), this, SLOT(OnQueryRemoveUnit(int)));
    connect(manager, SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
    return true;
}

void TbxRLSCCalibDlg::EnableControls(bool enable, bool importOnly)
{
    m_import->setEnabled(enable);
    if (importOnly)
        return;
    const bool unitControls = enable && Manager()->GetCurrentUnit();
    for (QWidget *control : std::initializer_list<QWidget *>{m_manual, m_scale, m_gainR, m_gainB, m_calibrate,
                                                               m_exportHead, m_exportData, m_table})
        control->setEnabled(unitControls);
    const bool zone = unitControls && Manager()->GetManualEnable() != 0;
    for (QWidget *edit : std::initializer_list<QWidget *>{m_beginX, m_beginY, m_endX, m_endY})
        edit->setEnabled(zone);
}

void TbxRLSCCalibDlg::RefreshControls()
{
    const TbxRLSCCalibManager *manager = Manager();
    const RAW_OPTIONS_S &options = Raws()->m_rawOptions;
    const quint32 w = options.width;
    const quint32 h = options.height;
    m_beginX->setText(QString::number(manager->GetBeginX()));
    m_beginXRange->setText(Range(w * 3u / 8u, w * 5u / 8u));
    m_beginY->setText(QString::number(manager->GetBeginY()));
    m_beginYRange->setText(Range(h * 3u / 8u, h * 5u / 8u));
    m_endX->setText(QString::number(manager->GetEndX()));
    m_endXRange->setText(Range(0, w));
    m_endY->setText(QString::number(manager->GetEndY()));
    m_endYRange->setText(Range(0, h));
    m_scale->setText(QString::number(manager->GetGainScale()));
    m_gainR->setText(QString::number(manager->GetGainR()));
    m_gainB->setText(QString::number(manager->GetGainB()));
    m_manual->setChecked(manager->GetManualEnable() != 0);
    EnableControls(true);
}

bool TbxRLSCCalibDlg::Number(const QLineEdit *edit, const QString &name, quint32 &value)
{
    return TbxCalibNumberField::ReadUnsigned(edit, name, 0, std::numeric_limits<quint32>::max(), value, this);
}

void TbxRLSCCalibDlg::on_edBeginX_editingFinished()
{
    quint32 value = 0;
    if (Number(m_beginX, QStringLiteral("The begin x"), value))
        Manager()->SetBeginX(value);
    RefreshControls();
}

void TbxRLSCCalibDlg::on_edBeginY_editingFinished()
{
    quint32 value = 0;
    if (Number(m_beginY, QStringLiteral("The begin y"), value))
        Manager()->SetBeginY(value);
    RefreshControls();
}

void TbxRLSCCalibDlg::on_edEndX_editingFinished()
{
    quint32 value = 0;
    if (Number(m_endX, QStringLiteral("The end x"), value))
        Manager()->SetEndX(value);
    RefreshControls();
}

void TbxRLSCCalibDlg::on_edEndY_editingFinished()
{
    quint32 value = 0;
    if (Number(m_endY, QStringLiteral("The end y"), value))
        Manager()->SetEndY(value);
    RefreshControls();
}

void TbxRLSCCalibDlg::on_edScale_editingFinished()
{
    quint32 value = 0;
    if (Number(m_scale, QStringLiteral("The gain scale"), value))
        Manager()->SetGainScale(value);
    RefreshControls();
}

void TbxRLSCCalibDlg::on_edRgain_editingFinished()
{
    quint32 value = 0;
    if (Number(m_gainR, QStringLiteral("The R gain"), value))
        Manager()->SetGainR(value);
    RefreshControls();
}

void TbxRLSCCalibDlg::on_edBgain_editingFinished()
{
    quint32 value = 0;
    if (Number(m_gainB, QStringLiteral("The B gain"), value))
        Manager()->SetGainB(value);
    RefreshControls();
}

void TbxRLSCCalibDlg::on_chkManualEable_clicked(bool checked)
{
    Manager()->SetManualEnable(checked ? 1u : 0u);
    RefreshControls();
}

void TbxRLSCCalibDlg::ShowCurrentUnit()
{
    RLSCCalibUnit *unit = Manager()->GetCurrentUnit();
    if (!ShowUnit(unit, *m_inputViewer, *m_outputViewer, m_inputImage, m_outputImage)) {
        Fail(QStringLiteral("Failed to create display image for the RAW file. Memory allocation faile"));
        return;
    }
    if (unit && unit->IsCalibrated())
        TbxAtomicWriter::WriteImage(QStringLiteral("rlsc_calied.png"), m_inputImage, "PNG");
}

void TbxRLSCCalibDlg::SelectRow(int row)
{
    m_rows.Select(row, [this]() { ShowCurrentUnit(); });
}

void TbxRLSCCalibDlg::RemoveRow(int row)
{
    m_rows.Remove(row, *m_inputViewer, *m_outputViewer, [this]() { ShowCurrentUnit(); });
}

void TbxRLSCCalibDlg::OnQueryRemoveUnit(int index)
{
    RemoveRow(index);
}

void TbxRLSCCalibDlg::InsertRow(int row, const RLSCCalibUnit *unit)
{
    m_table->insertRow(row);
    m_table->setItem(row, COL_DEL, IconItem(QStringLiteral(":/res/del.ico")));
    m_table->setItem(row, COL_TAG, TextItem(unit->GetRawName()));
    m_table->setItem(row, COL_GROUP, TextItem(QString::number(unit->GetGroup())));
    m_table->setItem(row, COL_AP, IconItem(QStringLiteral(":/res/apply.ico")));
}

void TbxRLSCCalibDlg::FillTable()
{
    m_table->setRowCount(0);
    const std::vector<RLSCCalibUnit *> &units = Manager()->GetUnits();
    for (size_t i = 0; i < units.size(); ++i)
        InsertRow(int(i), units[i]);
}

void TbxRLSCCalibDlg::on_btnImportSelectedRaw_clicked()
{
    if (m_rows.Import([this](int row, const RLSCCalibUnit *unit) { InsertRow(row, unit); }) == 0)
        return;
    Manager()->ResetParams();
    RefreshControls();
    SelectRow(m_table->rowCount() - 1);
}

void TbxRLSCCalibDlg::on_btnCalibrate_clicked()
{
    TbxRLSCCalibManager *manager = Manager();
    if (Raws()->GetBusyCount() > 0) {
        Warn(BusyText);
        return;
    }
    if (manager->GetUnits().empty()) {
        Warn(NoUnitsText);
        return;
    }
    if (!manager->StartCalibration()) {
        Fail(manager->GetLastError());
        return;
    }
    Raws()->IncreaseBusy();
    EnableControls(false);
}

void TbxRLSCCalibDlg::OnCalibrationFinish(bool result)
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    if (!result) {
        Fail(Manager()->GetLastError());
        return;
    }
    m_exportHead->setEnabled(true);
    m_exportData->setEnabled(true);
    ShowCurrentUnit();
    m_tabs->setCurrentIndex(1);
}

bool TbxRLSCCalibDlg::CheckExport()
{
    return AllCalibrated(Manager()->GetUnits(),
                         QStringLiteral("Before exporting result, you need to import RAW data, and run calibration."), &Warn);
}

void TbxRLSCCalibDlg::on_btnExportHeadFile_clicked()
{
    if (!CheckExport())
        return;
    TbxRLSCCalibManager *manager = Manager();
    ExportHeader(ShadingUnitData::RlscHeaderFileName, QStringLiteral("Successfully exported  calibration header file."),
                 [manager](const QString &path) { return manager->ExportHeadFile(path); },
                 [manager]() { return manager->GetLastError(); });
}

void TbxRLSCCalibDlg::on_btnExportdataFile_clicked()
{
    if (!CheckExport())
        return;
    TbxRLSCCalibManager *manager = Manager();
    ExportTables(QStringLiteral("Successfully exported Rlsc calibration data file."),
                 [manager](const QString &folder) { return manager->ExportDataFiles(folder); },
                 [manager]() { return manager->GetLastError(); });
}

void TbxRLSCCalibDlg::on_tableWidget_cellClicked(int row, int column)
{
    if (!Manager()->GetUnit(row))
        return;
    if (column == COL_DEL)
        RemoveRow(row);
    else if (column == COL_AP)
        ApplyUnit(row);
    else
        SelectRow(row);
}

void TbxRLSCCalibDlg::ApplyUnit(int row)
{
    if (m_rows.Apply(row, this, SLOT(OnCommunicationFinish()))) {
        Raws()->IncreaseBusy();
        EnableControls(false);
    }
}

void TbxRLSCCalibDlg::OnCommunicationFinish()
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    ReportBoardWrite(qobject_cast<CommRequest *>(sender()));
}

void TbxRLSCCalibDlg::OnRefreshAllDisplay()
{
    RefreshControls();
    ShowCurrentUnit();
    FillTable();
}
