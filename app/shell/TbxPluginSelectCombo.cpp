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
#include <QWidget>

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

void TbxPluginSelectCombo::showPopup()
{
    // The list draws its entries with margins of its own beside the text, so that a list only as
    // wide as the box would cut the longest entry.
    QAbstractItemView *list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(width);
    ActionComBox::showPopup();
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
