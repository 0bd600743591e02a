#include "paramviews/TbxScrollForm.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QWidget>

namespace {

QGridLayout *TightGrid(QWidget *owner, const QString &name)
{
    auto *grid = new QGridLayout(owner);
    grid->setObjectName(name);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

} // namespace

void TbxScrollForm::Build(QWidget &view, const QString &objectName, const TbxScrollFormNames &names)
{
    view.setObjectName(objectName);
    view.setWindowTitle(QStringLiteral("Form"));
    QGridLayout *outer = TightGrid(&view, names.outerLayout);
    scrollArea = new QScrollArea(&view);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    outer->addWidget(scrollArea, 0, 0);

    contents = new QWidget();
    contents->setObjectName(names.contents);
    QGridLayout *contentsGrid = TightGrid(contents, names.contentsLayout);
    inner = new QWidget(contents);
    inner->setObjectName(names.inner);
    contentsGrid->addWidget(inner, 0, 0);
    grid = new QGridLayout(inner);
    grid->setObjectName(QStringLiteral("gridLayout"));
    scrollArea->setWidget(contents);
    scrollArea->viewport()->installEventFilter(&view);
}
