/*
 * Keeps a check box and its bound item in step in both directions. A user click sets the caption
 * and commits 1.0 or 0.0 to the item, while the item's change signal re-reads its value into check
 * mark and caption. Entries from ModifyRecorder are handed to TbxValueEditCycle together with the
 * bound item. Until BindItem() has supplied an item, clicks and refreshes do nothing.
 */
#include "regview/SwitchBox.h"

#include "shared/TbxStyleSheets.h"

#include "ui_SwitchBox.h"

#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "util/TbxWholeNumber.h"

#include <QCheckBox>
#include <QFont>

SwitchBox::SwitchBox(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_SwitchBox)
{
    ui->setupUi(this);
    setStyleSheet(TBX_STYLE_NO_BACKGROUND_IMAGE);
    ui->checkBox->setChecked(false);
    SetStateText(false);
}

SwitchBox::~SwitchBox()
{
    delete ui;
}

void SwitchBox::BindItem(TbxRegItem *item)
{
    m_item = item;
    // clicked() is emitted for user clicks but not by setChecked(), so the refresh in
    // OnBindDataValueChanged() can't come back as another commit.
    connect(ui->checkBox, SIGNAL(clicked(bool)), this, SLOT(OnBnClicked(bool)));
    if (m_item)
        connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnBindDataValueChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
    OnBindDataValueChanged();
}

void SwitchBox::SetStateText(bool state)
{
    ui->checkBox->setText(state ? QStringLiteral("1") : QStringLiteral("0"));
}

void SwitchBox::SetCtrlFont(const QFont &font)
{
    ui->checkBox->setFont(font);
}

void SwitchBox::OnBnClicked(bool bToggled)
{
    if (!m_item)
        return;
    SetStateText(bToggled);
    TbxValueEditCycle::CommitChange(*m_item, bToggled ? 1.0 : 0.0, 0, false);
}

void SwitchBox::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
}

void SwitchBox::OnBindDataValueChanged()
{
    if (!m_item)
        return;
    const bool state = TbxWholeNumber::TruncWide(m_item->GetValue(0)) != 0;
    ui->checkBox->setChecked(state);
    SetStateText(state);
}
