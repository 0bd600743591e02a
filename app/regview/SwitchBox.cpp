#include "regview/SwitchBox.h"

#include "regview/EditorForm.h"
#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QSpacerItem>

class Ui_SwitchBox
{
public:
    QGridLayout *gridLayout = nullptr;
    QCheckBox *checkBox = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;

    void setupUi(QWidget *top)
    {
        gridLayout = SetUpEditorForm(top, "SwitchBox");
        const QFont font = top->font();
        checkBox = new QCheckBox(top);
        checkBox->setObjectName(QStringLiteral("checkBox"));
        checkBox->setMinimumSize(30, 22);
        checkBox->setMaximumSize(30, 22);
        checkBox->setFont(font);
        gridLayout->addWidget(checkBox, 0, 0);
        horizontalSpacer = new QSpacerItem(273, 19, QSizePolicy::Expanding, QSizePolicy::Minimum);
        gridLayout->addItem(horizontalSpacer, 0, 1);
        top->setWindowTitle(QStringLiteral("Form"));
        checkBox->setToolTip(QStringLiteral("[0,1]"));
        checkBox->setText(QStringLiteral("0"));
    }
};

SwitchBox::SwitchBox(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_SwitchBox)
{
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/null.bmp);"));
    ui->checkBox->setChecked(false);
    SetStateText(false);
}

SwitchBox::~SwitchBox()
{
    delete ui;
}

void SwitchBox::BindItem(TbxRegItem *item)
{
    m_item = item;
    connect(ui->checkBox, SIGNAL(clicked(bool)), this, SLOT(OnBnClicked(bool)));
    if (m_item)
        connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnBindDataValueChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
    OnBindDataValueChanged();
}

void SwitchBox::SetStateText(bool state)
{
    ui->checkBox->setText(state ? QStringLiteral("1") : QStringLiteral("0"));
}

void SwitchBox::SetCtrlFont(const QFont &font)
{
    ui->checkBox->setFont(font);
}

void SwitchBox::OnBnClicked(bool bToggled)
{
    if (!m_item)
        return;
    SetStateText(bToggled);
    TbxValueEditCycle::CommitChange(*m_item, bToggled ? 1.0 : 0.0, 0, false);
}

void SwitchBox::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
}

void SwitchBox::OnBindDataValueChanged()
{
    if (!m_item)
        return;
    const bool state = TbxValueEditCycle::TruncToInt64(m_item->GetValue(0)) != 0;
    ui->checkBox->setChecked(state);
    SetStateText(state);
}
