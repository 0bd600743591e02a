#include "paramviews/TbxDRCTMView.h"

#include "paramviews/TbxSamplePositions.h"
#include "paramviews/TbxToneCurveExport.h"

#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveText.h"
#include "curves/TbxValueTextLayout.h"
#include "regview/TbxRegFieldView.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int ITEM_COUNT = 4;
const char *const ITEM_KEYS[ITEM_COUNT] = {"TM.Asymmetry", "TM.SecondPole", "TM.Stretch", "TM.Compress"};
constexpr int COMPRESSION = 3;
constexpr int FIRST_ROW_POSITION = 3;
constexpr int VALUES_PER_LINE = 16;
constexpr int LOG_LOG = 0;

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TbxDRCTMView::TbxDRCTMView(QWidget *parent)
    : TbxToneCurveView(parent)
{
    BuildForm();
}

TbxDRCTMView::~TbxDRCTMView() = default;

void TbxDRCTMView::BuildForm()
{
    TbxScrollFormNames names;
    names.outerLayout = QStringLiteral("gridLayout_3");
    m_form.Build(*this, QStringLiteral("TbxDRCTMView"), names);
    QWidget *inner = m_form.inner;

    auto *modeRow = new QHBoxLayout();
    m_modeLabel = new QLabel(QStringLiteral("Curve Mode :"), inner);
    m_modeLabel->setObjectName(QStringLiteral("label"));
    m_mode = new QComboBox(inner);
    m_mode->setObjectName(QStringLiteral("comMode"));
    modeRow->addWidget(m_modeLabel);
    modeRow->addWidget(m_mode);
    modeRow->addStretch(1);
    m_form.grid->addLayout(modeRow, 2, 0);

    m_itemLayout = new QVBoxLayout();
    m_itemLayout->setObjectName(QStringLiteral("layOutItem"));
    auto *exportRow = new QHBoxLayout();
    m_export = Button(inner, "btnExport", "Export");
    exportRow->addWidget(m_export);
    exportRow->addStretch(1);
    auto *setRow = new QHBoxLayout();
    m_to[0] = Button(inner, "btnTo1", "To Set1");
    m_to[1] = Button(inner, "btnTo2", "To Set2");
    m_load[0] = Button(inner, "btnLoad1", "Load Set1");
    m_load[1] = Button(inner, "btnLoad2", "Load Set2");
    for (QPushButton *button : {m_to[0], m_to[1], m_load[0], m_load[1]})
        setRow->addWidget(button);
    auto *line = new QFrame(inner);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_itemLayout->addLayout(exportRow);
    m_itemLayout->addLayout(setRow);
    m_itemLayout->addWidget(line);
    m_itemLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_form.grid->addLayout(m_itemLayout, 0, 1, 3, 1);
}

bool TbxDRCTMView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page || !InitCurves())
        return false;
    InitLayout();
    m_mode->addItem(QStringLiteral("Log-Log"));
    m_mode->addItem(QStringLiteral("Linear-Log"));
    m_mode->setCurrentIndex(LOG_LOG);
    OnDataItemChanged();
    return true;
}

bool TbxDRCTMView::InitCurves()
{
    for (const char *key : ITEM_KEYS) {
        TbxRegItem *item = m_page->QueryItem(m_page->QueryParameter(QLatin1String(key)));
        if (!item)
            return false;
        AddItem(item);
    }
    if (!ReadModels(QStringLiteral("coordinate_model0"), QStringLiteral("curve_model0")))
        return false;
    BuildCharts(QStringLiteral("Curve_name0.%1"));
    OnDataItemChanged();
    SetLoadButtons(m_load[0], m_load[1]);
    return true;
}

void TbxDRCTMView::InitLayout()
{
    const bool modeShown = TbxDebugManager::getInstance()->GetDevicePlatform() == 1;
    m_modeLabel->setVisible(modeShown);
    m_mode->setVisible(modeShown);
    m_charts[0]->setObjectName(QStringLiteral("curve0"));
    m_charts[1]->setObjectName(QStringLiteral("curve1"));
    m_form.grid->addWidget(m_charts[0], 0, 0);
    m_form.grid->addWidget(m_charts[1], 1, 0);
    for (size_t i = 0; i < GetFieldRows().size(); ++i)
        m_itemLayout->insertWidget(FIRST_ROW_POSITION + int(i), GetFieldRows()[i]);
}

void TbxDRCTMView::InitConnections()
{
    for (TbxRegItem *item : GetItems())
        connect(item, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
    connect(m_export, SIGNAL(released()), this, SLOT(OnBnClickedButtonExport()));
    connect(m_to[0], SIGNAL(released()), this, SLOT(OnBnClickedBtnToSet1()));
    connect(m_to[1], SIGNAL(released()), this, SLOT(OnBnClickedBtnToSet2()));
    connect(m_load[0], SIGNAL(released()), this, SLOT(OnBnClickedBtnLoadSet1()));
    connect(m_load[1], SIGNAL(released()), this, SLOT(OnBnClickedBtnLoadSet2()));
    connect(m_mode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCurveMode(int)));
}

