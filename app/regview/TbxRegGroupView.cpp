/*
 * Shows one register group as a head of commands above a stack of item rows. SetRegGroup() comes
 * first, then InitGroupView(), which creates the rows, derives the box's height limits from them
 * and connects the head, and InitGroupHead(), which fills in the title and tool tips. Commands act
 * on the group or its items rather than on the rows; editors follow through the items' change
 * notices. m_rows is used to pass selection changes on to the rows.
 */
#include "regview/TbxRegGroupView.h"

#include "ui_TbxRegGroupView.h"

#include "regview/TbxRegFieldView.h"
#include "regview/ValueEdit.h"
#include "widgets/ComboxSp.h"

#include "model/CommProxy.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxMessageBox.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace TbxComm;

namespace {

// The collapsed style carries the Expand image and the expanded style the Collapse image: the
// button shows what a click will do, not the present state.
const char kAdvCollapsedStyle[] = "QPushButton#btnAdv{background-image: url(:/tunebench/res/RegGroupView_Advance_Expand.bmp);\n"
                                  "border:0px;\npadding-left:0px;\npadding-top:0px;}";
const char kAdvExpandedStyle[] = "QPushButton#btnAdv{background-image: url(:/tunebench/res/RegGroupView_Advance_Collapse.bmp);\n"
                                 "border:0px;\npadding-left:0px;\npadding-top:0px;}";

void WarnNotReady()
{
    TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Communication is not ready.."), QMessageBox::Ok);
}

} // namespace

TbxRegGroupView::TbxRegGroupView(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegGroupView)
{
    ui->setupUi(this);
    // The order of these entries is fixed by OnCbnSelchangeComboReggroupviewRadix(), which maps
    // index 0, 1 and 2 to unset, decimal and hexadecimal.
    ui->comRadix->addItem(QStringLiteral("Default"));
    ui->comRadix->addItem(QStringLiteral("DEC"));
    ui->comRadix->addItem(QStringLiteral("HEX"));
    InitToolTips();
}

TbxRegGroupView::~TbxRegGroupView()
{
    delete ui;
}

void TbxRegGroupView::InitToolTips()
{
    ui->read->setToolTip(QStringLiteral("Read data for all group parameters from the board."));
    ui->write->setToolTip(QStringLiteral("Write all group parameters' values to the board."));
    ui->diplay->setToolTip(QStringLiteral("Change the display form between real number and float indicator, for all "
                                          "supported parameters of the group."));
    ui->btnAdv->setToolTip(QStringLiteral("Expand 'Advance Settings' panel."));
    ui->btnAdv->setStyleSheet(QLatin1String(kAdvCollapsedStyle));
}

void TbxRegGroupView::SetRegGroup(TbxRegGroup *group)
{
    m_group = group;
}

int TbxRegGroupView::InitGroupView()
{
    if (!m_group)
        return 0;
    int sum = 0;
    for (TbxRegItem *item : m_group->GetItems()) {
        if (!item || (item->GetAccessFlag() & ACCESS_HIDDEN))
            continue;
        auto *row = new TbxRegFieldView(nullptr);
        row->SetRegItem(item);
        // The result is ignored, so an item without a suitable editor still gets a row, and that
        // row still counts towards the height.
        row->InitField();
        m_rows.emplace_back(item, row);
        // rowCount() is the index just past the last grid row, so each row lands below the one
        // before it.
        ui->gridLayoutItem->addWidget(row, ui->gridLayoutItem->rowCount(), 0);
        sum += row->height();
    }
    // widgetRes moves from the outer grid to the end of the item grid, which keeps it below the
    // rows; its height isn't part of sum.
    ui->gridLayout->removeWidget(ui->widgetRes);
    ui->gridLayoutItem->addWidget(ui->widgetRes, ui->gridLayoutItem->rowCount(), 0);
    ui->widgetItem->setMinimumHeight(sum);
    // The limits span the collapsed and the expanded head. With rows adding up to 90 and a head of
    // 30 to 60, the box may be 120 to 150 high.
    setMinimumHeight(sum + ui->left->minimumHeight());
    setMaximumHeight(sum + ui->left->maximumHeight());
    SetItemPositions(m_group->GetRow(), m_group->GetColumn());
    // Runs once per view: a second InitGroupView() would add the rows again and connect every
    // command twice.
    InitConnections();
    return 0;
}

void TbxRegGroupView::InitGroupHead()
{
    if (!m_group)
        return;
    ui->title->setText(m_group->GetName());
    ui->comRadix->setCurrentIndex(0);
    if (!m_group->displaySwitch)
        ui->diplay->hide();
    ui->comRadix->setToolTip(QStringLiteral("Select the shown radix for all value/matrix parameters."));
    ui->btnTo1->setToolTip(QStringLiteral("Save the group parameters to set 1."));
    ui->btnTo2->setToolTip(QStringLiteral("Save the group parameters to set 2."));
    ui->btnLoad1->setToolTip(QStringLiteral("Load the group parameters from set 1."));
    ui->btnLoad2->setToolTip(QStringLiteral("Load the group parameters from set 2."));
    ui->setOld->hide();
    ui->exchangeOld->hide();
}

