/*
 * Sets the button's minimum size and builds, from a bitmap name, the style sheet text that gives
 * each button state its own image.
 */
#include "shell/ActionButton.h"

ActionButton::ActionButton(QWidget *parent)
    : QPushButton(parent)
{
    setMinimumSize(37, 37);
}

ActionButton::~ActionButton() = default;

QString ActionButton::StyleSheet(const QString &bitmap, bool withDisabled)
{
    const QString base = QStringLiteral(":/tunebench/res/ToolBar_") + bitmap;
    // Hover and pressed rules weigh the same, so the later one wins; pressed must follow hover.
    QString sheet = QStringLiteral("QPushButton{border-image: url(%1.bmp)}"
                                   "QPushButton:hover{border-image: url(%1_HOVER.bmp)}"
                                   "QPushButton:pressed{border-image: url(%1_DOWN.bmp)}")
                        .arg(base);
    if (withDisabled)
        sheet += QStringLiteral("QPushButton:disabled{border-image: url(%1_DISABLED.bmp)}").arg(base);
    return sheet + QStringLiteral("border:0px;padding-left:0px;padding-top:0px;");
}
