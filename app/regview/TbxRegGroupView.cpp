#include "regview/TbxRegGroupView.h"

#include "regview/TbxRegFieldView.h"
#include "regview/ValueEdit.h"
#include "widgets/ComboxSp.h"

#include "model/CommProxy.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxMessageBox.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace TbxComm;

namespace {

const char kAdvCollapsedStyle[] = "QPushButton#btnAdv{background-image: url(:/tunebench/res/RegGroupView_Advance_Expand.bmp);\n"
                                  "border:0px;\npadding-left:0px;\npadding-top:0px;}";
const char kAdvExpandedStyle[] = "QPushButton#btnAdv{background-image: url(:/tunebench/res/RegGroupView_Advance_Collapse.bmp);\n"
                                 "border:0px;\npadding-left:0px;\npadding-top:0px;}";

QString HeadButtonStyle(const char *base, const char *tail)
{
    return QStringLiteral("QPushButton{border-image: url(:/tunebench/res/%1.bmp)}\n"
                          "QPushButton:hover{border-image: url(:/tunebench/res/%1_HOVER.bmp)}\n"
                          "QPushButton:pressed{border-image: url(:/tunebench/res/%1_DOWN.bmp)}\n")
               .arg(QLatin1String(base))
        + QLatin1String(tail);
}

void WarnNotReady()
{
    TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Communication is not ready.."), QMessageBox::Ok);
}

} // namespace

class Ui_TbxRegGroupView
{
public:
    QGridLayout *gridLayout = nullptr;
    QWidget *widgetItem = nullptr;
    QGridLayout *gridLayoutItem = nullptr;
    QWidget *widgetRes = nullptr;
    QWidget *right = nullptr;
    QWidget *left = nullptr;
    QWidget *GroupHead = nullptr;
    QLabel *title = nullptr;
    QPushButton *btnTo1 = nullptr;
    QPushButton *btnTo2 = nullptr;
    QPushButton *btnLoad1 = nullptr;
    QPushButton *btnLoad2 = nullptr;
    QPushButton *read = nullptr;
    QPushButton *write = nullptr;
    QPushButton *diplay = nullptr;
    ComboxSp *comRadix = nullptr;
    QPushButton *btnAdv = nullptr;
    QPushButton *setOld = nullptr;
    QPushButton *exchangeOld = nullptr;

    void setupUi(QWidget *box)
    {
        if (box->objectName().isEmpty())
            box->setObjectName(QStringLiteral("TbxRegGroupView"));
        box->resize(480, 558);
        box->setMinimumSize(480, 99);
        box->setMaximumSize(550, 555555);
        QFont font;
        font.setFamily(QStringLiteral("Arial"));
        gridLayout = new QGridLayout(box);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        widgetItem = new QWidget(box);
        widgetItem->setObjectName(QStringLiteral("widgetItem"));
        widgetItem->setMaximumSize(16777215, 166666);
        widgetItem->setStyleSheet(QString());
        gridLayoutItem = new QGridLayout(widgetItem);
        gridLayoutItem->setObjectName(QStringLiteral("gridLayoutItem"));
        gridLayoutItem->setSpacing(0);
        gridLayoutItem->setContentsMargins(0, 0, 0, 0);
        gridLayout->addWidget(widgetItem, 2, 0, 1, 3);

        widgetRes = new QWidget(box);
        widgetRes->setObjectName(QStringLiteral("widgetRes"));
        widgetRes->setMaximumSize(16777215, 34);
        gridLayout->addWidget(widgetRes, 1, 0, 1, 3);

        right = new QWidget(box);
        right->setObjectName(QStringLiteral("right"));
        right->setMinimumSize(6, 65);
        right->setMaximumSize(6, 99);
        right->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/RegGroupView_Right.bmp);"));
        gridLayout->addWidget(right, 0, 2);

