#include "regview/TbxRegFieldView.h"

#include "regview/BoolSelector.h"
#include "regview/ListSelector.h"
#include "regview/MatrixEditButton.h"
#include "regview/SwitchBox.h"
#include "regview/ValueEdit.h"

#include "model/TbxRegItem.h"
#include "xml/TbxXmlStructMemberDef.h"

#include <QAction>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace TbxComm;

namespace {

const char kNameSelectedStyle[] = "border-image: url(:/tunebench/res/RegFieldView_NAME_SEL.bmp);";
const char kNameNormalStyle[] = "border-image: url(:/tunebench/res/RegFieldView_NAME_Bg.bmp);";

// True when the item's type names another definition (an enumeration) rather than a basic type.
bool NamesDefinition(const TbxRegItem &item)
{
    if (item.GetDataType() == TBX_TYPE_NONE)
        return true;
    const auto *member = dynamic_cast<const TbxXmlStructMemberDef *>(item.GetXmlDef());
    return member && member->GetType() == TBX_TYPE_NONE;
}

} // namespace

class Ui_TbxRegFieldView
{
public:
    QAction *actionCopyRegisterName = nullptr;
    QAction *actionReadPage = nullptr;
    QAction *actionWritePage = nullptr;
    QGridLayout *gridLayout = nullptr;
    QPushButton *oldValue = nullptr;
    QWidget *widget_3 = nullptr;
    QWidget *widget = nullptr;
    QGridLayout *areaCtrl = nullptr;
    QLineEdit *itemName = nullptr;
    QWidget *widget_2 = nullptr;
    QLabel *icon = nullptr;
    QPushButton *itemNameT = nullptr;
    QPushButton *btnWrite = nullptr;

    void setupUi(QWidget *row)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QStringLiteral("TbxRegFieldView"));
        row->resize(550, 29);
        row->setMinimumSize(290, 29);
        row->setMaximumSize(687, 100);
        row->setStyleSheet(QString());
        QFont font;
        font.setFamily(QStringLiteral("Arial"));
        actionCopyRegisterName = new QAction(row);
        actionCopyRegisterName->setObjectName(QStringLiteral("actionCopyRegisterName"));
        actionReadPage = new QAction(row);
        actionReadPage->setObjectName(QStringLiteral("actionReadPage"));
        actionWritePage = new QAction(row);
        actionWritePage->setObjectName(QStringLiteral("actionWritePage"));
        gridLayout = new QGridLayout(row);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setMinimumSize(33, 29);
        icon->setMaximumSize(33, 29);
        icon->setStyleSheet(QStringLiteral("border-image: url(:/tunebench/res/RegFieldView_NORMAL_Icon.bmp);"));
        gridLayout->addWidget(icon, 1, 0);

        itemName = new QLineEdit(row);
        itemName->setObjectName(QStringLiteral("itemName"));
        itemName->setMinimumSize(190, 0);
        itemName->setMaximumSize(190, 29);
        itemName->setFont(font);
        itemName->setStyleSheet(QLatin1String(kNameNormalStyle));
        itemName->setReadOnly(true);
        gridLayout->addWidget(itemName, 1, 1);

        itemNameT = new QPushButton(row);
        itemNameT->setObjectName(QStringLiteral("itemNameT"));
        itemNameT->setMinimumSize(0, 29);
        itemNameT->setMaximumSize(0, 29);
        QFont smallFont;
        smallFont.setFamily(QStringLiteral("Arial"));
        smallFont.setPointSize(8);
        itemNameT->setFont(smallFont);
        itemNameT->setStyleSheet(QStringLiteral("text-align: left;"));
        gridLayout->addWidget(itemNameT, 1, 2);

        widget_2 = Separator(row, "widget_2");
        gridLayout->addWidget(widget_2, 1, 3);

        widget = new QWidget(row);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setMinimumSize(80, 29);
        widget->setMaximumSize(600, 29);
        widget->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/RegFieldView_CONTROL_Bg.bmp);"));
        areaCtrl = new QGridLayout(widget);
        areaCtrl->setObjectName(QStringLiteral("areaCtrl"));
        areaCtrl->setSpacing(0);
        areaCtrl->setContentsMargins(0, 0, 0, 0);
        gridLayout->addWidget(widget, 1, 4);

        btnWrite = new QPushButton(row);
        btnWrite->setObjectName(QStringLiteral("btnWrite"));
        btnWrite->setMinimumSize(22, 22);
        btnWrite->setMaximumSize(22, 22);
        btnWrite->setFont(font);
        gridLayout->addWidget(btnWrite, 1, 5);

        oldValue = new QPushButton(row);
        oldValue->setObjectName(QStringLiteral("oldValue"));
        oldValue->setMinimumSize(70, 22);
        oldValue->setMaximumSize(70, 22);
        oldValue->setFont(font);
        gridLayout->addWidget(oldValue, 1, 6);

        widget_3 = Separator(row, "widget_3");
        gridLayout->addWidget(widget_3, 1, 7);

        row->setWindowTitle(QStringLiteral("Form"));
        actionCopyRegisterName->setText(QStringLiteral("CopyRegisterName"));
        actionReadPage->setText(QStringLiteral("ReadPage"));
        actionWritePage->setText(QStringLiteral("WritePage"));
        itemName->setText(QStringLiteral("name"));
        itemNameT->setText(QStringLiteral("name"));
        btnWrite->setText(QStringLiteral("W"));
    }

