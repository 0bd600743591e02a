#pragma once

#include "widgets/XriteDefs.h"

#include <QDialog>
#include <QString>

#include <memory>

class QDateTime;

namespace Ui {
class TbxCalibROIShowDlg;
}

// Shows the patch rectangles of a colour-checker chart as text, one line a patch, and
// saves the text to a file named after the image size and the adjust mode.
class TbxCalibROIShowDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxCalibROIShowDlg(QWidget *parent = nullptr);
    ~TbxCalibROIShowDlg() override;

    // Appends the result's rectangles (24 or 140 by its chart mode) to the text.
    void SetRoiData(const XRITE::XRITE_RESULT_S &result, int imageWidth, int imageHeight);
    // "<width>x<height>_<COARSE|FINE>_ROI_<yyyyMMddhhmmss>.txt" at the given time.
    QString ProposedFileName(const QDateTime &time) const;
    const QString &Text() const { return m_text; }

    // Writes the text (Latin-1) in place of the file; false after a warning when the file
    // cannot be written or there is no text (the file is then left as it was).
    bool SaveRoiText(const QString &path);

public slots:
    void OnBnClickedButtonExportData();

private:
    std::unique_ptr<Ui::TbxCalibROIShowDlg> m_ui;
    QString m_text;
    qint32 m_adjustMode = 0;
    qint32 m_imageWidth = -1;
    qint32 m_imageHeight = -1;
};