        left = new QWidget(box);
        left->setObjectName(QStringLiteral("left"));
        left->setMinimumSize(6, 65);
        left->setMaximumSize(6, 99);
        left->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/RegGroupView_Left.bmp);"));
        gridLayout->addWidget(left, 0, 0);

        GroupHead = new QWidget(box);
        GroupHead->setObjectName(QStringLiteral("GroupHead"));
        GroupHead->setMinimumSize(468, 65);
        GroupHead->setMaximumSize(538, 65);
        GroupHead->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/RegGroupView_Mid.bmp);"));
        gridLayout->addWidget(GroupHead, 0, 1);

        title = new QLabel(GroupHead);
        title->setObjectName(QStringLiteral("title"));
        title->setGeometry(9, 0, 461, 22);
        title->setMinimumSize(0, 22);
        title->setMaximumSize(16777215, 22);
        title->setFont(font);
        title->setStyleSheet(QString());
        title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

        btnTo1 = SetButton(GroupHead, "btnTo1", 20, font);
        btnTo2 = SetButton(GroupHead, "btnTo2", 130, font);
        btnLoad1 = SetButton(GroupHead, "btnLoad1", 240, font);
        btnLoad1->setEnabled(false);
        btnLoad2 = SetButton(GroupHead, "btnLoad2", 350, font);
        btnLoad2->setEnabled(false);

        read = HeadButton(GroupHead, "read", 10, font, HeadButtonStyle("RegGroupView_Read", "\n\n"));
        write = HeadButton(GroupHead, "write", 80, font,
                           HeadButtonStyle("RegGroupView_Write", "\nborder:0px;\npadding-left:0px;\npadding-top:0px;"));
        diplay = HeadButton(GroupHead, "diplay", 150, font,
                            HeadButtonStyle("RegGroupView_Gain", "\nborder:0px;\npadding-left:0px;\npadding-top:0px;"));

        comRadix = new ComboxSp(GroupHead);
        comRadix->setObjectName(QStringLiteral("comRadix"));
        comRadix->setGeometry(330, 30, 90, 25);
        comRadix->setMinimumSize(90, 25);
        comRadix->setMaximumSize(90, 25);
        comRadix->setFont(font);
        comRadix->setAutoFillBackground(false);
        comRadix->setStyleSheet(QString());
        comRadix->setEditable(false);

        btnAdv = new QPushButton(GroupHead);
        btnAdv->setObjectName(QStringLiteral("btnAdv"));
        btnAdv->setGeometry(430, 30, 27, 23);
        btnAdv->setMinimumSize(27, 21);
        btnAdv->setMaximumSize(40, 27);
        btnAdv->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/RegGroupView_Advance_Expand.bmp);\n"
                                             "border:0px;\npadding-left:0px;\npadding-top:0px;"));

        setOld = new QPushButton(GroupHead);
        setOld->setObjectName(QStringLiteral("setOld"));
        setOld->setGeometry(220, 32, 45, 20);
        exchangeOld = new QPushButton(GroupHead);
        exchangeOld->setObjectName(QStringLiteral("exchangeOld"));
        exchangeOld->setGeometry(270, 32, 45, 20);

        box->setWindowTitle(QStringLiteral("Form"));
        title->setText(QStringLiteral("Title"));
        btnTo1->setText(QStringLiteral("To Set1"));
        btnTo2->setText(QStringLiteral("To Set2"));
        btnLoad1->setText(QStringLiteral("Load Set1"));
        btnLoad2->setText(QStringLiteral("Load Set2"));
        setOld->setText(QStringLiteral(">>"));
        exchangeOld->setText(QStringLiteral("<=>"));
    }

private:
    static QPushButton *HeadButton(QWidget *parent, const char *name, int x, const QFont &font, const QString &style)
    {
        auto *button = new QPushButton(parent);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(x, 30, 58, 27);
        button->setMinimumSize(58, 27);
        button->setMaximumSize(58, 27);
        button->setFont(font);
        button->setStyleSheet(style);
        return button;
    }

    static QPushButton *SetButton(QWidget *parent, const char *name, int x, const QFont &font)
    {
        auto *button = new QPushButton(parent);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(x, 70, 90, 23);
        button->setMinimumWidth(90);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/nullptr.bmp);"));
        button->setAutoDefault(true);
        return button;
    }
};

TbxRegGroupView::TbxRegGroupView(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegGroupView)
{
    ui->setupUi(this);
    ui->comRadix->addItem(QStringLiteral("Default"));
    ui->comRadix->addItem(QStringLiteral("DEC"));
    ui->comRadix->addItem(QStringLiteral("HEX"));
    InitToolTips();
}

TbxRegGroupView::~TbxRegGroupView()
{
    delete ui;
}

void TbxRegGroupView::InitToolTips()
{
    ui->read->setToolTip(QStringLiteral("Read data for all group parameters from the board."));
    ui->write->setToolTip(QStringLiteral("Write all group parameters' values to the board."));
    ui->diplay->setToolTip(QStringLiteral("Change the display form between real number and float indicator, for all "
                                          "supported parameters of the group."));
    ui->btnAdv->setToolTip(QStringLiteral("Expand 'Advance Settings' panel."));
    ui->btnAdv->setStyleSheet(QLatin1String(kAdvCollapsedStyle));
}

void TbxRegGroupView::SetRegGroup(TbxRegGroup *group)
{
    m_group = group;
}

int TbxRegGroupView::InitGroupView()
{
    if (!m_group)
        return 0;
    int sum = 0;
    for (TbxRegItem *item : m_group->GetItems()) {
        if (!item || (item->GetAccessFlag() & ACCESS_HIDDEN))
            continue;
        auto *row = new TbxRegFieldView(nullptr);
        row->SetRegItem(item);
        row->InitField();
        m_rows.emplace_back(item, row);
        ui->gridLayoutItem->addWidget(row, ui->gridLayoutItem->rowCount(), 0);
        sum += row->height();
    }
    ui->gridLayout->removeWidget(ui->widgetRes);
    ui->gridLayoutItem->addWidget(ui->widgetRes, ui->gridLayoutItem->rowCount(), 0);
    ui->widgetItem->setMinimumHeight(sum);
    setMinimumHeight(sum + ui->left->minimumHeight());
    setMaximumHeight(sum + ui->left->maximumHeight());
    SetItemPositions(m_group->GetRow(), m_group->GetColumn());
    InitConnections();
    return 0;
}