private:
    static QWidget *Separator(QWidget *parent, const char *name)
    {
        auto *separator = new QWidget(parent);
        separator->setObjectName(QLatin1String(name));
        separator->setMinimumSize(1, 0);
        separator->setMaximumSize(1, 16777215);
        separator->setStyleSheet(QStringLiteral("border-image: url(:/tunebench/res/RegFieldView_Sep.bmp);"));
        return separator;
    }
};

TbxRegFieldView::TbxRegFieldView(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegFieldView)
{
    ui->setupUi(this);
}

TbxRegFieldView::~TbxRegFieldView()
{
    if (m_item) {
        if (QWidget *editor = GetEditor()) {
            m_item->UnbindWindow(*editor);
            // Another view may have made its own editor the item's widget since.
            if (m_item->GetOwnWidget() == editor)
                m_item->SetOwnWidget(nullptr);
        }
    }
    delete ui;
}

void TbxRegFieldView::SetRegItem(TbxRegItem *item)
{
    m_item = item;
}

QWidget *TbxRegFieldView::GetEditor() const
{
    QLayoutItem *cell = ui->areaCtrl->itemAtPosition(0, 0);
    return cell ? cell->widget() : nullptr;
}

void TbxRegFieldView::InitStyle()
{
    if (m_item->GetAccessFlag() & ACCESS_WRITE) {
        m_normalIconStyle = QStringLiteral("background-image: url(:/tunebench/res/RegFieldView.bmp);");
        m_selectedIconStyle = QStringLiteral("background-image: url(:/tunebench/res/RegFieldView_SEL.bmp);");
    } else {
        m_normalIconStyle = QStringLiteral("background-image: url(:/tunebench/res/RegFieldView_READONLY.bmp);");
        m_selectedIconStyle = QStringLiteral("background-image: url(:/tunebench/res/RegFieldView_READONLY_SEL.bmp);");
    }
    ui->icon->setStyleSheet(m_normalIconStyle);
}

QWidget *TbxRegFieldView::CreateEditor()
{
    const bool writable = m_item->GetAccessFlag() & ACCESS_WRITE;
    QWidget *editor = nullptr;
    if (m_item->GetElementCount() > 1) {
        auto *matrix = new MatrixEditButton(nullptr);
        ui->areaCtrl->addWidget(matrix, 0, 0);
        matrix->BindItem(m_item);
        editor = matrix;
    } else if (m_item->GetDataType() == TBX_TYPE_BOOL) {
        auto *selector = new BoolSelector(nullptr);
        ui->areaCtrl->addWidget(selector, 0, 0);
        selector->BindItem(m_item);
        if (!writable)
            selector->DisableEdit();
        editor = selector;
    } else if (NamesDefinition(*m_item) || m_item->GetEnumCount() > 0) {
        if (m_item->GetEnumCount() == 0)
            return nullptr;
        auto *list = new ListSelector(nullptr);
        ui->areaCtrl->addWidget(list, 0, 0);
        list->BindItem(m_item);
        list->setEnabled(writable);
        editor = list;
    } else if (m_item->GetMinValue(0).value == 0.0 && m_item->GetMaxValue(0).value == 1.0) {
        auto *box = new SwitchBox(nullptr);
        ui->areaCtrl->addWidget(box, 0, 0);
        box->BindItem(m_item);
        box->setEnabled(writable);
        editor = box;
    } else {
        auto *value = new ValueEdit(nullptr);
        ui->areaCtrl->addWidget(value, 0, 0);
        value->BindItem(m_item);
        if (!writable)
            value->DisableEdit();
        editor = value;
    }
    return editor;
}

int TbxRegFieldView::InitField()
{
    if (!m_item)
        return 0;
    ui->itemName->setMinimumWidth(190);
    ui->itemName->setMaximumWidth(190);
    for (QWidget *hidden : {static_cast<QWidget *>(ui->itemNameT), static_cast<QWidget *>(ui->btnWrite),
                            static_cast<QWidget *>(ui->oldValue)}) {
        hidden->setMinimumWidth(0);
        hidden->setMaximumWidth(0);
    }
    InitStyle();
    QWidget *editor = CreateEditor();
    if (!editor)
        return -1;
    m_toolTip = QStringLiteral("%1 : %2").arg(m_item->GetDisplayName(), m_item->GetComment());
    setToolTip(m_toolTip);
    ui->itemName->setText(m_item->GetDisplayName());
    ui->itemName->setCursorPosition(0);
    ui->itemNameT->setText(m_item->GetDisplayName());
    m_item->SetOwnWidget(editor);
    m_item->BindWindow(*editor);
    update();
    return 0;
}

void TbxRegFieldView::UpdateSelection()
{
    QString iconStyle = ui->icon->styleSheet();
    QString nameStyle = ui->itemName->styleSheet();
    if (m_item) {
        if (m_item->IsSelected()) {
            m_selected = true;
            nameStyle = QLatin1String(kNameSelectedStyle);
            iconStyle = m_selectedIconStyle;
        } else if (m_selected) {
            m_selected = false;
            nameStyle = QLatin1String(kNameNormalStyle);
            iconStyle = m_normalIconStyle;
        }
    }
    ui->icon->setStyleSheet(iconStyle);
    ui->itemName->setStyleSheet(nameStyle);
    update();
}
