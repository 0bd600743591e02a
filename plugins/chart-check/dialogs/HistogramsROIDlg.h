#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

class QPushButton;
class ROISelectChart;

// Chooses the analysis area of the histograms on a picture; the last selection is kept in
// "Color Checker"/"StatBox" relative to the chart's display rectangle.
class HistogramsROIDlg : public QDialog
{
    Q_OBJECT
public:
    explicit HistogramsROIDlg(QWidget *parent = nullptr);
    ~HistogramsROIDlg() override;

    // Borrowed; set before the dialog is shown.
    void SetImage(const QImage *image);
    // The selection in image pixels.
    QRect GetSelection() const;
    ROISelectChart *Chart() const { return m_chart; }

    // The saved selection, when "StatBox" holds one, mapped onto the chart.
    void RestoreSelection();

public slots:
    void OnClickOK();
    void OnClickCancel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_firstPaint = true;
    // The image shown, a shallow copy of the caller's (m_shown), or null: the caller may replace or free its
    // own at any time.
    const QImage *m_image = nullptr;
    QImage m_shown;
    ROISelectChart *m_chart = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
