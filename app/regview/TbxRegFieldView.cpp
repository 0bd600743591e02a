/*
 * Builds one row for a register item and picks the editor from the item's shape, type and range.
 * SetRegItem() must come first, then InitField(), which styles the icon, creates and binds the
 * editor, fills in the name and registers the editor with the item. The editor isn't kept in a
 * field: it lives in cell (0, 0) of the areaCtrl grid, where GetEditor() finds it. The destructor
 * uses that lookup to undo the registration before the form goes away.
 */
#include "regview/TbxRegFieldView.h"

#include "ui_TbxRegFieldView.h"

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
    // A structure member carries its type in its definition, so it is checked there as well; for
    // an item with any other kind of definition the cast gives null and the answer is false.
    const auto *member = dynamic_cast<const TbxXmlStructMemberDef *>(item.GetXmlDef());
    return member && member->GetType() == TBX_TYPE_NONE;
}

} // namespace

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
            // The item isn't owned and can outlive the row, so it must drop its references to the
            // editor while that widget still exists.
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
    // InitField() calls this only after its null check; the item is dereferenced here without
    // another one.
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
    // The order of the tests decides the editor. A nine-element item with range 0 to 1 becomes a
    // matrix, not a switch, and an item with enumeration values and that same range becomes a
    // list. Putting the range test earlier would take items away from the editors above it.
    if (m_item->GetElementCount() > 1) {
        auto *matrix = new MatrixEditButton(nullptr);
        // Editors are created without a parent; adding them to the grid gives them the row as
        // parent, which then deletes them. The cell must be (0, 0), or GetEditor() misses them.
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
        // An enumeration without values leaves nothing to choose from; the null makes InitField()
        // return -1.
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
    // A maximum width of 0 takes these widgets off the screen while they remain in the form, so
    // itemNameT can still be given its text below.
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
    // setText() leaves the cursor at the end, which would show the tail of a name too long for the
    // 190 pixels.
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
            // Only a row that was selected before is set back to normal; one never selected keeps
            // the name style it got from the form.
            m_selected = false;
            nameStyle = QLatin1String(kNameNormalStyle);
            iconStyle = m_normalIconStyle;
        }
    }
    ui->icon->setStyleSheet(iconStyle);
    ui->itemName->setStyleSheet(nameStyle);
    update();
}
