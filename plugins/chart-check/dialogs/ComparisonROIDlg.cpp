/*
 * Lets the user place the 24 patches of a colour chart on a picture and hands back their
 * rectangles. The viewer holds the live placement: LoadSettings fills it from the settings, the
 * sliders and the check box change it, and OK writes it back. The constructor stores the viewer's
 * first placement under the default keys when none is there, and Reset returns to it. Call
 * SetImage, then LoadSettings, then show the dialog, and read GetPatchRect after OK.
 */
#include "dialogs/ComparisonROIDlg.h"

#include "dialogs/ChartSettings.h"

#include "widgets/XriteViewer.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QStringList>

#include <algorithm>
#include <cfloat>
#include <iterator>

namespace {

const QString kPositionX = QStringLiteral("Position X");
const QString kPositionY = QStringLiteral("Position Y");
const QString kCoarseWidth = QStringLiteral("Coarse Patch Width Percent");
const QString kCoarseHeight = QStringLiteral("Coarse Patch Height Percent");
const QString kFineWidth = QStringLiteral("Fine Patch Width Percent");
const QString kFineHeight = QStringLiteral("Fine Patch Height Percent");
const QString kCoarseAndFine = QStringLiteral("Coarse and Fine");
const QString kDefault = QStringLiteral(" Default");

// The order must match values[] in WritePlacement, which pairs the two by index.
const QString *const kPlacementKeys[] = {&kPositionX,  &kPositionY, &kCoarseWidth,  &kCoarseHeight,
                                         &kFineWidth, &kFineHeight, &kCoarseAndFine};

// Puts a comma after every value, the last one included, so 24 patches give a text that splits
// into 25 parts with an empty one at the end; ParsePatchLists takes that extra part off its count.
template <typename Value>
QString List(Value value)
{
    QString text;
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
        text += QStringLiteral("%1,").arg(QString::number(static_cast<double>(value(i))));
    return text;
}


} // namespace

