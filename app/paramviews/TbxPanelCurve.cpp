/*
 * Builds a chart with one curve for a register item, steered by a Setup that names the page
 * parameters to read. ReadModels has to succeed before Build, which takes the x range from the
 * coordinate model, and Connect comes last because it uses the panel and chart that Build creates.
 */
#include "paramviews/TbxPanelCurve.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurveSet.h"

#include "model/TbxRegPage.h"

namespace {

constexpr int KEY_LEVELS = 4;

} // namespace

TbxPanelCurve::Setup TbxPanelCurve::Setup::FirstModels(int interpolation, const QString &panelMode)
{
    Setup setup;
    setup.coordinateKey = COORDINATE_MODEL_KEYS[0];
    setup.curveModelKey = CURVE_MODEL_KEYS[0];
    setup.titleKey = QStringLiteral("Curve_name0.0");
    setup.interpolation = interpolation;
    setup.panelMode = panelMode;
    return setup;
}

TbxPanelCurve::TbxPanelCurve()
    : coordinates(std::make_unique<TbxCoordinateModel>())
    , curveModel(std::make_unique<TbxCurveModel>())
{
}

TbxPanelCurve::~TbxPanelCurve()
{
    // Members are destroyed after this body, so the panel goes while the models and curve its
    // chart points to still exist. The parent widget must still be alive here, as it would delete
    // the panel itself.
    delete panel;
}

bool TbxPanelCurve::ReadModels(const TbxRegPage &page, const Setup &setup)
{
    return coordinates->FromString(page.QueryParameter(setup.coordinateKey))
           && curveModel->FromString(page.QueryParameter(setup.curveModelKey));
}

void TbxPanelCurve::Build(const TbxRegPage &page, const Setup &setup, TbxRegItem *item, QWidget *parent)
{
    // Call this once per object, since panel and chart are simply overwritten.
    panel = new TbxCurveSet(parent);
    panel->hide();
    chart = new TbxCurveCtrl(panel);
    chart->title = page.QueryParameter(setup.titleKey);
    chart->coordinateModel = coordinates.get();

    curve = std::make_unique<TbxCurve>();
    curve->SetModel(curveModel.get());
    curve->InitPointsFromItem(coordinates->xMin, coordinates->xMax, item);
    curve->SetKeyPoints(KEY_LEVELS, setup.keyX, setup.keyY);
    curve->interpolation = setup.interpolation;
    chart->AddCurve(curve.get());

    panel->SetCurveMode(setup.panelMode);
    panel->SetCurveCtrl(chart);
    panel->BindItem(item);
}

void TbxPanelCurve::Connect()
{
    panel->ConnectSignals();
    chart->ResetChartRect();
}