TbxDRCTMView::Shape TbxDRCTMView::ShapeOf(int asymmetry)
{
    const double a = 2.0 * (asymmetry + 1) / 257.0 - 1.0;
    double d = a + 1.0 - 1.0 / (1000.0 * a * a * a);
    if (a >= 0)
        d -= 2.0;
    const auto h = std::int32_t(std::trunc(d * 255.0));
    Shape shape;
    shape.mirrored = (h & 0x80) != 0;
    shape.m = std::abs(int(std::int8_t(std::uint8_t(h & 0xFF)))) / 255.0;
    return shape;
}

std::vector<double> TbxDRCTMView::ToneCurve(int asymmetry, int secondPole, int stretch, int compression,
                                            const double *positions, int count)
{
    const Shape shape = ShapeOf(asymmetry);
    const double s = stretch / 100.0;
    const double o = secondPole / 255.0;
    const double c = compression / 100.0;
    std::vector<double> y(size_t(std::max(count, 0)));
    for (size_t i = 0; i < y.size(); ++i) {
        const double g = positions[i];
        const double b = shape.mirrored ? 1.0 - g : g;
        const double l = std::pow(b, s);
        const double t = (1.0 - o - l) / o;
        double u = (1.0 + shape.m) * l / (l + shape.m) * ((1.0 - o) * std::pow(std::fabs(t), 3) + o);
        // Limited to [0, 1]; a value that is not a number stays one.
        if (u < 0)
            u = 0;
        else if (u > 1)
            u = 1;
        const double v = shape.mirrored ? 1.0 - u : u;
        y[i] = std::pow(v, c);
    }
    return y;
}

int TbxDRCTMView::ByteOf(int i) const
{
    const double value = GetItems()[size_t(i)]->GetValue(0);
    if (!std::isfinite(value))
        return 0;
    return int(static_cast<long long>(std::fmod(std::trunc(value), 4294967296.0)) & 0xFF);
}

void TbxDRCTMView::OnDataItemChanged()
{
    if (GetItems().size() != size_t(ITEM_COUNT) || !m_curves[0] || !m_curves[1])
        return;
    const double *positions = TbxSamplePositions::Row(TbxSamplePositions::CurrentChipRow());
    const std::vector<double> y = ToneCurve(ByteOf(0), ByteOf(1), ByteOf(2), ByteOf(COMPRESSION), positions,
                                            TbxSamplePositions::COUNT);
    const bool logLog = m_mode->currentIndex() == LOG_LOG;
    const int count = std::min(PointCount(), TbxSamplePositions::COUNT);
    for (int i = 0; i < count; ++i) {
        SetPoint(0, i, positions[i], y[size_t(i)]);
        SetPoint(1, i, TbxSamplePositions::LogScale(positions[i]),
                 logLog ? TbxSamplePositions::LogScale(y[size_t(i)]) : y[size_t(i)]);
    }
    RepaintCharts();
}

void TbxDRCTMView::OnCbnSelchangeComboCurveMode(int cur)
{
    if (cur >= 0)
        OnDataItemChanged();
}

void TbxDRCTMView::OnBnClickedBtnToSet1()
{
    SaveBank(0, true);
}

void TbxDRCTMView::OnBnClickedBtnToSet2()
{
    SaveBank(1, true);
}

void TbxDRCTMView::OnBnClickedBtnLoadSet1()
{
    LoadBank(0);
}

void TbxDRCTMView::OnBnClickedBtnLoadSet2()
{
    LoadBank(1);
}

QString TbxDRCTMView::FormatText(const std::vector<double> &values, int saveType)
{
    QStringList texts;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        const long long q = TbxToneCurveExport::WholeNumber(*it * 65535.0);
        if (saveType == TbxCurveText::SAVE_FLOAT)
            texts << QString::asprintf("%10.6f", *it);
        else if (saveType == TbxCurveText::SAVE_DEC)
            texts << QString::asprintf("%5lld", q);
        else
            texts << QString::asprintf("0x%04llX", q);
    }
    QString text;
    TbxValueTextLayout::Append(text, texts, VALUES_PER_LINE);
    return text;
}

bool TbxDRCTMView::WriteText(const QString &path, int saveType) const
{
    std::vector<double> values;
    for (const TbxCurvePoint &point : m_curves[0]->points)
        values.push_back(point.y);
    return TbxToneCurveExport::WriteFile(path, FormatText(values, saveType),
                                         QStringLiteral("Cannot save DRC TM Data to the selected file!"));
}

void TbxDRCTMView::OnBnClickedButtonExport()
{
    if (!m_curves[0])
        return;
    TbxToneCurveExport::Run(QStringLiteral("DRC_Tone_Mapping_Data"), true,
                            [this](const QString &path, int type) { return WriteText(path, type); });
}
