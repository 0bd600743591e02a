/*
 * Runs a modal choice between two text kinds and hands the number back, or takes it from an
 * installed responder without creating a dialog. The dialog object keeps the answer after it
 * closes, and Ask reads it from there.
 */
#include "ngview/TbxNgTextKindDlg.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Built on the first call and shared by Ask and SetResponder. It starts empty, which makes Ask
// show the dialog.
TbxNgTextKindDlg::Responder &CurrentResponder()
{
    static TbxNgTextKindDlg::Responder responder;
    return responder;
}

} // namespace

TbxNgTextKindDlg::TbxNgTextKindDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TbxNgTextKindDlg"));
    setWindowTitle(QStringLiteral("Text Type"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_debug = new QRadioButton(QStringLiteral("3DNRX_DEBUG_TYPE"), this);
    m_debug->setObjectName(QStringLiteral("rbDebug"));
    m_struct = new QRadioButton(QStringLiteral("3DNRX_STRUCT_TYPE"), this);
    m_struct->setObjectName(QStringLiteral("rbStruct"));
    m_debug->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_debug);
    layout->addWidget(m_struct);
    layout->addWidget(buttons);
    connect(buttons, SIGNAL(accepted()), this, SLOT(OnAccepted()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
}

TbxNgTextKindDlg::~TbxNgTextKindDlg() = default;

void TbxNgTextKindDlg::OnAccepted()
{
    // Stored before accept() ends the modal loop, because Ask reads it once exec() has returned.
    m_type = m_debug->isChecked() ? 1 : 2;
    accept();
}

bool TbxNgTextKindDlg::Ask(int &kind)
{
    if (CurrentResponder()) {
        // kind is overwritten even if the answer counts as cancelled: a responder that returns 0
        // leaves 0 in kind.
        kind = CurrentResponder()();
        return kind == 1 || kind == 2;
    }
    TbxNgTextKindDlg dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    kind = dialog.GetType();
    return true;
}

void TbxNgTextKindDlg::SetResponder(Responder responder)
{
    CurrentResponder() = std::move(responder);
}
