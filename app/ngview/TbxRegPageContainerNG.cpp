/*
 * Puts a control bar and a page grid for one model into a scroll area and keeps both up to date.
 * CreateViews builds them once a model is set; from then on UpdateView refreshes or hides them.
 * Group notifications do not refresh directly but start a zero-length timer, whose slot updates
 * the views and tells listeners that the signature changed.
 */
#include "ngview/TbxRegPageContainerNG.h"

#include "ngview/TbxRegPageCtrlBarNG.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegPageNG.h"
#include "ngview/TbxRegUIModelPageNG.h"

#include "model/TbxRegGroup.h"

#include "ui_TbxRegPageContainerNG.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

TbxRegPageContainerNG::TbxRegPageContainerNG(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegPageContainerNG)
    , m_groupChanges(new QTimer(this))
{
    ui->setupUi(this);
    ui->scrollArea->viewport()->installEventFilter(this);
    m_groupChanges->setSingleShot(true);
    // A zero interval fires once control is back in the event loop, after the notifications sent
    // in the meantime.
    m_groupChanges->setInterval(0);
    connect(m_groupChanges, SIGNAL(timeout()), this, SLOT(OnGroupChangesSettled()));
}

TbxRegPageContainerNG::~TbxRegPageContainerNG()
{
    // Both are null if CreateViews never ran, which delete accepts. A destroyed child leaves its
    // Qt parent, so it is not deleted a second time.
    delete m_bar;
    delete m_page;
    delete ui;
}

void TbxRegPageContainerNG::SetModel(TbxRegUIModelPageNG *model, bool update)
{
    // The model is borrowed, not owned. With update false, the bar and page keep their previous
    // model until the next UpdateView.
    m_model = model;
    if (update)
        UpdateView();
}

void TbxRegPageContainerNG::ConnectGroups(const TbxRegUIModelPageNG *model)
{
    for (TbxRegGroup *group : model->groups) {
        // A group found in both models is connected twice; the timer folds the extra call into the
        // same refresh.
        if (group)
            connect(group, SIGNAL(GroupNotifyChange()), this, SLOT(OnDataGroupChange()));
    }
}

void TbxRegPageContainerNG::CreateViews()
{
    if (!m_model)
        return;
    m_bar = new TbxRegPageCtrlBarNG(this);
    // The model has to be set before InitBar, which reads its data-set count to hide buttons.
    m_bar->SetModel(m_model);
    m_bar->InitBar();

    m_page = new TbxRegPageNG(this);
    m_page->SetModelOnly(m_model);
    m_page->CreatePage();

    ui->widget->setMinimumSize(m_page->minimumWidth(), m_bar->minimumHeight() + m_page->minimumHeight());
    ui->gridLayout->addWidget(m_bar, 0, 0);
    ui->gridLayout->addWidget(m_page, 1, 0);

    ConnectGroups(m_model);
    // The bar lists the ISO values of the other model's data sets, so changes in that model's
    // groups must refresh this view too.
    if (const TbxRegUIModelPageNG *other = m_model->layout ? m_model->layout->GetOtherModel(m_model) : nullptr)
        ConnectGroups(other);

    connect(m_bar, SIGNAL(RegNgSignatureChanged()), this, SLOT(RegNGChanged()));
    connect(m_page, SIGNAL(RegNGRefreshScroll(int, int)), this, SLOT(OnRefreshPageScrollPos(int, int)));
    UpdateView();
}

void TbxRegPageContainerNG::UpdateView()
{
    // SetModel may ask for an update before CreateViews has built the bar and page.
    if (!m_model || !m_bar || !m_page)
        return;
    if (m_model->GetDataSetCount() != 0) {
        m_bar->show();
        m_page->show();
        m_bar->RefreshBar(m_model);
        m_page->SetModel(m_model);
    } else {
        m_bar->hide();
        m_page->hide();
    }
}

void TbxRegPageContainerNG::Search(const QString &text)
{
    if (m_page)
        m_page->Search(text);
}

void TbxRegPageContainerNG::UpdateLoadButtons(TbxRegUIModelPageNG *model, int index)
{
    if (m_bar)
        m_bar->UpdateLoadButtons(model, index);
}

void TbxRegPageContainerNG::ScrollTo(int x, int y)
{
    ui->scrollArea->verticalScrollBar()->setValue(y);
    ui->scrollArea->horizontalScrollBar()->setValue(x);
}

bool TbxRegPageContainerNG::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows key presses sent to the viewport, so they do not scroll the area.
    // Other events pass through.
    return watched == ui->scrollArea->viewport() && event->type() == QEvent::KeyPress;
}

void TbxRegPageContainerNG::OnDataGroupChange()
{
    // A running timer is left alone, so a hundred notifications in one burst give one refresh.
    if (!m_groupChanges->isActive())
        m_groupChanges->start();
}

void TbxRegPageContainerNG::OnGroupChangesSettled()
{
    UpdateView();
    emit RegNgSignatureChanged();
}

void TbxRegPageContainerNG::RegNGChanged()
{
    emit RegNgSignatureChanged();
}

void TbxRegPageContainerNG::OnRefreshPageScrollPos(int top, int left)
{
    // When the page fits the width, a target beyond the bar's minimum width goes back to the left
    // edge: with a width of 900, a page of 800 and a bar of 600, a left of 700 becomes 0.
    if (m_page && m_bar && width() > m_page->minimumWidth() && left >= m_bar->minimumWidth())
        left = 0;
    ui->scrollArea->verticalScrollBar()->setValue(top);
    ui->scrollArea->horizontalScrollBar()->setValue(left);
}
