/*
 * Builds a calculator form from a static table of groups, rows and controls, and derives three
 * result modes from what the controls show. The controls are found again by object name, so the
 * table, the signal connections and the rules share one set of names. A finished edit goes through
 * ClampField, which bounds the number, writes it back and recalculates; a toggled box may first
 * move the bounds of other fields. The calculation runs in a fixed order: the VI/VPSS mode, then
 * FMU0 from it, then FMU1 from both. The last accepted number of a field is kept as the fallback
 * for text that cannot be read.
 */
#include "window/TbxFmuCalculatorDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace TbxFmu {

namespace {

// Indexed by the result of CalcViVpssMode, so the order has to match the kVi constants below. That
// method returns 0, 1 or 3; index 2 is still handled by CalcFmu0Mode.
const char *const kViVpssModeNames[] = {"VI_OFFLINE_VPSS_OFFLINE", "VI_ONLINE_VPSS_OFFLINE",
                                        "VI_OFFLINE_VPSS_ONLINE", "VI_ONLINE_VPSS_ONLINE"};
// Indexed by kFmuOff, kFmuWrap and kFmuDirect; reorder both together.
const char *const kFmuModeNames[] = {"KZ_FMU_MODE_OFF", "KZ_FMU_MODE_WRAP", "KZ_FMU_MODE_DIRECT"};

constexpr int kFmuOff = 0;
constexpr int kFmuWrap = 1;
constexpr int kFmuDirect = 2;
constexpr int kViOfflineVpssOffline = 0;
constexpr int kViOnlineVpssOffline = 1;
constexpr int kViOnlineVpssOnline = 3;
// Upper bound of the VI, VPSS and GDC sides. Two clamped sides multiply to at most 67108864, which
// fits in an int.
constexpr int kMaxSize = 8192;

// One control of a form row: a line edit (with the label before it) or a check box.
struct Control {
    // Object name and lookup key at once. Renaming a control here means renaming it in the signal
    // tables and the rules too.
    const char *name;
    const char *caption; // label of a line edit, text of a check box
    const char *value;   // default text of a line edit; null for a check box
};

struct Row {
    const char *label; // row label before the controls, or null
    std::initializer_list<Control> controls;
};

struct Group {
    const char *name;
    const char *title;
    QRect geometry;
    std::initializer_list<Row> rows;
};

// Ends in the full-width colon U+FF1A, which FieldCaption strips as well as the ASCII one.
const char kH[] = "H\uFF1A";

const Group kGroups[] = {
    {"groupBox", "VI", QRect(20, 20, 901, 181),
     {{nullptr,
       {{"ldtPipeNum", "pipe number", "1"},
        {"ldtViImageWidth", "OutPut Image W:", "3840"},
        {"ldtViImageHeight", kH, "2160"}}},
      {"function",
       {{"chkVIflip", "flip", nullptr},
        {"chkVICoverEx", "CoverEx", nullptr},
        {"chkVIcrop", "crop", nullptr},
        {"chkVImirror", "mirror", nullptr}}},
      {"DIS:", {{"chkVIgmedis", "gmedis", nullptr}, {"chkVIgyrodis", "gyrodis", nullptr}}},
      {"AIISP",
       {{"chkVIaibnr", "aibnr", nullptr},
        {"chkVIaidm", "aidm", nullptr},
        {"chkVIaidrc", "aidrc", nullptr},
        {"chkVIai3dnr", "ai3dnr", nullptr}}}}},
    {"groupBox_3", "Encode", QRect(20, 210, 901, 151),
     {{nullptr,
       {{"chkEncodedcf", "dcf/mpf", nullptr},
        {"ldtVencImageWidth", "resolution W:", "3840"},
        {"ldtVencImageHeight", kH, "2160"}}},
      {nullptr,
       {{"chkEncodeIncreaseFrame", "frame rate control(increase)", nullptr},
        {"chkEncodeOversizedFrame", "oversized frame recode enable", nullptr},
        {"chkEncodeDebreathingEffect", "debreath effect enable", nullptr},
        {"chkEncodePVC", "PVC enable", nullptr},
        {"chkColorToGray", "color to gray", nullptr}}},
      {"sys bind info:",
       {{"chkEncodeBindJpeg", "jpeg channel bind", nullptr},
        {"chkEncodeBindH264", "h264 channel bind", nullptr},
        {"chkEncodeBindH265", "h265 channel bind", nullptr}}}}},
    {"groupBox_2", "VPSS", QRect(20, 370, 901, 141),
     {{nullptr, {{"ldtVpssImageWidth", "OutPut Image W:", "3840"}, {"ldtVpssImageHeight", kH, "2160"}}},
      {nullptr,
       {{"chkVPSS3DNR", "3DNR", nullptr},
        {"chkVPSSmirror", "mirror", nullptr},
        {"chkVPSSflip", "flip", nullptr},
        {"ldtVpssGdcImageWidth", "  GDC Image W:", "3840"},
        {"ldtVpssGdcImageHeight", kH, "2160"}}},
      {nullptr,
       {{"chkVPSSfisheye", "fisheye", nullptr},
        {"chkVPSSfreeRotation", "free rotation", nullptr},
        {"chkVPSSpmf", "pmf", nullptr},
        {"chkVPSSlut", "lut", nullptr},
        {"chkVPSSldc", "ldc", nullptr},
        {"chkVPSSspread", "spread", nullptr},
        {"chkVPSSfov", "fov", nullptr},
        {"chkVPSSstitching", "stitch", nullptr},
        {"chkchn0_mirror", "chn0_mirror", nullptr},
        {"chkOtherGrpOnlyOffMode", "Other grp only off mode", nullptr}}},
      {nullptr,
       {{"chkVPSSoverlayEx", "overlayEx", nullptr},
        {"chkVPSSlineEx", "lineEx", nullptr},
        {"chkVPSSmosaicEx", "mosaicEx", nullptr},
        {"chkVPSScoverEx", "coverEx", nullptr},
        {"chkVPSSCornerEx", "CornerEx", nullptr},
        {"chkVPSSSumOfChannelBrightness", "luma", nullptr},
        {"chkVPSSEXChannel", "EXT channel", nullptr},
        {"chkVPSSmcf", "mcf", nullptr},
        {"chkchn0_lba", "chn0_lba", nullptr},
        {"chkchn0_cmp", "chn0_cmp", nullptr}}}}},
    {"groupBox_5", "Result", QRect(20, 520, 901, 171),
     {{nullptr, {{"ldtViVpssMode", "vi_vpss_mode", ""}}},
      {nullptr, {{"ldtFmu0Mode", "FMU0 mode", ""}}},
      {nullptr, {{"ldtFmu1Mode", "FMU1 mode", ""}}}}},
};

// The check boxes with slots of their own; every other one recalculates through OnCheckBoxChanged.
const char *const kOwnSlotBoxes[] = {"chkEncodeBindJpeg", "chkEncodeBindH264", "chkEncodeBindH265",
                                     "chkVPSSfisheye", "chkchn0_mirror"};

// The context is fixed to the dialog's class name, so the table's plain strings can be translated
// when the form is built.
QString Tr(const char *text) { return QCoreApplication::translate("TbxFmuCalculatorDlg", text); }

constexpr int kRowMargin = 8;

// A label's text without the blanks around it and its closing colon.
QString FieldCaption(const QString &label)
{
    // Trimming comes first, so that a colon followed by blanks is still found at the end. One
    // colon at most is removed: "  GDC Image W:" becomes "GDC Image W".
    QString caption = label.trimmed();
    if (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption;
}

// The width of text at the widget's font or at the application font it falls back to, whichever
// is wider.
int TextWidth(const QWidget *widget, const QString &text, int extra)
{
    return std::max(widget->fontMetrics().horizontalAdvance(text),
                    QFontMetrics(QApplication::font()).horizontalAdvance(text)) +
           extra;
}

// Narrows the gaps of the row at y when wider texts push its last control past the group's edge.
void FitRow(QGroupBox &box, int y)
{
    // The row is recognised by its exact y, so SetupForm has to give its widgets the same y and
    // call this once they are all placed.
    QList<QWidget *> row;
    for (QWidget *widget : box.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (widget->y() == y)
            row.append(widget);
    }
    std::sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    if (row.size() < 2)
        return;
    // QRect::right() is x + width - 1, hence the + 1 to get the real edge.
    const int over = row.last()->geometry().right() + 1 - (box.width() - kRowMargin);
    if (over <= 0)
        return;
    const int gaps = int(row.size()) - 1;
    // Shifts grow from left to right and are rounded up, while the first widget stays put. With
    // over = 10 and four widgets there are 3 gaps, and the others move by 4, 7 and 10 pixels, so
    // the last one lands exactly on the margin.
    for (int i = 1; i < row.size(); ++i)
        row[i]->move(row[i]->x() - (over * i + gaps - 1) / gaps, y);
}

} // namespace

TbxFmuCalculatorDlg::TbxFmuCalculatorDlg(QWidget *parent)
    : QWidget(parent)
{
    // The controls have to exist before the signals are connected, because connecting looks them
    // up by name. The final call fills the result fields, as no signal has fired yet.
    SetupForm();
    ConnectEditSignals();
    OnExportFMUResults();
}

void TbxFmuCalculatorDlg::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TbxFmuCalculatorDlg"));
    resize(954, 732);
    // Set before the children are created, because the widths of labels and check boxes are
    // measured below with the font they inherit.
    QFont font = this->font();
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);
    setWindowTitle(Tr("Tbx FMU Tool"));

    constexpr int kRowHeight = 20;
    constexpr int kRowStep = 32;
    constexpr int kBottomMargin = 4;
    constexpr int kEditWidth = 80;
    for (const Group &group : kGroups) {
        auto *box = new QGroupBox(Tr(group.title), this);
        box->setObjectName(QLatin1String(group.name));
        box->setGeometry(group.geometry);
        // The result group gets fixed label and edit widths and read-only fields, and it is
        // recognised by its object name.
        const bool results = qstrcmp(group.name, "groupBox_5") == 0;
        int y = 28;
        // Rows keep their step unless the last one would pass the group's lower edge.
        const int rows = int(group.rows.size());
        // The four VPSS rows in a height of 141 get (141 - 4 - 28 - 20) / 3 = 29 pixels, so the
        // last row starts at 115 and ends at 135. The VI group, 181 high, would allow 43 and stays
        // at 32. A single row skips the division by zero.
        const int rowStep =
            rows > 1 ? std::min(kRowStep, (group.geometry.height() - kBottomMargin - y - kRowHeight) / (rows - 1))
                     : kRowStep;
        for (const Row &row : group.rows) {
            int x = 15;
            if (row.label) {
                auto *label = new QLabel(Tr(row.label), box);
                label->setGeometry(x, y, TextWidth(label, label->text(), 8), kRowHeight);
                // Controls after a row label start at a fixed x, so that labelled rows line up
                // whatever the label's width.
                x = 110;
            }
            for (const Control &control : row.controls) {
                // The null pointer is what marks a check box; any other value makes a line edit.
                if (control.value) {
                    auto *label = new QLabel(Tr(control.caption), box);
                    const int labelWidth = results ? 120 : TextWidth(label, label->text(), 6);
                    label->setGeometry(x, y, labelWidth, kRowHeight);
                    x += labelWidth;
                    auto *edit = new QLineEdit(QLatin1String(control.value), box);
                    edit->setObjectName(QLatin1String(control.name));
                    const int editWidth = results ? 300 : kEditWidth;
                    edit->setGeometry(x, y, editWidth, kRowHeight);
                    edit->setReadOnly(results);
                    // The maps hold plain pointers; the widgets belong to their group box through
                    // Qt's parent relation.
                    m_edits.insert(edit->objectName(), edit);
                    int kept = 0;
                    QString unused;
                    // Seeds the fallback from the default text, so that an unreadable first entry
                    // already has a number to return to.
                    TbxFiniteNumber::ReadIntIn(edit->text(), INT_MIN, INT_MAX, {}, kept, unused);
                    m_kept.insert(edit->objectName(), kept);
                    // Without a translation, ldtViImageHeight is named "VI H" in messages, which
                    // tells it apart from the other fields captioned H.
                    m_fieldNames.insert(edit->objectName(),
                                        QStringLiteral("%1 %2").arg(Tr(group.title), FieldCaption(label->text())));
                    x += editWidth + 20;
                } else {
                    auto *check = new QCheckBox(Tr(control.caption), box);
                    check->setObjectName(QLatin1String(control.name));
                    const int width = TextWidth(check, check->text(), 28);
                    check->setGeometry(x, y, width, kRowHeight);
                    m_boxes.insert(check->objectName(), check);
                    x += width + 8;
                }
            }
            FitRow(*box, y);
            y += rowStep;
        }
    }
}

