/*
 * Lays out the register rows and controls that stand above a curve panel. The horizontal box fills
 * in call order, so Build comes first, then AddControls, then Finish; Place needs only Build.
 */
#include "paramviews/TbxParamGroup.h"

#include "regview/TbxRegFieldView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QWidget>

void TbxParamGroup::Build(QWidget *parent, QGridLayout *grid)
{
    widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("widget"));
    m_row = new QHBoxLayout(widget);
    m_row->setObjectName(QStringLiteral("horizontalLayout"));
    group = new QWidget(widget);
    group->setObjectName(QStringLiteral("groupWid"));
    group->setFixedWidth(500);
    group->setMaximumHeight(95);
    m_params = new QGridLayout(group);
    m_params->setObjectName(QStringLiteral("gridParam"));
    m_row->addWidget(group);
    grid->addWidget(widget, 0, 0);
}

void TbxParamGroup::AddControls(QWidget *controls)
{
    m_row->addWidget(controls);
}

void TbxParamGroup::Finish()
{
    // The spacer takes the spare width, which keeps the group and controls at the left.
    m_row->addItem(new QSpacerItem(263, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void TbxParamGroup::Place(TbxRegFieldView *row, int index)
{
    m_params->addWidget(row, index, 0);
    row->show();
}

TbxRegFieldView *TbxParamGroup::MakeRow(TbxRegItem *item, QWidget *parent)
{
    auto *row = new TbxRegFieldView(parent);
    // A child widget outside any layout would otherwise appear at the parent's top left corner
    // together with the parent.
    row->hide();
    row->SetRegItem(item);
    row->InitField();
    row->UpdateSelection();
    return row;
}
