/*
 * Shows a small modal dialog of exclusive choices and turns the checked one into saveType. The
 * constructor builds the controls; InitDialog then labels, hides and preselects them from
 * floatEnabled and is3DNRXMode, so those flags must be set between the two. Run shows the dialog,
 * and OnBlinckOk stores the choice before accepting, while cancelling leaves saveType alone.
 */
#include "curves/TextTypeDlg.h"

#include "util/TbxDialogSeam.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QRadioButton *NewChoice(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TextTypeDlg::TextTypeDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TextTypeDlg"));
    setFixedSize(260, 190);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    setFont(font);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_label = new QLabel(QStringLiteral("Please select the save type:"), this);
    m_label->setObjectName(QStringLiteral("label"));
    // The three choices share one parent, so they exclude each other.
    m_float = NewChoice("rbFloat", QStringLiteral("Float Number"), this);
    m_decOrDebug = NewChoice("rbDecOrDebug", QStringLiteral("Integer(DEC)"), this);
    m_hexOrStruct = NewChoice("rbHexOrStruct", QStringLiteral("Integer(HEX)"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_float);
    layout->addWidget(m_decOrDebug);
    layout->addWidget(m_hexOrStruct);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
}

TextTypeDlg::~TextTypeDlg() = default;

void TextTypeDlg::InitDialog()
{
    // This mode wins over floatEnabled: the float choice is hidden whatever that flag says.
    if (is3DNRXMode) {
        m_float->hide();
        m_decOrDebug->setText(QStringLiteral("3DNRX_DEBUG_TYPE"));
        m_decOrDebug->setChecked(true);
        m_hexOrStruct->setText(QStringLiteral("3DNRX_STRUCT_TYPE"));
    } else if (!floatEnabled) {
        m_float->hide();
        m_decOrDebug->setChecked(true);
    } else {
        m_float->setChecked(true);
    }
    // Each call adds connections, so after a second InitDialog one click would run a slot twice.
    // The slots are looked up by name at run time, so renaming one still compiles but breaks its
    // button.
    connect(m_ok, SIGNAL(released()), this, SLOT(OnBlinckOk()));
    connect(m_cancel, SIGNAL(released()), this, SLOT(OnBlinckCancel()));
}

int TextTypeDlg::AskSaveType()
{
    TextTypeDlg dialog;
    dialog.InitDialog();
    if (!dialog.Run())
        return SAVE_NONE;
    // Were the dialog accepted without OnBlinckOk, saveType would still be -1; the clamp makes
    // that Float, so SAVE_NONE always means not accepted.
    return std::clamp(dialog.saveType, int(SAVE_FLOAT), int(SAVE_HEX));
}

bool TextTypeDlg::Run()
{
    return TbxDialogSeam::RunModal(*this, parentWidget());
}

void TextTypeDlg::OnBlinckOk()
{
    // A hidden float button is not checked, since InitDialog checks another one whenever it hides
    // it.
    if (m_float->isChecked())
        saveType = SAVE_FLOAT;
    else if (m_decOrDebug->isChecked())
        saveType = SAVE_DEC;
    else
        saveType = SAVE_HEX;
    accept();
}

void TextTypeDlg::OnBlinckCancel()
{
    reject();
}
