/*
 * Collects the source regions and the hue, saturation and lightness change for an HSL run and
 * hands them to the colour LUT manager on OK. Each value exists as a slider position, a text and a
 * member, which the slots keep in step: moving a slider sets the member and the text, and
 * finishing an edit checks the text and then moves the slider. Hue is the position minus 20, and
 * the two factors are the position divided by 10. The manager is written in OnBnClickedOk, so
 * cancelling changes nothing there.
 */
#include "clut/CLUTCalibROIHSLDlg.h"

#include "clut/CLUTCalibManager.h"
#include "clut/ClutFormParts.h"
#include "dialogs/TbxCalibNumberField.h"
#include "colour/CLUTInputViewer.h"

#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using ClutFormParts::Label;
using ClutFormParts::Named;

namespace {

// A hue slider runs from 0 to 40, so this offset maps it to -20..20: position 20 is hue 0, and hue
// -5 is position 15. Both directions use it and must stay in step with the slider range set in the
// constructor.
constexpr int kHueOffset = 20;

} // namespace

CLUTCalibROIHSLDlg::CLUTCalibROIHSLDlg(QWidget *parent)
    : QDialog(parent)
{
    // BuildForm also connects the sliders, so the ranges and values set further down already run
    // the scroll slots. Members may pass through in-between values, and the last setValue of each
    // slider decides.
    BuildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CLUTCalibManager *manager = CLUTCalibManager::GetInstance();
    m_viewer->SetImage(&manager->GetSourceImage());
    m_viewer->SetDisplayMode(CLUTInputViewer::DisplayStretch);
    m_hueEdit->setText(QString::number(m_hue));
    m_saturationEdit->setText(QString::number(double(m_saturation), 'g'));
    m_lightnessEdit->setText(QString::number(double(m_lightness), 'g'));
    const struct {
        QSlider *slider;
        int low, high, value;
    } sliders[] = {{m_hueSlider, 0, 40, 20}, {m_saturationSlider, 4, 16, 10}, {m_lightnessSlider, 6, 14, 10}};
    // The range is set before the value, because a slider limits a new value to the range it has
    // at that moment. The start positions 20, 10 and 10 stand for hue 0 and factors 1.0 and 1.0,
    // which is no change.
    for (const auto &s : sliders) {
        s.slider->setSingleStep(1);
        s.slider->setRange(s.low, s.high);
        s.slider->setValue(s.value);
    }
    // The slots also when a slider already stood at its value.
    OnHScrollHue(m_hueSlider->value());
    OnHScrollSat(m_saturationSlider->value());
    OnHScrollLight(m_lightnessSlider->value());
    m_path->setText(manager->GetSrcImagePath());
}

CLUTCalibROIHSLDlg::~CLUTCalibROIHSLDlg() = default;

