/*
 * Dialog that collects the source RAW, the tag and an optional file path for a RAW to be
 * generated. The constructor builds the widgets, fills the combo box from the RAW list and then
 * connects the slots by object name. OK checks the input and closes the dialog only when every
 * check passes, after which the caller reads the choices. The board table setting takes another
 * path: it goes to the shared mesh shading manager at the moment of the click, apart from OK and
 * Cancel.
 */
#include "shading/TbxCalibRawCopyDlg.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"
#include "shading/ShadingUnitData.h"
#include "shading/TbxMLSCCalibManager.h"

#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

namespace {

const QString kWarning = QStringLiteral("Warning");

// The name given here must match the middle part of an on_name_signal slot for the automatic
// connection to find the widget. The size is fixed only when a width is given; the other widgets
// get their limits from the caller.
template <typename W>
W *Named(W *widget, const char *name, int width = 0, int height = 0)
{
    ShadingPages::Named(widget, name);
    if (width > 0)
        widget->setFixedSize(width, height);
    return widget;
}

} // namespace

TbxCalibRawCopyDlg::TbxCalibRawCopyDlg(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    // A null RAW still gets a blank entry, so the combo box index stays equal to the index in
    // m_raws, which on_buttonBox_accepted relies on.
    for (const TbxCalibRaw *raw : TbxCalibManager::GetInstance()->m_raws)
        m_rawSelected->addItem(raw ? raw->GetName() : QString());
    m_rawSelected->setCurrentIndex(m_rawSelected->count() > 0 ? 0 : -1);
    m_browse->setEnabled(m_saveAs->isChecked());
    // Must run after BuildForm, as it searches the existing children: on_btnBrowse_clicked is
    // connected to the child named "btnBrowse".
    QMetaObject::connectSlotsByName(this);
}

TbxCalibRawCopyDlg::~TbxCalibRawCopyDlg() = default;

void TbxCalibRawCopyDlg::BuildForm()
{
    setObjectName(QStringLiteral("TbxCalibRawCopyDlg"));
    setWindowTitle(QStringLiteral("Generate RAW data"));
    resize(476, 166);
    setMinimumSize(476, 159);
    setMaximumSize(476, 166);
    auto *grid = new QGridLayout(this);
    m_useBoardLut = Named(new QCheckBox(QStringLiteral("Use Board Lut"), this), "chkUseBoardLut", 101, 16);
    m_readFromBoard = Named(new QPushButton(QStringLiteral("ReadParamFromBoard"), this), "btnReadFromBoard", 116, 23);
    m_boardRead = Named(new QRadioButton(QStringLiteral("BoardParamRead"), this), "rbBoardRead", 107, 16);
    m_boardRead->setCheckable(true);
    // Works as an indicator only. The user cannot click it; on_btnReadFromBoard_clicked sets it,
    // and on_chkUseBoardLut_clicked reads it to see whether a board table is there.
    m_boardRead->setEnabled(false);
    grid->addWidget(m_useBoardLut, 0, 0, 1, 2);
    grid->addWidget(m_readFromBoard, 0, 2);
    grid->addWidget(m_boardRead, 0, 3);
    grid->addItem(new QSpacerItem(81, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    grid->addWidget(Named(new QLabel(QStringLiteral("Select a source RAW:"), this), "label", 121, 16), 1, 0, 1, 2);
    m_rawSelected = Named(new QComboBox(this), "cbRawSelected");
    m_rawSelected->setMinimumSize(311, 22);
    m_rawSelected->setMaximumSize(340, 22);
    grid->addWidget(m_rawSelected, 1, 2, 1, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("Tag of the new RAW:"), this), "label_2", 121, 16), 2, 0, 1, 2);
    m_newTag = Named(new QLineEdit(this), "edNewTag");
    m_newTag->setMinimumSize(311, 20);
    m_newTag->setMaximumSize(340, 20);
    grid->addWidget(m_newTag, 2, 2, 1, 3);
    m_saveAs = Named(new QCheckBox(QStringLiteral("Save As:"), this), "chkSaveAS", 71, 16);
    m_saveFilePath = Named(new QLineEdit(this), "edSaveFilePath", 291, 20);
    // Display only; the path handed to the caller is m_savePath.
    m_saveFilePath->setEnabled(false);
    m_browse = Named(new QPushButton(QStringLiteral("Browse"), this), "btnBrowse", 75, 23);
    grid->addWidget(m_saveAs, 3, 0);
    grid->addWidget(m_saveFilePath, 3, 1, 1, 3);
    grid->addWidget(m_browse, 3, 4);
    auto *row = new QHBoxLayout();
    row->addItem(new QSpacerItem(130, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonBox = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this),
                        "buttonBox");
    m_buttonBox->setMaximumSize(156, 23);
    row->addWidget(m_buttonBox);
    grid->addLayout(row, 4, 0, 1, 5);
}

