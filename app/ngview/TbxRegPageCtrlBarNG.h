#pragma once

#include <QWidget>

class TbxRegItem;
class TbxRegUIModelPageNG;
class Ui_TbxRegPageCtrlBarNG;

// The strip of buttons above a layout-driven page for one data-set model: the ISO value of the
// current data set (or the list of the other model's data sets to copy from), the two save
// slots, and the data-set text import and export. The bar only asks; the view does the work.
class TbxRegPageCtrlBarNG : public QWidget
{
    Q_OBJECT

public:
    // Saved-flag pairs: pair 0 for a single model, pairs 1..16 for data sets 0..15.
    static constexpr int SAVED_PAIRS = 17;

    explicit TbxRegPageCtrlBarNG(QWidget *parent = nullptr);
    ~TbxRegPageCtrlBarNG() override;

    void SetModel(TbxRegUIModelPageNG *model) { m_model = model; }
    TbxRegUIModelPageNG *GetModel() const { return m_model; }
    void InitBar();
    void RefreshBar(TbxRegUIModelPageNG *model);
    void FillIsoList();
    void UpdateLoadButtons(TbxRegUIModelPageNG *model, int index);
    void MarkSetSaved(int slot);

    Ui_TbxRegPageCtrlBarNG *ui = nullptr;

signals:
    void RegNgDataImport(TbxRegUIModelPageNG &model, int index);
    void RegNgDataExport(TbxRegUIModelPageNG &model, int index);
    void RegNgDataSave1(TbxRegUIModelPageNG &model, int index);
    void RegNgDataSave2(TbxRegUIModelPageNG &model, int index);
    void RegNgDataLoad1(TbxRegUIModelPageNG &model, int index);
    void RegNgDataLoad2(TbxRegUIModelPageNG &model, int index);
    void RegNgCopyFromAuto(TbxRegUIModelPageNG &model, int index);
    // The ISO value of a data set was edited: the data sets may need sorting.
    void RegNgIsoEdited(TbxRegUIModelPageNG &model, int index);
    void RegNgSignatureChanged();

public slots:
    void OnClickDataSetImport();
    void OnClickDataSetExport();
    void OnBnClickedButtonAutoImportAll();
    void OnBnClickedButtonAutoExportAll();
    void OnBnClickedButtonRegngcbToset1();
    void OnBnClickedButtonRegngcbToset2();
    void OnBnClickedButtonRegngcbToload1();
    void OnBnClickedButtonRegngcbToload2();
    void OnBnClickedBtnCopyIso();
    void OnCbnSelchangeComboRegngcbSignature(int cur);
    void OnEndEditSignature();
    void OnTbxMsgModifyRec(TbxRegItem &item, const double *value);

private:
    Q_DISABLE_COPY(TbxRegPageCtrlBarNG)

    int PairOf(int dataSet) const;

    TbxRegUIModelPageNG *m_model = nullptr;
    unsigned char m_saved[SAVED_PAIRS][2] = {};
    int m_listIndex = 0;
};
