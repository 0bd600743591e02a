/*
 * Opens a modeless matrix dialog for one register item and keeps it current while the item
 * changes. BindItem creates the dialog, the first successful click prepares and places it, and
 * later clicks just show it again. Item change signals recompute the sums and redraw the table
 * even while the dialog is hidden.
 */
#include "regview/MatrixEditButton.h"

#include "shared/TbxStyleSheets.h"

#include "ui_MatrixEditButton.h"

#include "regview/MatrixEditDlg.h"
#include "regview/TbxRegViewDefs.h"
#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "util/TbxFormFit.h"

#include <QPushButton>
#include <QScreen>

MatrixEditButton::MatrixEditButton(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_MatrixEditButton)
{
    ui->setupUi(this);
    ui->pushButton->setText(MATRIX_EDIT_CAPTION);
    setStyleSheet(TBX_STYLE_NO_BACKGROUND_IMAGE);
}

MatrixEditButton::~MatrixEditButton()
{
    // The dialog leaves the item's bound windows before it is deleted, so the item keeps no
    // pointer to a dead window. The item must therefore still exist here.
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
    // Without a bound item InitDialog returns false and m_prepared stays false, so the next click
    // tries again.
    if (!m_prepared) {
        m_prepared = m_dialog->InitDialog();
        // Opened over the page, sized for its matrix as far as the screen holds it.
        if (m_prepared && screen()) {
            TbxFormFit::PlaceWindow(*m_dialog, window(), screen()->availableGeometry());
            TbxFormFit::KeepFrameOnScreen(*m_dialog);
        }
    }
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
    // ShowMatrix prints the stored sums, so CalcSums has to run first.
    m_dialog->CalcSums();
    m_dialog->ShowMatrix();
}
