/*
 * Collects rectangle text from one or more results, shows it and exports it to a file the user
 * picks. SetRoiData has to come before an export, since it supplies the text as well as the image
 * size and adjust mode that go into the proposed name. The export slot runs the file dialog and
 * leaves the writing and its warnings to SaveRoiText.
 */
#include "dialogs/TbxCalibROIShowDlg.h"

#include "ui_TbxCalibROIShowDlg.h"

#include "dialogs/TbxCalibRoiText.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"

#include <QDateTime>

TbxCalibROIShowDlg::TbxCalibROIShowDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TbxCalibROIShowDlg>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

TbxCalibROIShowDlg::~TbxCalibROIShowDlg() = default;

void TbxCalibROIShowDlg::SetRoiData(const XRITE::XRITE_RESULT_S &result, int imageWidth, int imageHeight)
{
    // The mode and size are overwritten by each call while the text grows, so the proposed name
    // follows the last result.
    m_adjustMode = result.adjustMode;
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    m_text += TbxCalibRoiText::Format(result);
    m_ui->textEditROI->setPlainText(m_text);
}

QString TbxCalibROIShowDlg::ProposedFileName(const QDateTime &time) const
{
    // TbxCalibXriteSelDlg's import checks a file's name for the leading size and for the word FINE
    // or COARSE, so this pattern must stay in step with it. A 1920x1080 image with a nonzero
    // adjust mode starts with "1920x1080_FINE_ROI_".
    return QStringLiteral("%1x%2_%3_ROI_%4.txt")
        .arg(m_imageWidth)
        .arg(m_imageHeight)
        .arg(m_adjustMode != 0 ? QStringLiteral("FINE") : QStringLiteral("COARSE"),
             time.toString(QStringLiteral("yyyyMMddhhmmss")));
}

void TbxCalibROIShowDlg::OnBnClickedButtonExportData()
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::SaveFileName;
    request.acceptMode = QFileDialog::AcceptSave;
    request.title = QStringLiteral("Save");
    request.startPath = ProposedFileName(QDateTime::currentDateTime());
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // Cancelling, or an answer without a path, ends the export without a message.
    if (!answer.accepted || answer.selected.isEmpty() || answer.selected.first().isEmpty())
        return;
    if (SaveRoiText(answer.selected.first()))
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Successfully save roi data."));
}

bool TbxCalibROIShowDlg::SaveRoiText(const QString &path)
{
    TbxAtomicWriter writer(path);
    if (!writer.Open()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Failed to open the target file for writing."));
        return false;
    }
    if (m_text.isEmpty()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("ROI data is null."));
        return false;
    }
    QString error;
    // The text reaches the writer only here, so the returns above leave without handing over any
    // data.
    if (!writer.Commit(m_text.toLatin1(), &error)) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               QStringLiteral("Failed to write the ROI data to the target file: %1").arg(error));
        return false;
    }
    return true;
}