// Gives null for a name that is not in the table. Callers use the pointer without a check, so they
// must pass names from kGroups.
QLineEdit *TbxFmuCalculatorDlg::Edit(const char *name) const { return m_edits.value(QLatin1String(name)); }

QCheckBox *TbxFmuCalculatorDlg::Box(const char *name) const { return m_boxes.value(QLatin1String(name)); }

void TbxFmuCalculatorDlg::ConnectEditSignals()
{
    // editingFinished comes on Enter or loss of focus, not on each keystroke, so a half-typed
    // number is not clamped. setText does not emit it, so ClampField can write the field without
    // calling itself again. The read-only result fields have no entry here.
    const struct {
        const char *edit;
        const char *slot;
    } edits[] = {
        {"ldtPipeNum", SLOT(OnPipeNumChanged())},
        {"ldtViImageWidth", SLOT(OnViImageWidthChanged())},
        {"ldtViImageHeight", SLOT(OnViImageHeightChanged())},
        {"ldtVencImageWidth", SLOT(OnVencImageWidthChanged())},
        {"ldtVencImageHeight", SLOT(OnVencImageHeightChanged())},
        {"ldtVpssImageWidth", SLOT(OnVpssImageWidthChanged())},
        {"ldtVpssImageHeight", SLOT(OnVpssImageHeightChanged())},
        {"ldtVpssGdcImageWidth", SLOT(OnVpssGdcImageWidthChanged())},
        {"ldtVpssGdcImageHeight", SLOT(OnVpssGdcImageHeightChanged())},
    };
    for (const auto &entry : edits)
        connect(Edit(entry.edit), SIGNAL(editingFinished()), this, entry.slot);

    // Paired by position with kOwnSlotBoxes: an entry added or moved there needs the same change
    // here. These string-based connections are resolved at run time, so a misspelt slot still
    // compiles.
    const char *const boxSlots[] = {SLOT(OnChkEncodeBindJpegChanged(bool)), SLOT(OnChkEncodeBindH264Changed(bool)),
                                 SLOT(OnChkEncodeBindH265Changed(bool)), SLOT(OnCheckBoxVPSSfisheyeChanged(bool)),
                                 SLOT(OnCheckBoxChn0MirrorChanged(bool))};
    for (size_t i = 0; i < std::size(kOwnSlotBoxes); ++i)
        connect(Box(kOwnSlotBoxes[i]), SIGNAL(toggled(bool)), this, boxSlots[i]);
    ConnectCheckBoxSignals();
}

