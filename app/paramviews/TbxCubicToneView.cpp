#include "paramviews/TbxCubicToneView.h"

#include "paramviews/TbxItemNamePattern.h"
#include "paramviews/TbxToneCurveExport.h"

#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveText.h"
#include "curves/TbxValueTextReader.h"
#include "regview/TbxRegFieldView.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/QFileDialogEx.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const POINT_KEYS[3] = {"PointX", "PointY", "PointSlope"};
constexpr int FIRST_ITEM_ROW = 2;
constexpr double MAX_WORD = 4294967295.0;

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    auto *button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

uint32_t Word(double value)
{
    return uint32_t(std::min(double(TbxToneCurveExport::WholeNumber(value)), MAX_WORD));
}

} // namespace

TbxCubicToneView::TbxCubicToneView(const TbxCubicToneFamily &family, QWidget *parent)
    : TbxToneCurveView(parent)
    , m_family(family)
    , m_output(size_t(CUBIC_CURVE_OUTPUT_SIZE), 0.0)
{
    BuildForm();
}

TbxCubicToneView::~TbxCubicToneView() = default;

void TbxCubicToneView::BuildForm()
{
    m_form.Build(*this, m_family.objectName, TbxScrollFormNames());
    QWidget *inner = m_form.inner;
    m_controls = new QGridLayout();
    m_controls->setObjectName(QStringLiteral("gridLayout_2"));
    m_import = Button(inner, "btnImport", "Import");
    m_export = Button(inner, "btnExport", "Export");
    m_to[0] = Button(inner, "btnTo1", "To Set1");
    m_to[1] = Button(inner, "btnTo2", "To Set2");
    m_load[0] = Button(inner, "btnLoad1", "Load Set1");
    m_load[1] = Button(inner, "btnLoad2", "Load Set2");
    m_controls->addWidget(m_import, 0, 0);
    m_controls->addWidget(m_export, 0, 1);
    for (int i = 0; i < 2; ++i) {
        m_controls->addWidget(m_to[i], 1, i);
        m_controls->addWidget(m_load[i], 1, 2 + i);
    }
    m_form.grid->addLayout(m_controls, 0, 1, 2, 1);
}

QWidget *TbxCubicToneView::FocusTarget()
{
    return m_family.focusOnExport ? static_cast<QWidget *>(m_export) : m_charts[0];
}

bool TbxCubicToneView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page || !InitCurves())
        return false;
    InitLayout();
    return true;
}

bool TbxCubicToneView::InitItems()
{
    QString patterns[3];
    for (int k = 0; k < 3; ++k)
        patterns[k] = QString::fromLatin1(m_page->QueryParameter(QLatin1String(POINT_KEYS[k])).toLatin1());
    for (int p = 0; p < POINTS; ++p) {
        for (const QString &pattern : patterns) {
            QString name;
            TbxRegItem *item = TbxItemNamePattern::Format(pattern, p, name) ? m_page->QueryItem(name) : nullptr;
            if (!item)
                return false;
            AddItem(item);
        }
    }
    return true;
}

bool TbxCubicToneView::InitCurves()
{
    if (!InitItems() || !ReadModels(m_family.coordinateKey, m_family.curveModelKey))
        return false;
    BuildCharts(m_family.titlePattern);
    OnDataItemChanged();
    return true;
}

void TbxCubicToneView::InitLayout()
{
    m_form.grid->addWidget(m_charts[0], 0, 0);
    m_charts[1]->setMinimumHeight(m_charts[0]->height());
    m_form.grid->addWidget(m_charts[1], 1, 0);
    const std::vector<TbxRegFieldView *> &rows = GetFieldRows();
    for (size_t i = 0; i < rows.size(); ++i)
        m_controls->addWidget(rows[i], FIRST_ITEM_ROW + int(i), 0, 1, 4);
    m_controls->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding),
                        FIRST_ITEM_ROW + int(rows.size()), 0);
    SetLoadButtons(m_load[0], m_load[1]);
}

void TbxCubicToneView::InitConnections()
{
    for (TbxRegItem *item : GetItems())
        connect(item, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
    connect(m_import, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveImport()));
    connect(m_export, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveExport()));
    connect(m_to[0], SIGNAL(released()), this, SLOT(OnBnClickedBtnToSet1()));
    connect(m_to[1], SIGNAL(released()), this, SLOT(OnBnClickedBtnToSet2()));
    connect(m_load[0], SIGNAL(released()), this, SLOT(OnBnClickedBtnLoadSet1()));
    connect(m_load[1], SIGNAL(released()), this, SLOT(OnBnClickedBtnLoadSet2()));
}

