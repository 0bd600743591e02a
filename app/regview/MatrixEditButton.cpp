#include "regview/MatrixEditButton.h"

#include "regview/MatrixEditDlg.h"
#include "regview/TbxRegViewDefs.h"
#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"

#include <QFont>
#include <QGridLayout>
#include <QPushButton>

class Ui_MatrixEditButton
{
public:
    QGridLayout *gridLayout = nullptr;
    QPushButton *pushButton = nullptr;

    void setupUi(QWidget *top)
    {
        if (top->objectName().isEmpty())
            top->setObjectName(QStringLiteral("MatrixEditButton"));
        top->resize(255, 30);
        top->setMinimumSize(80, 28);
        top->setMaximumSize(320, 30);
        gridLayout = new QGridLayout(top);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setContentsMargins(4, 3, 4, 3);
        pushButton = new QPushButton(top);
        pushButton->setObjectName(QStringLiteral("pushButton"));
        pushButton->setMinimumSize(50, 22);
        pushButton->setMaximumSize(312, 22);
        QFont font;
        font.setFamily(QStringLiteral("Arial"));
        pushButton->setFont(font);
        pushButton->setStyleSheet(QString());
        pushButton->setAutoDefault(false);
        gridLayout->addWidget(pushButton, 0, 0);
        top->setWindowTitle(QStringLiteral("Form"));
        pushButton->setText(MATRIX_EDIT_CAPTION);
    }
};

MatrixEditButton::MatrixEditButton(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_MatrixEditButton)
{
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/null.bmp);"));
}

MatrixEditButton::~MatrixEditButton()
{
    if (m_dialog) {
        if (m_item)
            m_item->UnbindWindow(*m_dialog);
        delete m_dialog;
    }
    delete ui;
}

void MatrixEditButton::BindItem(TbxRegItem *item)
{
    m_item = item;
    connect(ui->pushButton, SIGNAL(released()), this, SLOT(OnBnClicked()));
    if (m_item)
        connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnBindDataValueChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
    if (!m_dialog)
        m_dialog = new MatrixEditDlg(this);
    m_dialog->BindItem(m_item);
    m_dialog->setModal(false);
    const bool writable = m_item && (m_item->GetAccessFlag() & TbxComm::ACCESS_WRITE);
    ui->pushButton->setText(writable ? MATRIX_EDIT_CAPTION : MATRIX_VIEW_CAPTION);
}

void MatrixEditButton::UpdateDialog()
{
    OnBindDataValueChanged();
}

void MatrixEditButton::OnBnClicked()
{
    if (!m_dialog)
        return;
    if (!m_prepared)
        m_prepared = m_dialog->InitDialog();
    m_dialog->show();
}

void MatrixEditButton::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    TbxValueEditCycle::ApplyRecord(m_item, item, value);
}

void MatrixEditButton::OnBindDataValueChanged()
{
    if (!m_dialog)
        return;
    m_dialog->CalcSums();
    m_dialog->ShowMatrix();
}
