#pragma once

#include <QString>

#include <memory>

class QWidget;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxCurveSet;
class TbxRegItem;
class TbxRegPage;

// One register item drawn as one curve in a chart inside its curve set panel, with the axes
// and the curve model read from page parameters. Owns the models, the curve and the panel
// (with its chart); the panel goes first.
class TbxPanelCurve
{
public:
    // How the curve is built: its axes and model keys, title key, key point flags, how points
    // follow a dragged key point and the panel's mode text.
    struct Setup
    {
        QString coordinateKey;
        QString curveModelKey;
        QString titleKey;
        bool keyX = false;
        bool keyY = true;
        int interpolation = 0;
        QString panelMode;

        // Axes and curve model 0, titled by "Curve_name0.0".
        static Setup FirstModels(int interpolation, const QString &panelMode);
    };

    TbxPanelCurve();
    ~TbxPanelCurve();

    // Reads both models; false when either text does not parse.
    bool ReadModels(const TbxRegPage &page, const Setup &setup);
    // The panel (hidden, in parent), its chart and the curve filled from item, which the panel
    // binds; nothing is connected yet.
    void Build(const TbxRegPage &page, const Setup &setup, TbxRegItem *item, QWidget *parent);
    // Lets the panel connect its controls and places the chart.
    void Connect();

    std::unique_ptr<TbxCoordinateModel> coordinates;
    std::unique_ptr<TbxCurveModel> curveModel;
    std::unique_ptr<TbxCurve> curve;
    TbxCurveSet *panel = nullptr;
    TbxCurveCtrl *chart = nullptr;

private:
    TbxPanelCurve(const TbxPanelCurve &) = delete;
    TbxPanelCurve &operator=(const TbxPanelCurve &) = delete;
};
