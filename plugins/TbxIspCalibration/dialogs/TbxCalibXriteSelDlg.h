#pragma once

#include "widgets/XriteDefs.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QTextStream;
class TbxCalibRaw;
class XriteViewer;
struct CALIB_ROI_S;

namespace Ui {
class TbxCalibXriteSelDlg;
}

// Marks the colour-checker patches of one RAW on the RAW manager's shared preview and
// stores them in the RAW's region record on OK; patch sizes by slider (thousandths of the
// image size), coarse or fine adjustment, ROI text import and export.
class TbxCalibXriteSelDlg : public QDialog
{
    Q_OBJECT

public:
    TbxCalibXriteSelDlg(TbxCalibRaw *raw, QWidget *parent = nullptr);
    // Drops the image wrapper; the preview buffer stays the RAW manager's.
    ~TbxCalibXriteSelDlg() override;

    // Shows the RAW manager's preview buffer (not copied: it must stay untouched while
    // the dialog lives).
    bool SetPreviewImage();
    XriteViewer *Viewer() const;

public slots:
    void OnExportROI();
    void OnToggleCoarse(bool state);
    void OnOK();
    void OnCancel();
    void OnImportROI();
    void OnXHScroll(int value);
    void OnYHScroll(int value);

private:
    void InitFromRoi(const CALIB_ROI_S &roi);
    // Applies the rectangles of a ROI text; refusals leave the viewer as it was.
    void ParseRoiLines(QTextStream &stream, const QString &path);
    // The adjust mode a ROI file name names: 0 COARSE, 1 FINE, -1 neither.
    static int FileAdjustMode(const QString &fileName);

    std::unique_ptr<Ui::TbxCalibXriteSelDlg> m_ui;
    TbxCalibRaw *m_raw;
    QImage m_image;
};