void TbxRegGroupView::SetItemPositions(long x, long y)
{
    if (!m_group)
        return;
    const long top = y + ui->GroupHead->height();
    long index = 0;
    for (TbxRegItem *item : m_group->GetItems()) {
        // The index counts null and hidden entries too. With y 10 and a head 30 high, the item at
        // index 2 gets 10 + 30 + 58 = 98, whether or not the items before it are shown.
        if (item)
            item->SetPosition(x, top + 29 * index);
        ++index;
    }
}

void TbxRegGroupView::UpdateSelection()
{
    for (const auto &row : m_rows)
        row.second->UpdateSelection();
}

void TbxRegGroupView::InitConnections()
{
    connect(ui->read, SIGNAL(released()), this, SLOT(OnBnClickedRead()));
    connect(ui->write, SIGNAL(released()), this, SLOT(OnBnClickedWrite()));
    connect(ui->btnTo1, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewSave1()));
    connect(ui->btnTo2, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewSave2()));
    connect(ui->btnLoad1, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewLoad1()));
    connect(ui->btnLoad2, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewLoad2()));
    connect(ui->btnAdv, SIGNAL(released()), this, SLOT(OnBnClickedButtonAdv()));
    connect(ui->diplay, SIGNAL(released()), this, SLOT(OnBnClickedSwitchDisplay()));
    connect(ui->comRadix, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboReggroupviewRadix(int)));
}

void TbxRegGroupView::mousePressEvent(QMouseEvent *event)
{
    // Takes the keyboard focus away from the editor that held it when the user clicks on the box
    // itself. The base class still gets the event, so its default handling stays in place.
    if (event->button() == Qt::LeftButton)
        ui->read->setFocus(Qt::OtherFocusReason);
    QWidget::mousePressEvent(event);
}

void TbxRegGroupView::OnBnClickedRead()
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        WarnNotReady();
        return;
    }
    if (m_group)
        m_group->ReadGroup(true);
}

void TbxRegGroupView::OnBnClickedWrite()
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        WarnNotReady();
        return;
    }
    if (m_group)
        m_group->WriteGroupWhenFree();
}

void TbxRegGroupView::OnBnClickedSwitchDisplay()
{
    if (!m_group)
        return;
    for (TbxRegItem *item : m_group->GetItems()) {
        // Only plain value editors can switch their display; qobject_cast gives null for the
        // others and they are skipped. The widget is the one last registered with the item, which
        // may belong to another view's row.
        if (auto *editor = item ? qobject_cast<ValueEdit *>(item->GetOwnWidget()) : nullptr)
            editor->SwitchDisplay();
    }
}

// Sets are numbered from 0 here, while the buttons say 1 and 2.
void TbxRegGroupView::SaveSet(unsigned set)
{
    if (m_group)
        m_group->ToBuffer(set);
    (set == 0 ? ui->btnLoad1 : ui->btnLoad2)->setEnabled(true);
}

void TbxRegGroupView::LoadSet(unsigned set)
{
    if (!m_group)
        return;
    // The values must be restored before the write, or the board would get the ones being
    // replaced.
    m_group->FromBuffer(set);
    m_group->WriteGroupWhenFree();
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewSave1()
{
    SaveSet(0u);
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewSave2()
{
    SaveSet(1u);
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewLoad1()
{
    LoadSet(0u);
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewLoad2()
{
    LoadSet(1u);
}

void TbxRegGroupView::OnCbnSelchangeComboReggroupviewRadix(int index)
{
    if (!m_group)
        return;
    const TbxDataRadixE radix = index == 0 ? RADIX_UNSET : (index == 1 ? RADIX_DEC : RADIX_HEX);
    // The radix has to be set before the notices go out, since they are what makes the editors
    // show their values again.
    m_group->SetRadix(radix);
    for (TbxRegItem *item : m_group->GetItems()) {
        if (item)
            item->NotifyChange();
    }
}

void TbxRegGroupView::OnBnClickedButtonAdv()
{
    m_expanded = !m_expanded;
    if (m_expanded) {
        ui->btnAdv->setStyleSheet(QLatin1String(kAdvExpandedStyle));
        // Only the head changes height. The page view sizes each box to its maximum height at
        // creation, so the expanded head has room without moving the neighbouring boxes.
        ui->GroupHead->setFixedHeight(ui->left->maximumHeight());
    } else {
        ui->btnAdv->setStyleSheet(QLatin1String(kAdvCollapsedStyle));
        ui->GroupHead->setFixedHeight(ui->left->minimumHeight());
    }
}