void TbxCubicToneView::OnDataItemChanged()
{
    const std::vector<TbxRegItem *> &items = GetItems();
    if (items.size() != size_t(VALUES) || !m_curves[0] || !m_curves[1])
        return;
    for (int p = 0; p < POINTS; ++p) {
        m_params.x[p] = Word(items[size_t(3 * p)]->GetValue(0));
        m_params.y[p] = Word(items[size_t(3 * p + 1)]->GetValue(0));
        m_params.slope[p] = Word(items[size_t(3 * p + 2)]->GetValue(0));
    }
    m_params.offset = 0;
    if (GenerateCubicCurve(m_params, m_output.data()) == -1) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR,
                                         QStringLiteral("Failed to generate cubic curve. Please check input parameters\n"));
        return;
    }
    const double *logX = m_output.data();
    const double *logY = logX + CUBIC_CURVE_SAMPLES;
    const double *linearX = logY + CUBIC_CURVE_SAMPLES;
    const double *linearY = linearX + CUBIC_CURVE_SAMPLES;
    const int count = std::min(PointCount(), CUBIC_CURVE_SAMPLES);
    for (int i = 0; i < count; ++i) {
        SetPoint(0, i, linearX[i], linearY[i]);
        SetPoint(1, i, logX[i], logY[i]);
    }
    RepaintCharts();
}

void TbxCubicToneView::OnBnClickedBtnToSet1()
{
    SaveBank(0, false);
}

void TbxCubicToneView::OnBnClickedBtnToSet2()
{
    SaveBank(1, false);
}

void TbxCubicToneView::OnBnClickedBtnLoadSet1()
{
    LoadBank(0);
}

void TbxCubicToneView::OnBnClickedBtnLoadSet2()
{
    LoadBank(1);
}

QString TbxCubicToneView::FormatText(const std::vector<double> &values, int saveType)
{
    QString text;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            text += QStringLiteral(",\n");
        for (int p = 0; p < POINTS; ++p) {
            const size_t at = size_t(3 * p + k);
            const long long q = at < values.size() ? TbxToneCurveExport::WholeNumber(values[at]) : 0;
            if (p > 0)
                text += QLatin1Char(',');
            text += saveType == TbxCurveText::SAVE_HEX ? QString::asprintf(" 0x%04llX ", q)
                                                       : QString::asprintf(" %8lld", q);
        }
    }
    return text;
}

bool TbxCubicToneView::WriteText(const QString &path, int saveType) const
{
    std::vector<double> values;
    for (const TbxRegItem *item : GetItems())
        values.push_back(item->GetValue(0));
    return TbxToneCurveExport::WriteFile(path, FormatText(values, saveType), QStringLiteral("Failed to export data!"));
}

void TbxCubicToneView::OnBnClickedButtonCurveExport()
{
    TbxToneCurveExport::Run(m_family.filePrefix, false,
                            [this](const QString &path, int type) { return WriteText(path, type); });
}

bool TbxCubicToneView::ReadTextFile(QString &text, QString &path) const
{
    QFileDialogEx::CallOpen(QStringLiteral(".txt"), QStringLiteral("Text File (*.txt)"), path,
                            QFileDialog::ExistingFile);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString reason;
    if (TbxBoundedRead::ReadText(path, MAX_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ) {
        TbxMessageBox::Error(QStringLiteral("ERROR"), TbxBoundedRead::NamingFile(m_family.openFailedText, path, reason));
        return false;
    }
    text += TbxValueTextReader::Compact(QString::fromUtf8(bytes.constData(), bytes.size()));
    if (text.isEmpty()) {
        TbxMessageBox::Error(QStringLiteral("ERROR"),
                             TbxBoundedRead::NamingFile(QStringLiteral("Imported file is empty!"), path));
        return false;
    }
    return true;
}

bool TbxCubicToneView::ParseText(std::vector<double> &values) const
{
    QString text;
    QString path;
    if (!ReadTextFile(text, path))
        return false;
    TbxValueTextRules rules;
    rules.file = path;
    rules.errorTitle = QStringLiteral("Error");
    rules.invalidText = QStringLiteral("The text file contains invalid string!");
    rules.nullValueLog = m_family.nullValueLog;
    rules.acceptReals = false;
    // Every value is checked before any is set, so an invalid one changes nothing.
    return TbxValueTextReader::Parse(text, VALUES, rules, values);
}

void TbxCubicToneView::OnBnClickedButtonCurveImport()
{
    std::vector<double> values;
    if (GetItems().size() != size_t(VALUES) || !ParseText(values))
        return;
    for (int p = 0; p < POINTS; ++p) {
        for (int k = 0; k < 3; ++k) {
            const size_t at = size_t(p + POINTS * k);
            if (at >= values.size() || at >= size_t(VALUES))
                continue;
            TbxRegItem *item = GetItems()[size_t(3 * p + k)];
            item->SetValue(double(qint32(quint32(values[at]))), 0, false);
            item->NotifyChange();
        }
    }
    m_page->WritePage(false);
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Load Success!"));
}