void TbxFmuCalculatorDlg::ConnectCheckBoxSignals()
{
    for (QCheckBox *box : qAsConst(m_boxes)) {
        // Boxes with their own slot are left out, since those slots already recalculate after
        // adjusting limits or other boxes.
        const auto own = std::find_if(std::begin(kOwnSlotBoxes), std::end(kOwnSlotBoxes),
                                      [box](const char *name) { return box->objectName() == QLatin1String(name); });
        if (own == std::end(kOwnSlotBoxes))
            connect(box, SIGNAL(toggled(bool)), this, SLOT(OnCheckBoxChanged(bool)));
    }
}

void TbxFmuCalculatorDlg::UpdateVencLimits()
{
    // JPEG, or no binding at all, selects the wide range of 32 to 16384. H264 or H265 without JPEG
    // selects 114 to 6144.
    const bool wide = Box("chkEncodeBindJpeg")->isChecked()
        || (!Box("chkEncodeBindH264")->isChecked() && !Box("chkEncodeBindH265")->isChecked());
    vencMinWidth = vencMinHeight = wide ? 32 : 114;
    vencMaxWidth = vencMaxHeight = wide ? 16384 : 6144;
    // Clamps the present sizes to the new limits at once: a width of 8000 becomes 6144 when H264
    // is ticked alone. It stays 6144 when the wide range returns, because the old number is not
    // remembered.
    OnVencImageWidthChanged();
    OnVencImageHeightChanged();
}

