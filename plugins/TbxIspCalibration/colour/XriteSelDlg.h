#pragma once

#include "widgets/XriteDefs.h"

#include <QDialog>
#include <QRect>

#include <memory>

class QImage;
class XriteViewer;

namespace Ui {
class XriteSelDlg;
}

// Places the 24 patch regions of a colour checker on a caller-owned still image (which must
// outlive the dialog) and hands them back, after OK, as rectangles in image pixels: left,
// top, right, bottom, right and bottom exclusive.
class XriteSelDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int PatchCount = 24;

    explicit XriteSelDlg(const QImage *image, QWidget *parent = nullptr);
    ~XriteSelDlg() override;

    // (0, 0, -1, -1) before an accepted run and for an index outside 0..23.
    QRect GetPatchRect(int index) const;
    // The viewer's region record; valid while the dialog exists.
    const XRITE::XriteRoiS *GetRoi() const;
    void SetRoi(const XRITE::XriteRoiS &roi);

public slots:
    virtual void OnOK();
    void OnClickedPatch(XriteViewer *view, int index);
    void OnXHScroll(int value);
    void OnYHScroll(int value);
    void OnToggleCoarse(bool checked);

private:
    void InitSliders(const QImage *image);

    std::unique_ptr<Ui::XriteSelDlg> m_ui;
    QRect m_patches[PatchCount];
};
