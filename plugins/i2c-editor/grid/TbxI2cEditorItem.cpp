/*
 * Keeps one register's value, its text and its two board requests together. SetDataBytes fixes the
 * mask and the digit count, and SetValue is the single place that stores a value, clamping it and
 * rewriting the field, so number and text agree. The mask starts at 0, hence SetDataBytes has to
 * run before a value other than 0 can be stored.
 */
#include "grid/TbxI2cEditorItem.h"

#include "TbxHexText.h"

#include "comm/CommRequest.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QVBoxLayout>

namespace TbxI2c {

namespace {

QLineEdit *FixedHeight(QLineEdit *edit)
{
    edit->setFixedHeight(25);
    return edit;
}

} // namespace

TbxI2cEditorItem::TbxI2cEditorItem(QWidget *parent)
    : QWidget(parent)
    , m_owner(parent)
{
    setObjectName(QStringLiteral("TbxI2cEditorItem"));
    setWindowTitle(QStringLiteral("Form"));
    resize(149, 71);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("labAddress"));
    m_label->setFixedHeight(25);
    m_field = FixedHeight(new QLineEdit(this));
    m_field->setObjectName(QStringLiteral("edVaule"));
    column->addWidget(m_label);
    column->addWidget(m_field);
    grid->addLayout(column, 0, 0);
    // Connects on_edVaule_editingFinished through the object name "edVaule", so the two spellings
    // must stay equal and the name must be set before this call.
    QMetaObject::connectSlotsByName(this);

    SetValue(0);
    m_read.reset(new CommRequest(CommRequest::TYPE_READ, m_owner, false, true));
    m_read->SetCmdCode(READ_COMMAND);
    m_write.reset(new CommRequest(CommRequest::TYPE_WRITE, m_owner, false, true));
    m_write->SetCmdCode(WRITE_COMMAND);
    resize(m_label->width(), m_label->height() + m_field->height());
    setStyleSheet(QStringLiteral("border:1px solid black"));
}

TbxI2cEditorItem::~TbxI2cEditorItem() = default;

void TbxI2cEditorItem::SetDataBytes(int n)
{
    m_dataBytes = n;
    // Two bytes give (1 << 16) - 1 = 0xFFFF. Four bytes are handled apart because shifting a
    // 32-bit number by 32 is undefined.
    m_mask = n >= 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
}

void TbxI2cEditorItem::SetAddress(int addressBytes, quint32 address)
{
    m_addressBytes = addressBytes;
    m_address = address;
    m_label->setText(TbxBusEdit::HexCellText(address, 2 * addressBytes));
}

void TbxI2cEditorItem::SetValue(quint32 value)
{
    // Clamps instead of cutting off high bytes: 0x12345678 in a two-byte cell becomes 0xFFFF, not
    // 0x5678.
    m_value = value < m_mask ? value : m_mask;
    m_field->setText(TbxBusEdit::HexCellText(m_value, 2 * m_dataBytes));
}

bool TbxI2cEditorItem::IsBusy() const
{
    return m_read->GetState() != CommRequest::STATE_IDLE || m_write->GetState() != CommRequest::STATE_IDLE;
}

void TbxI2cEditorItem::on_edVaule_editingFinished()
{
    const QString text = m_field->text();
    // Without the prefix the text is read as decimal, so "255" is accepted and "ff" is refused.
    const bool hexadecimal = text.contains(QLatin1String("0x"), Qt::CaseInsensitive);
    qint64 value = 0;
    QString error;
    const TbxFiniteNumber::Field field(QStringLiteral("Value at %1").arg(m_label->text()));
    if (TbxFiniteNumber::ReadWholeIn(text, 0, m_mask, field, value, error,
                                     hexadecimal ? TbxFiniteNumber::HEXADECIMAL : TbxFiniteNumber::DECIMAL)) {
        SetValue(quint32(value));
        return;
    }
    // The field shows the kept value again before the message takes the focus from it.
    SetValue(m_value);
    TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Invalid input: %1").arg(error), QMessageBox::Ok,
                         QMessageBox::NoButton, m_owner);
}

} // namespace TbxI2c
