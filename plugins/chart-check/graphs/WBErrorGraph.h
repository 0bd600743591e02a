#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;
struct ChartImageRecord;

// The grey patches 19 to 24 of a chart picture, cut out with their chroma amplified five times,
// each with its reference colour and its HSV saturation as the white-balance error, and the four
// signal-to-noise ratios of the measurement below them. The record and the picture are borrowed.
class WBErrorGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GREY_COUNT = 6;
    static constexpr int FIRST_GREY = 18; // record index of patch 19

    explicit WBErrorGraph(QWidget *parent = nullptr);
    ~WBErrorGraph() override;

    void SetColorMode(int mode);
    // Both non-null; keeps both, builds the six crops in the current mode.
    void SetData(const ChartImageRecord *record, const QImage *image);
    // Drops the record, the picture and the crops.
    void ClearData();
    void DrawReport(QPainter *painter, const QRect &area);

    // Left edge of grey column k in an area starting at x1 of the given width.
    static int ColumnLeft(int x1, int width, int k);
    static int ColumnWidth(int width);
    // Saturation text (three decimals, 0.000 for a black patch) and its pen colour.
    static QString SaturationText(float saturation);
    static QColor SaturationColor(float saturation);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildCrop(int k);

    int m_mode = 0;
    const ChartImageRecord *m_record = nullptr;
    const QImage *m_image = nullptr;
    QImage m_crops[GREY_COUNT];
    float m_hsv[GREY_COUNT][3] = {};
    float m_reference[GREY_COUNT][3] = {};
    QFont m_font;
};
