/*
 * Edits an enumeration item through a combo box whose entries stand in the item's enumeration
 * order, so a list index is also an enumeration index. Picking an entry commits that entry's
 * value, and change signals from the item select the matching entry again.
 */
#include "regview/ListSelector.h"

#include "shared/TbxStyleSheets.h"

#include "ui_ListSelector.h"

#include "regview/TbxValueEditCycle.h"
#include "widgets/ComboxSp.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"


ListSelector::ListSelector(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ListSelector)
{
    ui->setupUi(this);
    setStyleSheet(TBX_STYLE_NO_BACKGROUND_IMAGE);
}

ListSelector::~ListSelector()
{
    delete ui;
}

// Entries are appended without clearing the list, so a second call would double both them and the
// connections.
void ListSelector::BindItem(TbxRegItem *item)
{
    m_item = item;
    if (m_item) {
        for (quint32 i = 0; i < m_item->GetEnumCount(); ++i)
            ui->comboBox->addItem(m_item->GetEnumString(i));
    }
    connect(ui->comboBox, SIGNAL(activated(int)), this, SLOT(OnCbnSelchange(int)));
    if (m_item)
        connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnBindDataValueChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
    UpdateDisplay();
}

void ListSelector::UpdateDisplay()
{
    if (!m_item)
        return;
    const double value = m_item->GetValue(0);
    // A value that matches no entry shows the first one, without changing the item. With entry
    // values 0, 2 and 4, a value of 4 selects index 2; of equal entries the first wins.
    int match = 0;
    for (quint32 i = 0; i < m_item->GetEnumCount() && int(i) < ui->comboBox->count(); ++i) {
        if (m_item->GetEnumValue(i) == value) {
            match = int(i);
            break;
        }
    }
    if (ui->comboBox->currentIndex() != match)
        ui->comboBox->setCurrentIndex(match);
}

void ListSelector::OnCbnSelchange(int cur)
{
    if (!m_item || cur < 0 || quint32(cur) >= m_item->GetEnumCount())
        return;
    TbxValueEditCycle::CommitChange(*m_item, m_item->GetEnumValue(quint32(cur)), 0, true);
}

void ListSelector::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
}

void ListSelector::OnBindDataValueChanged()
{
    UpdateDisplay();
}
