#include "shell/TbxPluginSelectCombo.h"

#include "shared/TbxStyleSheets.h"

#include "model/TbxDebugManager.h"
#include "util/TbxFormFit.h"

#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <algorithm>

const char *const TbxPluginSelectCombo::FIRST_ENTRY = "<Select an Extra Component>";

TbxPluginSelectCombo::TbxPluginSelectCombo(QWidget *parent)
    : ActionComBox(parent)
{
    setStyleSheet(TBX_STYLE_NO_BACKGROUND_IMAGE);
    // As wide as its longest tool name, so that neither the box nor its list cuts one.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

TbxPluginSelectCombo::~TbxPluginSelectCombo() = default;

void TbxPluginSelectCombo::Fill()
{
    QStringList names{QLatin1String(FIRST_ENTRY)};
    for (OrbComponentInternal *record : OrbComponentManager::getInstance()->components) {
        if (record && record->component && TbxDebugManager::getInstance()->IsPlugInSupport(record->component->name))
            names.append(record->component->name);
    }
    clear();
    insertItems(0, names);
    setMaxVisibleItems(names.size());
    setCurrentIndex(0);
}

QSize TbxPluginSelectCombo::sizeHint() const
{
    const QSize hint = ActionComBox::sizeHint();
    return QSize(std::max(hint.width(), TbxFormFit::ComboWidth(*this)), hint.height());
}

void TbxPluginSelectCombo::showPopup()
{
    view()->setMinimumWidth(PopupWidth());
    ActionComBox::showPopup();
}

int TbxPluginSelectCombo::PopupWidth() const
{
    // The list draws an entry as a menu entry (a check column beside the text, sized from the
    // room it is given) or as a plain item (sized from its text): given the text's width as its
    // room, the delegate tells the width of either.
    QAbstractItemView *list = view();
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    option.decorationSize = iconSize();
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        const QString text = itemText(i);
        const int textWidth = std::max(fontMetrics().horizontalAdvance(text), list->fontMetrics().horizontalAdvance(text));
        option.rect = QRect(0, 0, textWidth, list->fontMetrics().height());
        const QModelIndex index = model()->index(i, modelColumn(), rootModelIndex());
        widest = std::max(widest, list->itemDelegate(index)->sizeHint(option, index).width());
    }
    int width = widest + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return width;
}

void TbxPluginSelectCombo::OnInterfaceSelectionChanged(int index)
{
    if (index <= 0)
        return;
    const QString chosen = currentText();
    const QList<OrbComponentInternal *> records = OrbComponentManager::getInstance()->components;
    for (int i = index - 1; i < records.size(); ++i) {
        OrbComponent *component = records.at(i) ? records.at(i)->component : nullptr;
        if (!component || component->name != chosen)
            continue;
        if (QWidget *window = records.at(i)->OpenWindow(this)) {
            if (!window->isVisible()) {
                const QWidget *shell = this->window();
                TbxFormFit::PlaceWindow(*window, shell, shell->screen()->availableGeometry());
                TbxFormFit::KeepFrameOnScreen(*window);
            }
            window->showNormal();
            window->activateWindow();
        }
    }
    setCurrentIndex(0);
}