void TbxRegGroupView::InitGroupHead()
{
    if (!m_group)
        return;
    ui->title->setText(m_group->GetName());
    ui->comRadix->setCurrentIndex(0);
    if (!m_group->displaySwitch)
        ui->diplay->hide();
    ui->comRadix->setToolTip(QStringLiteral("Select the shown radix for all value/matrix parameters."));
    ui->btnTo1->setToolTip(QStringLiteral("Save the group parameters to set 1."));
    ui->btnTo2->setToolTip(QStringLiteral("Save the group parameters to set 2."));
    ui->btnLoad1->setToolTip(QStringLiteral("Load the group parameters from set 1."));
    ui->btnLoad2->setToolTip(QStringLiteral("Load the group parameters from set 2."));
    ui->setOld->hide();
    ui->exchangeOld->hide();
}

void TbxRegGroupView::SetItemPositions(long x, long y)
{
    if (!m_group)
        return;
    const long top = y + ui->GroupHead->height();
    long index = 0;
    for (TbxRegItem *item : m_group->GetItems()) {
        if (item)
            item->SetPosition(x, top + 29 * index);
        ++index;
    }
}

void TbxRegGroupView::UpdateSelection()
{
    for (const auto &row : m_rows)
        row.second->UpdateSelection();
}

void TbxRegGroupView::InitConnections()
{
    connect(ui->read, SIGNAL(released()), this, SLOT(OnBnClickedRead()));
    connect(ui->write, SIGNAL(released()), this, SLOT(OnBnClickedWrite()));
    connect(ui->btnTo1, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewSave1()));
    connect(ui->btnTo2, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewSave2()));
    connect(ui->btnLoad1, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewLoad1()));
    connect(ui->btnLoad2, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegGroupViewLoad2()));
    connect(ui->btnAdv, SIGNAL(released()), this, SLOT(OnBnClickedButtonAdv()));
    connect(ui->diplay, SIGNAL(released()), this, SLOT(OnBnClickedSwitchDisplay()));
    connect(ui->comRadix, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboReggroupviewRadix(int)));
}

void TbxRegGroupView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ui->read->setFocus(Qt::OtherFocusReason);
    QWidget::mousePressEvent(event);
}

void TbxRegGroupView::OnBnClickedRead()
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        WarnNotReady();
        return;
    }
    if (m_group)
        m_group->ReadGroup(true);
}

void TbxRegGroupView::OnBnClickedWrite()
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        WarnNotReady();
        return;
    }
    if (m_group)
        m_group->WriteGroup(nullptr);
}

void TbxRegGroupView::OnBnClickedSwitchDisplay()
{
    if (!m_group)
        return;
    for (TbxRegItem *item : m_group->GetItems()) {
        if (auto *editor = item ? qobject_cast<ValueEdit *>(item->GetOwnWidget()) : nullptr)
            editor->SwitchDisplay();
    }
}

void TbxRegGroupView::SaveSet(unsigned set)
{
    if (m_group)
        m_group->ToBuffer(set);
    (set == 0 ? ui->btnLoad1 : ui->btnLoad2)->setEnabled(true);
}

void TbxRegGroupView::LoadSet(unsigned set)
{
    if (!m_group)
        return;
    m_group->FromBuffer(set);
    m_group->WriteGroup(nullptr);
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewSave1()
{
    SaveSet(0u);
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewSave2()
{
    SaveSet(1u);
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewLoad1()
{
    LoadSet(0u);
}

void TbxRegGroupView::OnBnClickedButtonRegGroupViewLoad2()
{
    LoadSet(1u);
}

void TbxRegGroupView::OnCbnSelchangeComboReggroupviewRadix(int index)
{
    if (!m_group)
        return;
    const TbxDataRadixE radix = index == 0 ? RADIX_UNSET : (index == 1 ? RADIX_DEC : RADIX_HEX);
    m_group->SetRadix(radix);
    for (TbxRegItem *item : m_group->GetItems()) {
        if (item)
            item->NotifyChange();
    }
}

void TbxRegGroupView::OnBnClickedButtonAdv()
{
    m_expanded = !m_expanded;
    if (m_expanded) {
        ui->btnAdv->setStyleSheet(QLatin1String(kAdvExpandedStyle));
        ui->GroupHead->setFixedHeight(ui->left->maximumHeight());
    } else {
        ui->btnAdv->setStyleSheet(QLatin1String(kAdvCollapsedStyle));
        ui->GroupHead->setFixedHeight(ui->left->minimumHeight());
    }
}
