/*
 * Turns button clicks and ISO edits into signals that carry the model and a data-set index, and
 * itself remembers which save slots were filled. RefreshBar switches between two layouts: an ISO
 * field when the current data set has an ISO text, otherwise a list of the other model's ISO
 * values to copy from. The bar needs its model before InitBar and keeps the list position across
 * refills. An ISO edit is the one change it writes to the model itself.
 */
#include "ngview/TbxRegPageCtrlBarNG.h"

#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "regview/TbxRWPanelHost.h"
#include "regview/TbxValueEditCycle.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include "ui_TbxRegPageCtrlBarNG.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

TbxRegPageCtrlBarNG::TbxRegPageCtrlBarNG(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegPageCtrlBarNG)
{
    ui->setupUi(this);
    setParent(parent);
}

TbxRegPageCtrlBarNG::~TbxRegPageCtrlBarNG()
{
    delete ui;
}

void TbxRegPageCtrlBarNG::InitBar()
{
    if (m_model && m_model->maxDataSet == 1) {
        ui->btnExportAll->hide();
        ui->btnImportAll->hide();
    }
    // These are plain connections, so InitBar must run once per bar: a second call would make
    // every click emit its signal twice.
    connect(ui->btnImportAll, SIGNAL(released()), this, SLOT(OnBnClickedButtonAutoImportAll()));
    connect(ui->btnExportAll, SIGNAL(released()), this, SLOT(OnBnClickedButtonAutoExportAll()));
    connect(ui->btnImport, SIGNAL(released()), this, SLOT(OnClickDataSetImport()));
    connect(ui->btnExport, SIGNAL(released()), this, SLOT(OnClickDataSetExport()));
    connect(ui->btnCopy, SIGNAL(released()), this, SLOT(OnBnClickedBtnCopyIso()));
    connect(ui->btnTo1, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegngcbToset1()));
    connect(ui->btnTo2, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegngcbToset2()));
    connect(ui->btnLoad1, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegngcbToload1()));
    connect(ui->btnLoad2, SIGNAL(released()), this, SLOT(OnBnClickedButtonRegngcbToload2()));
    connect(ui->comIso, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboRegngcbSignature(int)));
    connect(ui->editIso, SIGNAL(editingFinished()), this, SLOT(OnEndEditSignature()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnTbxMsgModifyRec(TbxRegItem &, const double *)));
}

void TbxRegPageCtrlBarNG::RefreshBar(TbxRegUIModelPageNG *model)
{
    m_model = model;
    if (!model)
        return;
    const bool single = model->maxDataSet == 1;
    ui->btnExportAll->setVisible(!single);
    ui->btnImportAll->setVisible(!single);
    // An empty text means that this data set has no ISO value of its own, and the bar offers the
    // other model's list instead.
    const QString iso = model->GetIsoText(model->curDataSet);
    if (!iso.isEmpty()) {
        ui->btnCopy->hide();
        ui->comIso->hide();
        ui->editIso->show();
        ui->label->setText(QStringLiteral("ISO"));
        ui->label->show();
        // Setting the text from code does not emit editingFinished, so a refresh is not taken for
        // an edit.
        ui->editIso->setText(iso);
        return;
    }
    FillIsoList();
    ui->label->hide();
    ui->editIso->hide();
    if (ui->comIso->count() > 0) {
        ui->label->setText(QStringLiteral("ISO"));
        ui->label->show();
        ui->comIso->show();
        ui->btnCopy->show();
    } else {
        ui->label->hide();
        ui->comIso->hide();
        ui->btnCopy->hide();
    }
}

void TbxRegPageCtrlBarNG::FillIsoList()
{
    // Clearing and filling the box changes its current index. With the slot still connected, that
    // would overwrite m_listIndex and lose the user's selection.
    disconnect(ui->comIso, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboRegngcbSignature(int)));
    ui->comIso->clear();
    const TbxRegUIModelPageNG *other = m_model && m_model->layout ? m_model->layout->GetOtherModel(m_model) : nullptr;
    if (other) {
        for (int i = 0; i < other->GetDataSetCount(); ++i)
            ui->comIso->addItem(other->GetIsoText(i));
    }
    if (ui->comIso->count() > 0) {
        // The position is kept while it still exists: index 5 stays in a list of 8 entries but
        // falls back to 0 in a list of 3.
        if (m_listIndex >= ui->comIso->count())
            m_listIndex = 0;
        ui->comIso->setCurrentIndex(m_listIndex);
    } else {
        m_listIndex = 0;
    }
    connect(ui->comIso, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboRegngcbSignature(int)));
}

