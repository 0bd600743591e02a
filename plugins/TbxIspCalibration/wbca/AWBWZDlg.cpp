/*
 * Lets the user mark white zones on a still copy of the RAW preview and keeps the unit, the table
 * and the viewer in step. The constructor builds the widgets, copies the preview, connects the
 * signals and lists the zones the unit already has. A finished selection arrives from the viewer,
 * is measured and stored by the unit and then gets a table row; a click in the last column removes
 * the same index from both. Row order and the unit's zone order must therefore stay equal.
 */
#include "wbca/AWBWZDlg.h"

#include "rawlist/TbxCalibManager.h"
#include "shading/ShadingPages.h"
#include "wbca/AWBCalibUnit.h"
#include "wbca/AWBWZViewer.h"
#include "wbca/WbcaUnitData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using ShadingPages::Named;

namespace {

// Must match the place of the discard icon in the item array of AddZoneRow; the other columns
// ignore clicks.
constexpr int kDeleteColumn = 3;
constexpr int kColumnWidths[AwbUnitData::AwbPointTableColumns] = {28, 75, 75, 28};

} // namespace

// The unit is used without a null check and is not owned, so it must exist for as long as the
// dialog does. BuildForm has to run first, because the later steps use the viewer and the table it
// creates.
AWBWZDlg::AWBWZDlg(AWBCalibUnit *unit, QWidget *parent)
    : QDialog(parent)
    , m_unit(unit)
{
    BuildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    InitDialog();
    // Connections by signature text are matched at run time, so renaming the signal or the slot
    // would still compile but lose the connection.
    connect(m_viewer, SIGNAL(SelectImg()), this, SLOT(OnSelectZone()));
    InitTable();
    connect(m_table, SIGNAL(itemClicked(QTableWidgetItem *)), this, SLOT(OnItemClicked(QTableWidgetItem *)));
    // Walking the zones in the unit's order makes row 0 stand for zone 0, which OnItemClicked
    // relies on.
    for (const AWBWhiteZone *zone : m_unit->GetZones())
        AddZoneRow(*zone);
}

AWBWZDlg::~AWBWZDlg()
{
    // The viewer was given the address of m_image. As a child widget it is deleted by the base
    // destructor, after the members are gone, so the address is withdrawn first.
    m_viewer->SetImage(nullptr, false);
}

void AWBWZDlg::BuildForm()
{
    setObjectName(QStringLiteral("AWBWZDlg"));
    setWindowTitle(QStringLiteral("AWBWZDlg"));
    resize(700, 561);
    auto *column = Named(new QVBoxLayout(this), "verticalLayout");
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    auto *top = Named(new QHBoxLayout(), "horizontalLayout");
    top->setSpacing(6);
    m_table = Named(new QTableWidget(this), "wzTable");
    m_table->setFixedWidth(212);
    m_table->verticalHeader()->setVisible(false);
    top->addWidget(m_table);
    m_viewer = Named(new AWBWZViewer(this), "wzSeletImage");
    m_viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_viewer->setText(QString());
    top->addWidget(m_viewer);
    column->addLayout(top);
    auto *bottom = Named(new QHBoxLayout(), "horizontalLayout_2");
    bottom->setSpacing(6);
    auto *help = Named(new QHBoxLayout(), "horizontalLayout_3");
    auto *keys = Named(new QLabel(QStringLiteral("[LEFT MOUSE BUTTON]\n[MOUSE WHEEL]\n[RIGHT MOUSE BUTTON]"), this),
                       "label_3");
    keys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    help->addWidget(keys);
    help->addWidget(Named(new QLabel(QStringLiteral("Hold button down and move the mouse to select the white zone "
                                                    "area.\nZoom in/out.\nHold button down and move the mouse to drag "
                                                    "and move the image."),
                                     this),
                          "label_2"));
    bottom->addLayout(help);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *close = Named(new QPushButton(QStringLiteral("Close"), this), "btnClose");
    connect(close, SIGNAL(clicked()), this, SLOT(reject()));
    bottom->addWidget(close);
    column->addLayout(bottom);
}

void AWBWZDlg::InitDialog()
{
    setWindowTitle(QStringLiteral("White Zone Selector - [%1]").arg(m_unit->GetName()));
    m_viewer->SetCalibUnit(m_unit);
    TbxCalibRGBBuffer &preview = TbxCalibManager::GetInstance()->m_preview;
    // Without usable preview data m_image stays null, and the viewer then draws no zones. Pixels
    // take 4 bytes, so a row of 1920 pixels spans 7680 bytes.
    if (preview.GetData() && preview.Fits(preview.GetWidth(), preview.GetHeight()))
        m_image = QImage(preview.GetData(), preview.GetWidth(), preview.GetHeight(), preview.GetWidth() * 4,
                         QImage::Format_RGB32)
                      .copy(); // the shared preview buffer changes with every preview
    m_viewer->SetImage(&m_image, true);
}

void AWBWZDlg::InitTable()
{
    m_table->setColumnCount(AwbUnitData::AwbPointTableColumns);
    QStringList headers;
    for (const QString &header : AwbUnitData::AwbPointTableHeaders)
        headers << header;
    m_table->setHorizontalHeaderLabels(headers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int column = 0; column < AwbUnitData::AwbPointTableColumns; ++column)
        m_table->setColumnWidth(column, kColumnWidths[column]);
}

// Only the table changes here; the zone must already be in the unit. Ratios show four significant
// digits, so 1.23456 reads 1.235.
void AWBWZDlg::AddZoneRow(const AWBWhiteZone &zone)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QIcon discard = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    QTableWidgetItem *items[AwbUnitData::AwbPointTableColumns] = {
        new QTableWidgetItem(QString::number(row + 1)),
        new QTableWidgetItem(QString::number(double(zone.rg), 'g', 4)),
        new QTableWidgetItem(QString::number(double(zone.bg), 'g', 4)),
        new QTableWidgetItem(discard, QString()),
    };
    for (int column = 0; column < AwbUnitData::AwbPointTableColumns; ++column) {
        // This replaces the default flags, so the cells can be neither edited nor selected.
        items[column]->setFlags(Qt::ItemIsDropEnabled);
        // The table takes ownership of the item.
        m_table->setItem(row, column, items[column]);
    }
}

void AWBWZDlg::OnSelectZone()
{
    const QRect selection = m_viewer->GetSel();
    AWBWhiteZone zone;
    zone.left = selection.left();
    zone.top = selection.top();
    zone.right = selection.right();
    zone.bottom = selection.bottom();
    // The ratios are written into the local zone before AddZone receives it, so the unit gets a
    // zone that is already measured.
    m_unit->MeasureZone(zone, zone.rg, zone.bg);
    AddZoneRow(*m_unit->AddZone(zone));
    m_viewer->update();
}

void AWBWZDlg::OnItemClicked(QTableWidgetItem *item)
{
    if (!item || item->column() != kDeleteColumn)
        return;
    // The row is read first because removeRow deletes the clicked item.
    const int row = item->row();
    m_unit->RemoveZone(row);
    m_table->removeRow(row);
    // The viewer reads the zones from the unit while painting, so it needs a repaint to drop the
    // removed one.
    m_viewer->update();
}