void CLUTCalibROIHSLDlg::BuildForm()
{
    setObjectName(QStringLiteral("CLUTCalibROIHSLDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(758, 459);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(Label(QStringLiteral("Input Image:"), "label_2", this));
    m_path = Label(QString(), "lblPath", this);
    pathRow->addWidget(m_path, 1);
    left->addLayout(pathRow);
    m_viewer = Named(new CLUTInputViewer(this), "lblInputImage");
    m_viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    left->addWidget(m_viewer, 1);
    layout->addLayout(left, 1);

    auto *panel = Named(new QWidget(this), "widget");
    panel->setFixedWidth(240);
    auto *right = new QVBoxLayout(panel);
    auto *grid = new QGridLayout;
    m_hueEdit = Named(new QLineEdit(panel), "edHue");
    m_saturationEdit = Named(new QLineEdit(panel), "edSaturation");
    m_lightnessEdit = Named(new QLineEdit(panel), "edLightness");
    m_hueSlider = Named(new QSlider(Qt::Horizontal, panel), "sldHue");
    m_saturationSlider = Named(new QSlider(Qt::Horizontal, panel), "sldSat");
    m_lightnessSlider = Named(new QSlider(Qt::Horizontal, panel), "sldLightness");
    const struct {
        const char *text, *name;
        QLineEdit *edit;
        QSlider *slider;
    } rows[] = {{"Hue:", "label_4", m_hueEdit, m_hueSlider},
                {"Saturation:", "label_5", m_saturationEdit, m_saturationSlider},
                {"Lightness:", "label_6", m_lightnessEdit, m_lightnessSlider}};
    // Each table row becomes one grid row of label, edit and slider. The edits and sliders must
    // exist before the table is filled, since it copies their pointers.
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(Label(QLatin1String(rows[r].text), rows[r].name, panel), r, 0);
        grid->addWidget(rows[r].edit, r, 1);
        grid->addWidget(rows[r].slider, r, 2);
    }
    right->addLayout(grid);
    right->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *clear = Named(new QPushButton(QStringLiteral("Clear"), panel), "btnClear");
    bottom->addWidget(clear);
    auto *buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, panel),
                          "buttonBox");
    bottom->addWidget(buttons);
    right->addLayout(bottom);
    layout->addWidget(panel);

    connect(m_hueSlider, SIGNAL(valueChanged(int)), this, SLOT(OnHScrollHue(int)));
    connect(m_saturationSlider, SIGNAL(valueChanged(int)), this, SLOT(OnHScrollSat(int)));
    connect(m_lightnessSlider, SIGNAL(valueChanged(int)), this, SLOT(OnHScrollLight(int)));
    // editingFinished comes on Return and when the edit loses the focus, so a typed value is
    // checked once typing ends and not at each key.
    connect(m_hueEdit, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEdit1Hslrio()));
    connect(m_saturationEdit, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEdit1Hslrio2()));
    connect(m_lightnessEdit, SIGNAL(editingFinished()), this, SLOT(OnEnKillfocusEdit1Hslrio3()));
    connect(clear, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutRoiClear()));
    connect(buttons, SIGNAL(accepted()), this, SLOT(OnBnClickedOk()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
}

QString CLUTCalibROIHSLDlg::FactorText(float factor)
{
    // One decimal matches the slider's step of a tenth, so the text shows the stored factor in
    // full: 12 / 10 gives "1.2".
    return QString::number(double(factor), 'f', 1);
}

void CLUTCalibROIHSLDlg::Warn(const QString &text)
{
    TbxMessageBox::Warning(QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void CLUTCalibROIHSLDlg::OnHScrollHue(int value)
{
    // The text is set by program here, which does not send editingFinished, so the edit's check
    // does not run in turn.
    m_hue = value - kHueOffset;
    m_hueEdit->setText(QString::number(m_hue));
    update();
}

void CLUTCalibROIHSLDlg::OnHScrollSat(int value)
{
    // The slider counts tenths: position 4 is a factor of 0.4 and position 16 is 1.6.
    m_saturation = float(value) / 10.0f;
    m_saturationEdit->setText(FactorText(m_saturation));
    update();
}

void CLUTCalibROIHSLDlg::OnHScrollLight(int value)
{
    m_lightness = float(value) / 10.0f;
    m_lightnessEdit->setText(FactorText(m_lightness));
    update();
}

void CLUTCalibROIHSLDlg::OnEnKillfocusEdit1Hslrio()
{
    // An optional sign and digits: "+5" passes, "5.5" and "abc" do not. This pattern picks the
    // wording of the warning; the range of -20 to 20 is handed to TakeWhole below.
    static const QRegularExpression integer(QStringLiteral("^[\\-\\+]?\\d+$"));
    const QString text = m_hueEdit->text();
    if (text.isEmpty() || !integer.match(text).hasMatch()) {
        Warn(text.isEmpty() ? QStringLiteral("The hue cannot be empty.")
                            : QStringLiteral("The hue can only be a interger number."));
        // m_hue changes only after a text was accepted, so it still holds the last good value to
        // put back.
        m_hueEdit->setText(QString::number(m_hue));
        return;
    }
    qint64 v = 0;
    if (!TbxCalibNumberField::TakeWhole(text, QStringLiteral("The hue"), -20, 20, v, this)) {
        m_hueEdit->setText(QString::number(m_hue));
        return;
    }
    m_hue = int(v);
    // Moving the slider runs OnHScrollHue, which works out the same hue again: 7 goes to position
    // 27, and 27 - 20 is 7.
    m_hueSlider->setValue(m_hue + kHueOffset);
    // Needed when the slider already stood there and sent no signal: "+7" or "007" then still
    // turns into "7".
    m_hueEdit->setText(QString::number(m_hue));
}

void CLUTCalibROIHSLDlg::TakeFactor(QLineEdit *edit, QSlider *slider, float &factor, int low, int high,
                                    const QString &name)
{
    // Digits with an optional decimal part, without a sign or exponent: "1", "1.25" and "0.8"
    // pass; ".5", "-1" and "1e1" are refused and the last factor is put back.
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
    const QString text = edit->text();
    if (text.isEmpty() || !number.match(text).hasMatch()) {
        Warn(text.isEmpty() ? QStringLiteral("The %1 cannot be empty.").arg(name)
                            : QStringLiteral("The %1 can only be a float number.").arg(name));
        edit->setText(FactorText(factor));
        return;
    }
    // The pattern lets only numbers of at least 0 through: one beyond the float range (a long
    // digit string) is beyond every limit. Clamped before the conversion to int.
    float typed = 0.0f;
    const bool finite = TbxFiniteNumber::ReadFloat(text, typed) == TbxFiniteNumber::NUMBER;
    // The conversion to int cuts off, so 1.25 becomes 12.5, then 12, and ends as 1.2. With limits
    // 4 and 16, a typed 2.0 gives 20, is held at 16 and ends as 1.6. A text that does not read as
    // a finite number takes the upper limit.
    const int c = finite ? int(std::clamp(typed * 10.0f, float(low), float(high))) : high;
    slider->setValue(c);
    factor = float(c) / 10.0f;
    // Writing the text here covers the case where the slider does not move and its slot does not
    // run: 1.25 typed while the slider stands at 12 must still be shown as 1.2.
    edit->setText(FactorText(factor));
}

void CLUTCalibROIHSLDlg::OnEnKillfocusEdit1Hslrio2()
{
    // The limits are slider positions in tenths and repeat the range the constructor gave this
    // slider. Change both together, or the slider would limit the value once more while the member
    // keeps the other one.
    TakeFactor(m_saturationEdit, m_saturationSlider, m_saturation, 4, 16, QStringLiteral("saturation"));
}

void CLUTCalibROIHSLDlg::OnEnKillfocusEdit1Hslrio3()
{
    TakeFactor(m_lightnessEdit, m_lightnessSlider, m_lightness, 6, 14, QStringLiteral("lightness"));
}

void CLUTCalibROIHSLDlg::OnBnClickedButtonClutRoiClear()
{
    m_viewer->ClearSelRects();
}

void CLUTCalibROIHSLDlg::OnBnClickedOk()
{
    // Without a region there is nothing to take colours from, so the dialog stays open and the
    // manager keeps its former regions and values.
    const QList<QRect> &regions = m_viewer->GetSelRects();
    if (regions.isEmpty()) {
        Warn(QStringLiteral("The selected number can not be zero!"));
        return;
    }
    CLUTCalibManager *manager = CLUTCalibManager::GetInstance();
    manager->GetSourceRegions().assign(regions.begin(), regions.end());
    manager->SetHue(m_hue);
    // The factors are tenths: handed on without the float's rounding error.
    manager->SetSaturation(std::round(double(m_saturation) * 10.0) / 10.0);
    // A stored 1.1f widens to about 1.10000002; times 10 and rounded it is 11, and 11 / 10 gives
    // the double closest to 1.1.
    manager->SetLightness(std::round(double(m_lightness) * 10.0) / 10.0);
    accept();
}

void CLUTCalibROIHSLDlg::keyPressEvent(QKeyEvent *event)
{
    // The line edit has already reported editingFinished for the key; it must not reach
    // the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit *>(focusWidget()))
        return;
    // Other keys keep the dialog's usual handling, so Escape still rejects it, and Return outside
    // the edits can still press the default button.
    QDialog::keyPressEvent(event);
}
