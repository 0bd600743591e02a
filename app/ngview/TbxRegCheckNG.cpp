/*
 * Shows one element of a bound register item as a check box. Clicks go out through the value edit
 * cycle; recorder steps and item notifications come back through slots, and UpdateValue derives
 * the check mark from the item again.
 */
#include "ngview/TbxRegCheckNG.h"

#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"

TbxRegCheckNG::TbxRegCheckNG()
{
    setText(QString());
    connect(this, SIGNAL(clicked(bool)), this, SLOT(OnBnClicked(bool)));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
}

TbxRegCheckNG::~TbxRegCheckNG()
{
    Unbind();
}

void TbxRegCheckNG::Unbind()
{
    // The QPointer also turns null when the item was destroyed first, and then nothing is left to
    // detach.
    if (!m_item)
        return;
    disconnect(m_item, nullptr, this, nullptr);
    // Another widget may have become the item's own widget since; its entry must stay.
    if (m_item->GetOwnWidget() == this)
        m_item->SetOwnWidget(nullptr);
    m_item->UnbindWindow(*this);
    m_item = nullptr;
}

void TbxRegCheckNG::SetIndex(int index)
{
    m_index = index;
}

void TbxRegCheckNG::BindItem(TbxRegItem *item)
{
    // Runs for a null item too, which leaves the cell unbound. Binding the same item again
    // therefore does not connect its signal twice.
    Unbind();
    m_item = item;
    if (!item)
        return;
    item->SetOwnWidget(this);
    item->BindWindow(*this);
    connect(item, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
}

void TbxRegCheckNG::UpdateValue()
{
    setChecked(GetValue() > 0.0);
}

double TbxRegCheckNG::GetValue() const
{
    return m_item ? m_item->GetValue(quint32(m_index)) : 0.0;
}

void TbxRegCheckNG::SetValue(double value)
{
    if (m_item)
        m_item->SetValue(value, m_index, false);
}

void TbxRegCheckNG::OnBnClicked(bool click)
{
    Q_UNUSED(click)
    if (m_item) {
        const double value = isChecked() ? 1.0 : 0.0;
        TbxValueEditCycle::CommitChange(*m_item, value, m_index, true);
    }
    // Qt has already toggled the box; reading the item again shows what is really stored. Without
    // an item the box falls back to unchecked.
    UpdateValue();
}

void TbxRegCheckNG::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
}

void TbxRegCheckNG::OnDataItemChanged()
{
    UpdateValue();
}
