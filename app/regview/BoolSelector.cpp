/*
 * Shows one register item as a pair of radio buttons and turns clicks into committed values of 1.0
 * or 0.0. A click reaches Change, which commits to the item and then redraws from it, so the
 * buttons show what the item holds. The item's own change signal redraws the same way, while
 * records from the shared ModifyRecorder go to TbxValueEditCycle together with the bound item.
 */
#include "regview/BoolSelector.h"

#include "shared/TbxStyleSheets.h"

#include "ui_BoolSelector.h"

#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "util/TbxWholeNumber.h"

#include <QFont>
#include <QRadioButton>

BoolSelector::BoolSelector(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_BoolSelector)
{
    ui->setupUi(this);
    setStyleSheet(TBX_STYLE_NO_BACKGROUND_IMAGE);
}

BoolSelector::~BoolSelector()
{
    delete ui;
}

// Call this once per widget: a second call would add the connections again, and one click would
// commit twice.
void BoolSelector::BindItem(TbxRegItem *item)
{
    m_item = item;
    connect(ui->rbEnable, SIGNAL(clicked(bool)), this, SLOT(OnBnClickedButtonTrue(bool)));
    connect(ui->rbDisable, SIGNAL(clicked(bool)), this, SLOT(OnBnClickedButtonFalse(bool)));
    if (m_item)
        connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnBindDataValueChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
    UpdateDisplay();
}

void BoolSelector::UpdateDisplay()
{
    if (!m_item)
        return;
    // A whole part below 1 selects Disable, so 0.5 does and 2 does not. setChecked emits no
    // clicked signal, so a redraw commits nothing.
    if (TbxWholeNumber::TruncWide(m_item->GetValue(0)) < 1) {
        ui->rbDisable->setChecked(true);
        ui->rbEnable->setChecked(false);
    } else {
        ui->rbEnable->setChecked(true);
        ui->rbDisable->setChecked(false);
    }
}

void BoolSelector::DisableEdit()
{
    ui->rbEnable->setEnabled(false);
    ui->rbDisable->setEnabled(false);
}

void BoolSelector::SetCtrlFont(const QFont &font)
{
    ui->rbEnable->setFont(font);
    ui->rbDisable->setFont(font);
}

void BoolSelector::Change(double value)
{
    if (!m_item)
        return;
    TbxValueEditCycle::CommitChange(*m_item, value, 0, false);
    UpdateDisplay();
}

void BoolSelector::OnBnClickedButtonTrue(bool check)
{
    if (check)
        Change(1.0);
}

void BoolSelector::OnBnClickedButtonFalse(bool check)
{
    if (check)
        Change(0.0);
}

void BoolSelector::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
}

void BoolSelector::OnBindDataValueChanged()
{
    UpdateDisplay();
}