void TbxFmuCalculatorDlg::ClampField(QLineEdit *field, int lower, int upper)
{
    const QString name = field->objectName();
    const TbxFiniteNumber::Field where(m_fieldNames.value(name));
    int value = 0;
    // Two attempts follow. The first uses the real bounds, so that its error text can name them;
    // the second takes the full int range and its error is dropped. For a VI width, 9000 fails the
    // first, passes the second and becomes 8192 without a message.
    QString error, unused;
    // A whole number beyond the bounds is taken at the bound; the message names the bounds.
    const bool read = TbxFiniteNumber::ReadIntIn(field->text(), lower, upper, where, value, error)
                      || TbxFiniteNumber::ReadIntIn(field->text(), INT_MIN, INT_MAX, where, value, unused);
    if (!read)
        value = m_kept.value(name);
    // The kept value is bounded too, because the limits may have changed since it was stored.
    value = std::max(lower, std::min(value, upper));
    m_kept.insert(name, value);
    // The text has to be written before recalculating, because the rules read the fields' text
    // through Number.
    field->setText(QString::number(value));
    OnExportFMUResults();
    // Comes last, so that the field and the results are already consistent when the message
    // appears.
    if (!read)
        TbxMessageBox::Warning(QStringLiteral("Error"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxFmuCalculatorDlg::OnChkEncodeBindJpegChanged(bool)
{
    // Limits first: clamping can change the encode size, which CalcFmu1Mode compares with the VPSS
    // size.
    UpdateVencLimits();
    OnExportFMUResults();
}

void TbxFmuCalculatorDlg::OnChkEncodeBindH264Changed(bool state)
{
    // H264 and H265 exclude each other, while JPEG may be combined with either. Unchecking the
    // other box runs its slot with state false, which unchecks nothing, so the exchange ends
    // there.
    if (state && Box("chkEncodeBindH265")->isChecked())
        Box("chkEncodeBindH265")->setChecked(false);
    UpdateVencLimits();
    OnExportFMUResults();
}

void TbxFmuCalculatorDlg::OnChkEncodeBindH265Changed(bool state)
{
    if (state && Box("chkEncodeBindH264")->isChecked())
        Box("chkEncodeBindH264")->setChecked(false);
    UpdateVencLimits();
    OnExportFMUResults();
}

void TbxFmuCalculatorDlg::OnCheckBoxVPSSfisheyeChanged(bool state)
{
    // Fisheye raises the smallest GDC size, so ticking it turns a GDC width of 200 into 352.
    // Unticking lowers the bound again but leaves the 352.
    gdcMinWidth = state ? 352 : 120;
    gdcMinHeight = state ? 288 : 88;
    OnVpssGdcImageWidthChanged();
    OnVpssGdcImageHeightChanged();
    OnExportFMUResults();
}

void TbxFmuCalculatorDlg::OnCheckBoxChn0MirrorChanged(bool state)
{
    // The coupling is one-way: toggling the VPSS mirror box leaves this one alone. The rules read
    // chkVPSSmirror and not chkchn0_mirror, so the copy is what carries this switch into the
    // results.
    Box("chkVPSSmirror")->setChecked(state);
    OnExportFMUResults();
}

void TbxFmuCalculatorDlg::OnCheckBoxChanged(bool) { OnExportFMUResults(); }

void TbxFmuCalculatorDlg::OnPipeNumChanged() { ClampField(Edit("ldtPipeNum"), 1, INT_MAX); }

void TbxFmuCalculatorDlg::OnViImageWidthChanged() { ClampField(Edit("ldtViImageWidth"), 120, kMaxSize); }

void TbxFmuCalculatorDlg::OnViImageHeightChanged() { ClampField(Edit("ldtViImageHeight"), 88, kMaxSize); }

void TbxFmuCalculatorDlg::OnVencImageWidthChanged()
{
    // These bounds are members, read at the time of the call, because the bind boxes move them.
    ClampField(Edit("ldtVencImageWidth"), vencMinWidth, vencMaxWidth);
}

void TbxFmuCalculatorDlg::OnVencImageHeightChanged()
{
    ClampField(Edit("ldtVencImageHeight"), vencMinHeight, vencMaxHeight);
}

void TbxFmuCalculatorDlg::OnVpssImageWidthChanged() { ClampField(Edit("ldtVpssImageWidth"), 64, kMaxSize); }

void TbxFmuCalculatorDlg::OnVpssImageHeightChanged() { ClampField(Edit("ldtVpssImageHeight"), 64, kMaxSize); }

void TbxFmuCalculatorDlg::OnVpssGdcImageWidthChanged()
{
    // The lower bound depends on the fisheye box, so its slot sets the member before calling this.
    ClampField(Edit("ldtVpssGdcImageWidth"), gdcMinWidth, kMaxSize);
}

void TbxFmuCalculatorDlg::OnVpssGdcImageHeightChanged()
{
    ClampField(Edit("ldtVpssGdcImageHeight"), gdcMinHeight, kMaxSize);
}

void TbxFmuCalculatorDlg::OnExportFMUResults()
{
    // Each step needs the one before it. The defaults give VI_ONLINE_VPSS_ONLINE, which turns FMU0
    // off, and with no encoder bound FMU1 is off as well.
    const int mode = CalcViVpssMode();
    Edit("ldtViVpssMode")->setText(QLatin1String(kViVpssModeNames[mode]));
    const int fmu0 = CalcFmu0Mode(mode);
    Edit("ldtFmu0Mode")->setText(QLatin1String(kFmuModeNames[fmu0]));
    Edit("ldtFmu1Mode")->setText(QLatin1String(kFmuModeNames[CalcFmu1Mode(mode, fmu0)]));
}

bool TbxFmuCalculatorDlg::AnyChecked(std::initializer_list<const char *> names) const
{
    return std::any_of(names.begin(), names.end(), [this](const char *name) { return Box(name)->isChecked(); });
}

int TbxFmuCalculatorDlg::Number(const char *name) const
{
    int value = 0;
    QString error;
    // Accepts the whole int range and leaves bounding to ClampField, so a rule called in the
    // middle of an edit may see a number outside the field's limits. No message is shown from
    // here.
    return TbxFiniteNumber::ReadIntIn(Edit(name)->text(), INT_MIN, INT_MAX, TbxFiniteNumber::Field(), value, error)
               ? value
               : m_kept.value(QLatin1String(name));
}

int TbxFmuCalculatorDlg::CalcViVpssMode() const
{
    const int viWidth = Number("ldtViImageWidth");
    // The first match wins, so these conditions override the ones below. A width of exactly 4096
    // still passes.
    if (AnyChecked({"chkVIaibnr", "chkVIai3dnr", "chkVIaidm", "chkVIaidrc"}) || Number("ldtPipeNum") > 1
        || viWidth > 4096)
        return kViOfflineVpssOffline;
    const int viArea = viWidth * Number("ldtViImageHeight");
    const int vpssArea = Number("ldtVpssImageWidth") * Number("ldtVpssImageHeight");
    // The division is whole, so VPSS has to reach twice the VI area. 1920x1080 in and 3840x2160
    // out gives 4 and takes VPSS offline; 1.9 times the area gives 1 and does not. The zero test
    // guards the division.
    if (AnyChecked({"chkVPSSldc", "chkVPSSspread", "chkVPSSfov"}) || (viArea != 0 && vpssArea / viArea >= 2)
        || AnyChecked({"chkVIflip", "chkVICoverEx", "chkVPSSpmf", "chkVPSSfisheye", "chkVPSSfreeRotation",
                       "chkVIgmedis", "chkVIgyrodis"}))
        return kViOnlineVpssOffline;
    return kViOnlineVpssOnline;
}

int TbxFmuCalculatorDlg::Fmu0DirectCandidate(bool a, bool b, bool c) const
{
    // The VI mirror box counts here although CalcViVpssMode ignores it.
    if (a || b || c || AnyChecked({"chkVIgmedis", "chkVIgyrodis", "chkVImirror"}))
        return kFmuOff;
    return kFmuDirect;
}

int TbxFmuCalculatorDlg::CalcFmu0Mode(int viVpssMode) const
{
    // With VPSS online FMU0 is off whatever the other controls say.
    if (viVpssMode == 2 || viVpssMode == 3)
        return kFmuOff;
    const int candidate = Fmu0DirectCandidate(AnyChecked({"chkVIflip", "chkVICoverEx"}),
                                              AnyChecked({"chkVPSSpmf", "chkVPSSfisheye", "chkVPSSfreeRotation"}),
                                              AnyChecked({"chkVPSSldc", "chkVPSSspread", "chkVPSSfov"}));
    // The boxes that lead to mode 1 also make the candidate off, so direct comes out here when the
    // area ratio alone chose that mode and VI mirror is unchecked.
    if (viVpssMode == 1)
        return candidate;
    // Not every reason for mode 0 turns FMU0 off: two pipes without stitching, or aibnr alone,
    // still return the candidate.
    if ((Number("ldtPipeNum") > 1 && Box("chkVPSSstitching")->isChecked()) || Box("chkVIai3dnr")->isChecked()
        || Number("ldtViImageWidth") > 4096)
        return kFmuOff;
    return candidate;
}

int TbxFmuCalculatorDlg::CalcFmu1Mode(int viVpssMode, int fmu0Mode) const
{
    const int gdcWidth = Number("ldtVpssGdcImageWidth");
    const int vpssWidth = Number("ldtVpssImageWidth");
    const int vpssHeight = Number("ldtVpssImageHeight");
    const int vpssArea = vpssWidth * vpssHeight;
    if (Box("chkVPSSstitching")->isChecked() || gdcWidth > 4096)
        return kFmuOff;
    if (AnyChecked({"chkVPSSoverlayEx", "chkVPSSlineEx", "chkVPSSmosaicEx", "chkVPSScoverEx", "chkVPSSCornerEx",
                    "chkVPSSSumOfChannelBrightness", "chkchn0_lba", "chkVPSSEXChannel", "chkVPSSmcf",
                    "chkOtherGrpOnlyOffMode", "chkVPSSflip"}))
        return kFmuOff;
    // Whole division again. A GDC size of 3840x2160 over a VPSS size of 960x540 gives exactly 16
    // and turns FMU1 off, while 1280x720 gives 9 and passes.
    if (vpssArea != 0 && gdcWidth * Number("ldtVpssGdcImageHeight") / vpssArea >= 16)
        return kFmuOff;
    // Sides are rounded up before the comparison. 8192x2048 equals the limit of 16777216 and
    // passes; 8192x2050 counts as 8192x2052 and does not.
    if (AlignUp(vpssWidth, 32) * AlignUp(vpssHeight, 4) > 4096 * 4096)
        return kFmuOff;
    // Areas are compared, not sides, so 3840x2160 matches 2160x3840.
    if (vpssArea != Number("ldtVencImageWidth") * Number("ldtVencImageHeight"))
        return kFmuOff;
    return Fmu1EncodeRule(viVpssMode, fmu0Mode);
}

int TbxFmuCalculatorDlg::Fmu1EncodeRule(int viVpssMode, int fmu0Mode) const
{
    // Direct remains when none of these holds. With the default sizes, VI flip and H264 ticked,
    // the mode is 1 and FMU0 is off, so FMU1 becomes direct; without the flip the mode is 3 and it
    // becomes wrap.
    const bool wrap = AnyChecked({"chkVPSS3DNR", "chkVPSSmirror"}) || fmu0Mode == kFmuDirect
        || viVpssMode == kViOnlineVpssOnline;
    const int base = wrap ? kFmuWrap : kFmuDirect;
    // JPEG is tested first, so when it is bound together with H264 or H265 the frame options below
    // have no effect.
    if (Box("chkEncodeBindJpeg")->isChecked())
        return Box("chkEncodedcf")->isChecked() ? kFmuOff : base;
    if (AnyChecked({"chkEncodeBindH264", "chkEncodeBindH265"})) {
        if (AnyChecked({"chkEncodeIncreaseFrame", "chkEncodeOversizedFrame", "chkEncodeDebreathingEffect",
                        "chkEncodePVC", "chkColorToGray"}))
            return kFmuOff;
        return base;
    }
    // Without a bound encoder channel FMU1 stays off.
    return kFmuOff;
}

int TbxFmuCalculatorDlg::AlignUp(int value, int step)
{
    // 1000 with step 32 leaves a remainder of 8 and becomes 1024. Multiples come back unchanged,
    // as does the value when step is zero.
    if (step != 0 && value % step != 0)
        return value - value % step + step;
    return value;
}

} // namespace TbxFmu
