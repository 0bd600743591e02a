/*
 * Gives the combo box a minimum size and the Arial family.
 */
#include "shell/ActionComBox.h"

#include <QFont>

ActionComBox::ActionComBox(QWidget *parent)
    : QComboBox(parent)
{
    setMinimumHeight(25);
    setMinimumWidth(200);
    // Changes a copy of the current font, so its size stays.
    QFont face = font();
    face.setFamily(QStringLiteral("Arial"));
    setFont(face);
    connect(this, SIGNAL(currentIndexChanged(int)), this, SLOT(OnInterfaceSelectionChanged(int)));
}

ActionComBox::~ActionComBox() = default;

void ActionComBox::OnInterfaceSelectionChanged(int)
{
}
