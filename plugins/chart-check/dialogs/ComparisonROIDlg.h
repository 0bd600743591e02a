#pragma once

#include "toolkit/ColorBase.h"
#include "widgets/XriteDefs.h"

#include <QDialog>
#include <QImage>
#include <QRect>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class XriteViewer;

// Lays the 24-patch grid over a chart picture, sizes the patches and keeps the placement in the
// settings (group "Color Checker"); after OK the 24 patch rectangles in image pixels are ready.
class ComparisonROIDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int LIST_MAX = ColorBase::CC_PATCH_NUM; // values read from a stored list

    explicit ComparisonROIDlg(QWidget *parent = nullptr);
    ~ComparisonROIDlg() override;

    // Borrowed; set before LoadSettings.
    void SetImage(const QImage *image);
    // Shows the picture and applies the stored placement; false when the stored lists differ in length.
    bool LoadSettings();
    // Rectangle index (0..23) captured at OK; null before.
    void GetPatchRect(int index, QRect *out) const;

    XriteViewer *Viewer() const { return m_viewer; }
    QSlider *SliderX() const { return m_sliderX; }
    QSlider *SliderY() const { return m_sliderY; }
    QCheckBox *Coarse() const { return m_coarse; }

public slots:
    void OnClickReset();
    void OnClickOK();
    void OnClickCancel();
    void OnSliderXChanged(int value);
    void OnSliderYChanged(int value);
    void OnClickCheckCoarse();

private:
    void ConnectSignals();
    void WriteDefaultSettings();
    void RestoreDefaultSettings();
    // The seven placement texts of the viewer's region record, keys suffixed by suffix.
    void WritePlacement(const QString &suffix);
    // The stored lists into roi, count their length (unchanged when one is empty). False on lists of
    // different lengths, or with a warning on a stored number that is none.
    bool ParsePatchLists(int &count, const QString &x, const QString &y, const QString &width, const QString &height,
                         XRITE::XriteRoiS &roi, QString &error);
    bool ReadSize(const QString &key, const QString &text, float &value, QString &error);
    void Refuse(const QString &error);

    // The image shown, a shallow copy of the caller's (m_shown), or null: the caller may replace or free its

    // own at any time.

    const QImage *m_image = nullptr;

    QImage m_shown;
    QRect m_rects[ColorBase::CC_PATCH_NUM];
    XriteViewer *m_viewer = nullptr;
    QSlider *m_sliderX = nullptr;
    QSlider *m_sliderY = nullptr;
    QCheckBox *m_coarse = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