ComparisonROIDlg::ComparisonROIDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ComparisonROIDlg"));
    resize(991, 606);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_viewer = new XriteViewer(this);
    m_viewer->setObjectName(QStringLiteral("widgetChart"));
    m_viewer->setMouseTracking(true);
    m_viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_viewer, 0, 0);

    auto *row = new QHBoxLayout();
    auto *size = new QLabel(QStringLiteral("Color Block Size:"), this);
    size->setObjectName(QStringLiteral("lblBlkSize"));
    auto *x = new QLabel(QStringLiteral("X:"), this);
    x->setObjectName(QStringLiteral("lblX"));
    m_sliderX = new QSlider(Qt::Horizontal, this);
    m_sliderX->setObjectName(QStringLiteral("hSliderX"));
    m_sliderX->setMaximumSize(121, 22);
    auto *y = new QLabel(QStringLiteral("Y:"), this);
    y->setObjectName(QStringLiteral("lblY"));
    m_sliderY = new QSlider(Qt::Horizontal, this);
    m_sliderY->setObjectName(QStringLiteral("hSliderY"));
    m_sliderY->setMaximumSize(121, 22);
    m_sliderY->setValue(2);
    m_coarse = new QCheckBox(QStringLiteral("Coarse"), this);
    m_coarse->setObjectName(QStringLiteral("chkBoxCoarse"));
    m_reset = new QPushButton(QStringLiteral("Reset"), this);
    m_reset->setObjectName(QStringLiteral("btnReset"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setMinimumSize(110, 23);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setMinimumSize(110, 23);
    for (QWidget *w : {static_cast<QWidget *>(size), static_cast<QWidget *>(x), static_cast<QWidget *>(m_sliderX),
                       static_cast<QWidget *>(y), static_cast<QWidget *>(m_sliderY), static_cast<QWidget *>(m_coarse),
                       static_cast<QWidget *>(m_reset)})
        row->addWidget(w);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    grid->addLayout(row, 1, 0);

    setWindowIcon(QIcon(QStringLiteral(":/images/color_check.ico")));
    setWindowTitle(QStringLiteral("Color Statistics - Select Area"));
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ConnectSignals();
    // Comes last, because it stores what the viewer and the check box hold, so both must exist.
    WriteDefaultSettings();
}

ComparisonROIDlg::~ComparisonROIDlg() = default;

// The sliders' valueChanged(int) also fires when code calls setValue, so LoadSettings reaches the
// viewer through these slots too; the check box's clicked() answers to the user and not to
// setChecked.
void ComparisonROIDlg::ConnectSignals()
{
    connect(m_reset, SIGNAL(clicked()), this, SLOT(OnClickReset()));
    connect(m_ok, SIGNAL(clicked()), this, SLOT(OnClickOK()));
    connect(m_cancel, SIGNAL(clicked()), this, SLOT(OnClickCancel()));
    connect(m_coarse, SIGNAL(clicked()), this, SLOT(OnClickCheckCoarse()));
    connect(m_sliderX, SIGNAL(valueChanged(int)), this, SLOT(OnSliderXChanged(int)));
    connect(m_sliderY, SIGNAL(valueChanged(int)), this, SLOT(OnSliderYChanged(int)));
}

void ComparisonROIDlg::WritePlacement(const QString &suffix)
{
    const XRITE::XriteRoiS &roi = m_viewer->GetROI();
    const QString values[] = {
        List([&roi](int i) { return roi.centre[i].x; }),
        List([&roi](int i) { return roi.centre[i].y; }),
        QString::number(static_cast<double>(roi.width), 'f', 6),
        QString::number(static_cast<double>(roi.height), 'f', 6),
        List([&roi](int i) { return roi.widths[i]; }),
        List([&roi](int i) { return roi.heights[i]; }),
        m_coarse->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
    };
    for (int k = 0; k < 7; ++k)
        ChartSettings::Write(*kPlacementKeys[k] + suffix, values[k]);
}

// One key stands for all seven: once "Position X Default" holds a text, the stored defaults are
// left as they are.
void ComparisonROIDlg::WriteDefaultSettings()
{
    if (!ChartSettings::Read(kPositionX + kDefault).isEmpty())
        return;
    WritePlacement(kDefault);
}

// Copies the seven default texts over the current keys and leaves the viewer alone; LoadSettings
// has to follow to show them.
void ComparisonROIDlg::RestoreDefaultSettings()
{
    for (const QString *key : kPlacementKeys)
        ChartSettings::Write(*key, ChartSettings::Read(*key + kDefault));
}

void ComparisonROIDlg::SetImage(const QImage *image)
{
    m_shown = image ? *image : QImage();
    m_image = image ? &m_shown : nullptr;
}

bool ComparisonROIDlg::LoadSettings()
{
    m_viewer->SetImage(m_image, true);
    m_viewer->SetMode(XRITE::XRITE_MODE_24);
    m_viewer->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
    // The ranges come before any setValue below, because a slider clips its value to the range it
    // has at that moment.
    m_sliderX->setRange(10, 150);
    m_sliderY->setRange(10, 200);

    const QString x = ChartSettings::Read(kPositionX);
    const QString y = ChartSettings::Read(kPositionY);
    const QString fineWidth = ChartSettings::Read(kFineWidth);
    const QString fineHeight = ChartSettings::Read(kFineHeight);
    const QString coarseWidth = ChartSettings::Read(kCoarseWidth);
    const QString coarseHeight = ChartSettings::Read(kCoarseHeight);
    const QString coarseAndFine = ChartSettings::Read(kCoarseAndFine);
    m_coarse->setChecked(!coarseAndFine.isEmpty());

    // Everything is read before anything is applied: a refused number changes nothing.
    int count = -1; // stays -1 when no lists are stored
    QString error;
    // A copy, so that a list refused halfway leaves the viewer's own placement untouched.
    XRITE::XriteRoiS patches = m_viewer->GetROI();
    float width = 0.0f;
    float height = 0.0f;
    if (!ParsePatchLists(count, x, y, fineWidth, fineHeight, patches, error)
        || !ReadSize(kCoarseWidth, coarseWidth, width, error) || !ReadSize(kCoarseHeight, coarseHeight, height, error))
        return false;
    if (count >= 0)
        m_viewer->ApplyROI(patches, true);
    // Read afresh, so that the two sizes go on top of the patch lists just applied.
    XRITE::XriteRoiS roi = m_viewer->GetROI();
    roi.width = width;
    roi.height = height;
    m_viewer->ApplyROI(roi, true);
    // Back to slider steps of a thousandth: 0.05 becomes 50.
    m_sliderX->setValue(static_cast<int>(roi.width * 1000.0f));
    m_sliderY->setValue(static_cast<int>(roi.height * 1000.0f));
    // Any count but 24, also the -1 of no stored lists, starts from a default size instead. Y
    // follows the viewer's shape: 800 by 400 gives an aspect of 2 and Y 60, and 0.030 of 800
    // equals 0.060 of 400, 24 each. A viewer without height takes aspect 1, which avoids a
    // division by zero.
    if (count != ColorBase::CC_PATCH_NUM) {
        m_sliderX->setValue(30);
        const float aspect = m_viewer->height() > 0 ? static_cast<float>(m_viewer->width()) / m_viewer->height() : 1.0f;
        m_sliderY->setValue(static_cast<int>(aspect * 30.0f));
        m_viewer->InitROISize();
    }
    return true;
}

bool ComparisonROIDlg::ReadSize(const QString &key, const QString &text, float &value, QString &error)
{
    // A size never stored reads as 0, as before any placement was saved.
    if (text.isEmpty()) {
        value = 0.0f;
        return true;
    }
    // A fraction of the chart: the sliders show it in thousandths.
    if (ChartSettings::ReadFloat(key, 0, text, 0.0f, 1.0f, value, error))
        return true;
    Refuse(error);
    return false;
}

void ComparisonROIDlg::Refuse(const QString &error)
{
    TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Leaves count alone when a list is empty, which is how LoadSettings tells that nothing is stored.
// On a refused number roi may already hold the values before it, so pass a copy.
bool ComparisonROIDlg::ParsePatchLists(int &count, const QString &x, const QString &y, const QString &width,
                                       const QString &height, XRITE::XriteRoiS &roi, QString &error)
{
    if (x.isEmpty() || y.isEmpty() || width.isEmpty() || height.isEmpty())
        return true;
    // Empty parts are kept so that a gap in a list does not move the later values to other
    // patches.
    const QStringList px = x.split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QStringList py = y.split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QStringList pw = width.split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QStringList ph = height.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // One index reads all four lists below, so a shorter one would be read past its end.
    if (px.size() != py.size() || px.size() != pw.size() || px.size() != ph.size())
        return false;
    // The part after the last comma is not a patch: "1,2," splits into 3 parts and counts 2.
    count = px.size() - 1;
    // A hand-edited list longer than the chart's patches is read up to the chart's patches.
    const int used = std::min(count, static_cast<int>(LIST_MAX));
    // Holds references, so it must not outlive the four lists; its order must match values[] in
    // the loop.
    const struct {
        const QString &key;
        const QStringList &parts;
    } lists[] = {{kPositionX, px}, {kPositionY, py}, {kFineWidth, pw}, {kFineHeight, ph}};
    for (int i = 0; i < used; ++i) {
        float *values[] = {&roi.centre[i].x, &roi.centre[i].y, &roi.widths[i], &roi.heights[i]};
        for (size_t l = 0; l < std::size(lists); ++l) {
            if (!ChartSettings::ReadFloat(lists[l].key, i + 1, lists[l].parts[i], -FLT_MAX, FLT_MAX, *values[l],
                                          error)) {
                Refuse(error);
                return false;
            }
        }
    }
    return true;
}

// Leaves *out as it was for an index outside 0..23, so pass a rectangle that already has a known
// value.
void ComparisonROIDlg::GetPatchRect(int index, QRect *out) const
{
    if (out && index >= 0 && index < ColorBase::CC_PATCH_NUM)
        *out = m_rects[index];
}

void ComparisonROIDlg::OnClickOK()
{
    const XRITE::XRITE_RESULT_S *result = m_viewer->GetResult();
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        // Left, top, right, bottom, with the corners included: 10, 20, 19, 29 is a rectangle 10
        // wide and 10 high.
        const qint32 *r = result->rect[i];
        m_rects[i] = QRect(QPoint(r[0], r[1]), QPoint(r[2], r[3]));
    }
    // The empty suffix writes the current keys; the default ones stay.
    WritePlacement(QString());
    accept();
}

// Closing a shown QDialog rejects it, so no rectangles are taken and no placement is written. A
// Reset made before stays stored, because it writes at once.
void ComparisonROIDlg::OnClickCancel()
{
    close();
}

// Works through the settings: LoadSettings reads the current keys again, so the defaults must be
// copied over them first.
void ComparisonROIDlg::OnClickReset()
{
    RestoreDefaultSettings();
    LoadSettings();
}

// Slider steps are thousandths: 30 is passed on as 0.030.
void ComparisonROIDlg::OnSliderXChanged(int value)
{
    m_viewer->SetPatchBlockSizeX(static_cast<float>(value) / 1000.0f);
}

void ComparisonROIDlg::OnSliderYChanged(int value)
{
    m_viewer->SetPatchBlockSizeY(static_cast<float>(value) / 1000.0f);
}

void ComparisonROIDlg::OnClickCheckCoarse()
{
    m_viewer->SetAdjustMode(m_coarse->isChecked() ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH);
}
