#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TbxCalibRaw;

// "Generate RAW data": asks for the source RAW of a shading-corrected copy, the tag of the
// new RAW, an optional file to save it to, and whether the correction uses the mesh
// shading table read from the board. The mesh shading page runs it modally and reads the
// choices once it was accepted.
class TbxCalibRawCopyDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxCalibRawCopyDlg(QWidget *parent = nullptr);
    ~TbxCalibRawCopyDlg() override;

    QString GetTag() const { return m_tag; }
    TbxCalibRaw *GetSourceRaw() const { return m_source; }
    // The chosen file while "Save As:" is checked, else empty.
    QString GetSavePath() const;

private slots:
    void on_chkUseBoardLut_clicked(bool checked);
    void on_btnReadFromBoard_clicked();
    void on_chkSaveAS_clicked(bool checked);
    void on_btnBrowse_clicked();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void BuildForm();
    void Refuse(const QString &text);

    QString m_tag;
    QString m_savePath;
    TbxCalibRaw *m_source = nullptr;

    QCheckBox *m_useBoardLut = nullptr;
    QPushButton *m_readFromBoard = nullptr;
    QRadioButton *m_boardRead = nullptr;
    QComboBox *m_rawSelected = nullptr;
    QLineEdit *m_newTag = nullptr;
    QCheckBox *m_saveAs = nullptr;
    QLineEdit *m_saveFilePath = nullptr;
    QPushButton *m_browse = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