// Clamps the index so that it stays inside m_saved: data set 0 gives pair 1, 15 gives 16, 20 also
// gives 16 and -1 gives 1. A model with a single data set uses pair 0 whatever the index.
int TbxRegPageCtrlBarNG::PairOf(int dataSet) const
{
    if (m_model && m_model->maxDataSet == 1)
        return 0;
    return 1 + std::max(0, std::min(dataSet, SAVED_PAIRS - 2));
}

void TbxRegPageCtrlBarNG::UpdateLoadButtons(TbxRegUIModelPageNG *model, int index)
{
    // The bar switches to this model first, because PairOf reads its data-set count.
    m_model = model;
    const int pair = PairOf(index);
    ui->btnLoad1->setEnabled(m_saved[pair][0] != 0);
    ui->btnLoad2->setEnabled(m_saved[pair][1] != 0);
}

void TbxRegPageCtrlBarNG::MarkSetSaved(int slot)
{
    if (slot < 0 || slot > 1)
        return;
    // Without a model, data set 0 is assumed, which marks pair 1.
    m_saved[PairOf(m_model ? m_model->curDataSet : 0)][slot] = 1;
}

void TbxRegPageCtrlBarNG::OnClickDataSetImport()
{
    if (m_model)
        emit RegNgDataImport(*m_model, m_model->curDataSet);
}

void TbxRegPageCtrlBarNG::OnClickDataSetExport()
{
    if (m_model)
        emit RegNgDataExport(*m_model, m_model->curDataSet);
}

void TbxRegPageCtrlBarNG::OnBnClickedButtonAutoImportAll()
{
    // An index of -1 stands for all data sets; the single import and export pass the current
    // index.
    if (m_model)
        emit RegNgDataImport(*m_model, -1);
}

void TbxRegPageCtrlBarNG::OnBnClickedButtonAutoExportAll()
{
    if (m_model)
        emit RegNgDataExport(*m_model, -1);
}

void TbxRegPageCtrlBarNG::OnBnClickedButtonRegngcbToset1()
{
    // The flag is set before the signal goes out, so a receiver that calls UpdateLoadButtons finds
    // the slot already filled.
    MarkSetSaved(0);
    ui->btnLoad1->setEnabled(true);
    if (m_model)
        emit RegNgDataSave1(*m_model, m_model->curDataSet);
}

void TbxRegPageCtrlBarNG::OnBnClickedButtonRegngcbToset2()
{
    MarkSetSaved(1);
    ui->btnLoad2->setEnabled(true);
    if (m_model)
        emit RegNgDataSave2(*m_model, m_model->curDataSet);
}

void TbxRegPageCtrlBarNG::OnBnClickedButtonRegngcbToload1()
{
    if (m_model)
        emit RegNgDataLoad1(*m_model, m_model->curDataSet);
}

void TbxRegPageCtrlBarNG::OnBnClickedButtonRegngcbToload2()
{
    if (m_model)
        emit RegNgDataLoad2(*m_model, m_model->curDataSet);
}

void TbxRegPageCtrlBarNG::OnBnClickedBtnCopyIso()
{
    // The index counts in the list filled from the other model, while the model passed along is
    // the bar's own, the target of the copy. It is -1 while the list is empty.
    if (m_model)
        emit RegNgCopyFromAuto(*m_model, ui->comIso->currentIndex());
}

void TbxRegPageCtrlBarNG::OnCbnSelchangeComboRegngcbSignature(int cur)
{
    m_listIndex = cur;
}

void TbxRegPageCtrlBarNG::OnEndEditSignature()
{
    if (!m_model)
        return;
    double value = 0.0;
    QString error;
    if (!TbxFiniteNumber::ReadDoubleIn(ui->editIso->text(), -DBL_MAX, DBL_MAX, {QStringLiteral("ISO")}, value, error)) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), error);
        // Puts the stored ISO value back in place of the refused text.
        RefreshBar(m_model);
        return;
    }
    // Kept in a local so that the write and the signal name the same data set, even if the current
    // one changes in between.
    const int dataSet = m_model->curDataSet;
    // Leaving the field without a change is no edit.
    if (value == m_model->GetIso(dataSet))
        return;
    // The write comes before the refresh and the signals, so receivers already find the new value
    // in the model.
    m_model->SetIso(value, dataSet, TbxRWPanelHost::IsAutoWrite(), this);
    RefreshBar(m_model);
    emit RegNgIsoEdited(*m_model, dataSet);
    emit RegNgSignatureChanged();
}

void TbxRegPageCtrlBarNG::OnTbxMsgModifyRec(TbxRegItem &item, const double *value)
{
    // Every step is applied, whatever item it concerns.
    TbxValueEditCycle::ApplyRecord(&item, item, value);
    // The step may concern an ISO value of this model or one in the list, so the bar is rebuilt
    // for every step. RefreshBar copes with a missing model.
    RefreshBar(m_model);
    emit RegNgSignatureChanged();
}
