#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TbxCalibImportDlg;
}

// Confirms a RAW file import: lists the chosen files, asks for their scene and whether
// one colour-checker region serves them all, and fills the RAW manager's import request
// (a scene and a RawID per file). Rejected leaves the manager as it was.
class TbxCalibImportDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxCalibImportDlg(const QStringList &files, QWidget *parent = nullptr);
    ~TbxCalibImportDlg() override;

public slots:
    void OnOK();
    void OnCancel();

private:
    // All black levels 0, the chosen scene not black and no colour-checker RAW listed yet.
    bool NeedsBlackLevelQuestion(int scene) const;

    std::unique_ptr<Ui::TbxCalibImportDlg> m_ui;
};
