/*
 * Gives a widget a common size and font and hands back an empty grid layout for it.
 */
#include "regview/EditorForm.h"

#include <QFont>
#include <QGridLayout>
#include <QWidget>

QGridLayout *SetUpEditorForm(QWidget *top, const char *objectName)
{
    if (top->objectName().isEmpty())
        top->setObjectName(QLatin1String(objectName));
    top->resize(320, 30);
    top->setMinimumSize(140, 30);
    top->setMaximumSize(320, 30);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    top->setFont(font);
    // The constructor installs the grid on top, which then owns it; top must have no layout yet.
    auto *grid = new QGridLayout(top);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(4, 4, 4, 4);
    return grid;
}