QString TbxCalibRawCopyDlg::GetSavePath() const
{
    // A path picked earlier is remembered but not handed out while "Save As" is unticked.
    return m_saveAs->isChecked() ? m_savePath : QString();
}

void TbxCalibRawCopyDlg::on_chkUseBoardLut_clicked(bool checked)
{
    TbxMLSCCalibManager *manager = TbxMLSCCalibManager::GetInstance();
    if (!checked) {
        manager->SetUseBoardLut(false);
        return;
    }
    if (!m_boardRead->isChecked()) {
        // The click has already ticked the box, so it is taken back. setChecked does not emit
        // clicked, so this slot is not entered again.
        m_useBoardLut->setChecked(false);
        TbxMessageBox::Warning(kWarning, QStringLiteral("The Data are not ready, that is reading from board"));
        return;
    }
    manager->SetUseBoardLut(true);
}

void TbxCalibRawCopyDlg::on_btnReadFromBoard_clicked()
{
    // Cleared before the attempt, so a failed read does not leave the mark of an earlier success.
    m_boardRead->setChecked(false);
    TbxMLSCCalibManager *manager = TbxMLSCCalibManager::GetInstance();
    if (!manager->ReadBoardLut()) {
        TbxMessageBox::Warning(kWarning, manager->GetLastError());
        return;
    }
    m_boardRead->setChecked(true);
}

void TbxCalibRawCopyDlg::on_chkSaveAS_clicked(bool checked)
{
    m_browse->setEnabled(checked);
}

void TbxCalibRawCopyDlg::on_btnBrowse_clicked()
{
    // Proposes a file name made from the tag: "dark" becomes "dark.raw".
    m_savePath = m_newTag->text() + ShadingUnitData::RawCopyFileSuffix;
    QFileDialogEx::CallSave(ShadingUnitData::RawCopyFileSuffix, ShadingUnitData::RawCopyFileFilter, m_savePath);
    if (!m_savePath.isEmpty())
        m_saveFilePath->setText(m_savePath);
}

void TbxCalibRawCopyDlg::Refuse(const QString &text)
{
    TbxMessageBox::Warning(kWarning, text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxCalibRawCopyDlg::on_buttonBox_accepted()
{
    const QList<TbxCalibRaw *> &raws = TbxCalibManager::GetInstance()->m_raws;
    const int index = m_rawSelected->currentIndex();
    // Also catches the blank entries that stand for null RAWs, and index -1 when the list is
    // empty.
    if (index < 0 || index >= raws.size() || !raws.at(index)) {
        Refuse(QStringLiteral("No RAW data selected."));
        return;
    }
    // Source and tag are stored before the remaining checks, so they count only once the dialog
    // has been accepted.
    m_source = raws.at(index);
    m_tag = m_newTag->text();
    if (m_tag.isEmpty()) {
        Refuse(QStringLiteral("The tag for the new RAW data cannot be empty."));
        return;
    }
    for (const TbxCalibRaw *raw : raws) {
        // The comparison is exact and case-sensitive: with "D50" in the list, "d50" is still
        // allowed.
        if (raw && raw->GetName() == m_tag) {
            Refuse(QStringLiteral("The RAW data with specified tag exists in the list. Please change the tag."));
            return;
        }
    }
    if (m_saveAs->isChecked() && m_savePath.isEmpty()) {
        Refuse(QStringLiteral("The saved file name cannot be empty."));
        return;
    }
    accept();
}

void TbxCalibRawCopyDlg::on_buttonBox_rejected()
{
    reject();
}
