#pragma once

#include <QDialog>
#include <QImage>

class IRCalibUnit;
class QCheckBox;
class QSlider;
class TbxCalibRaw;
class XriteViewer;

// "Specify patches": the colour previews of a pair's two RAWs side by side, each with its
// 24 chart patches; OK stores both placements in the RAWs' region records.
class IRCalibROIDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int SliderMin = 10;
    static constexpr int SliderMax = 150;
    static constexpr int SliderDefault = 55;

    explicit IRCalibROIDlg(IRCalibUnit *unit, QWidget *parent = nullptr);
    ~IRCalibROIDlg() override;

public slots:
    bool OnInitDialog();
    void OnOK();
    void OnClickedCheckCoarseWithIR(bool state);
    void OnClickedCheckCoarseWithoutIR(bool state);
    void OnHScroll(int nPos);

private:
    struct Side
    {
        QString title;
        QSlider *x = nullptr;
        QSlider *y = nullptr;
        XriteViewer *viewer = nullptr;
        QCheckBox *coarse = nullptr;
        QImage image;
    };

    void BuildSide(Side &side, const char *title, const char *sliderX, const char *sliderY, const char *viewer,
                   const char *check);
    void ApplyRoi(Side &side, const TbxCalibRaw &raw);
    void ApplyWithIrRoi();
    void ApplyWithoutIrRoi();
    void LoadImages();
    bool LoadPreview(Side &side, TbxCalibRaw &raw);

    IRCalibUnit *m_unit;
    Side m_withIr;
    Side m_withoutIr;
};
