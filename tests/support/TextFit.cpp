#include "TextFit.h"

#include "MissingGlyphs.h"
#include "TextPaintRecorder.h"

#include "widgets/TbxChart.h"
#include "widgets/TbxTextContrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Need {
    int width = 0;
    int height = 0;
};

// The height a line of text needs when it is centred in its room as labels, buttons and boxes
// centre it: the line's box centred, its ink (descenders included) inside the room.
int InkHeight(const QFontMetrics &metrics, const QString &line)
{
    const QRect ink = metrics.tightBoundingRect(line);
    if (ink.isEmpty())
        return 0;
    // Ink from ascent + top to ascent + bottom below the box's top; the box centred in a room of
    // h puts its top at (h - height) / 2: the least h that holds both ends.
    const int above = metrics.ascent() + ink.top();
    const int below = metrics.ascent() + ink.bottom() + 1;
    return std::max(metrics.height() - 2 * above, 2 * below - metrics.height());
}

Need NeedAt(const QFontMetrics &metrics, const QStringList &lines)
{
    Need need;
    for (const QString &line : lines)
        need.width = std::max(need.width, metrics.horizontalAdvance(line));
    need.height = lines.size() == 1 ? InkHeight(metrics, lines.front())
                                    : metrics.height() + metrics.lineSpacing() * (int(lines.size()) - 1);
    return need;
}

// The room the text needs at the application font and at the widget's own font; a mnemonic's
// ampersand takes none.
Need Needed(const QWidget &widget, const QString &text, bool mnemonic = true)
{
    QString plain = text;
    if (mnemonic)
        plain.remove(QLatin1Char('&'));
    const QStringList lines = plain.split(QLatin1Char('\n'));
    const Need application = NeedAt(QFontMetrics(QApplication::font()), lines);
    const Need own = NeedAt(widget.fontMetrics(), lines);
    return {std::max(application.width, own.width), std::max(application.height, own.height)};
}

// A fault line when text needs more than room, else nothing.
void Compare(QStringList &faults, const QString &what, const QString &text, const Need &needed, const QSize &room)
{
    if (needed.width > room.width())
        faults << QStringLiteral("cuts %1\"%2\" (width %3 > %4)").arg(what, text).arg(needed.width).arg(room.width());
    if (needed.height > room.height())
        faults << QStringLiteral("cuts %1\"%2\" (height %3 > %4)").arg(what, text).arg(needed.height).arg(room.height());
}

// A fault line for each character of text that no installed font draws at font.
void GlyphFaults(QStringList &faults, const QString &what, const QString &text, const QFont &font)
{
    for (const QString &missing : MissingGlyphs::Of(text, font))
        faults << QStringLiteral("draws %1\"%2\" with a box for \"%3\" (U+%4), which no installed font has")
                      .arg(what, text, missing)
                      .arg(missing.toUcs4().value(0), 4, 16, QLatin1Char('0'));
}

// A text at the widget's font and at the application font, which a form's font falls back to.
void WidgetGlyphFaults(QStringList &faults, const QString &what, const QString &text, const QWidget &widget)
{
    GlyphFaults(faults, what, text, widget.font());
    if (!(widget.font() == QApplication::font()))
        GlyphFaults(faults, what, text, QApplication::font());
}

void LabelFaults(QStringList &faults, const QLabel &label)
{
    if (label.text().isEmpty() || Qt::mightBeRichText(label.text()))
        return;
    WidgetGlyphFaults(faults, QString(), label.text(), label);
    if (label.wordWrap())
        return;
    const int margin = std::max(label.margin(), 0);
    const int indent = std::max(label.indent(), 0);
    const QRect inside = label.contentsRect();
    const QSize room(inside.width() - 2 * margin - indent, inside.height() - 2 * margin);
    Compare(faults, QString(), label.text(), Needed(label, label.text()), room);
}

void TabFaults(QStringList &faults, const QTabBar &tabBar)
{
    for (int i = 0; i < tabBar.count(); ++i) {
        Compare(faults, QStringLiteral("tab "), tabBar.tabText(i), Needed(tabBar, tabBar.tabText(i)),
                tabBar.tabRect(i).size());
        WidgetGlyphFaults(faults, QStringLiteral("tab "), tabBar.tabText(i), tabBar);
    }
}

void ButtonFaults(QStringList &faults, const QAbstractButton &button)
{
    if (button.text().isEmpty() || qobject_cast<const QToolButton *>(&button))
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(&button))
        element = QStyle::SE_RadioButtonContents;
    QSize room = button.style()->subElementRect(element, &option, &button).size();
    if (element == QStyle::SE_PushButtonContents && !button.icon().isNull())
        room.rwidth() -= button.iconSize().width() + 4;
    Compare(faults, QString(), button.text(), Needed(button, button.text()), room);
    WidgetGlyphFaults(faults, QString(), button.text(), button);
}

// The box shows any of its items once chosen: each must fit its text field.
void ComboFaults(QStringList &faults, const QComboBox &combo)
{
    for (int i = 0; i < combo.count(); ++i)
        WidgetGlyphFaults(faults, QStringLiteral("item "), combo.itemText(i), combo);
    if (combo.isEditable())
        return;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = false;
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    for (int i = 0; i < combo.count(); ++i) {
        QSize room = field.size();
        if (!combo.itemIcon(i).isNull())
            room.rwidth() -= combo.iconSize().width() + 4;
        Compare(faults, QStringLiteral("item "), combo.itemText(i), Needed(combo, combo.itemText(i)), room);
    }
}

// The text of a line edit shows whole, not scrolled: the room its style leaves inside the frame,
// less its text margins and the margin the edit keeps on each side of its line.
void LineEditFaults(QStringList &faults, const QLineEdit &edit)
{
    const QWidget *parent = edit.parentWidget();
    if (edit.text().isEmpty() || edit.echoMode() != QLineEdit::Normal ||
        qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent))
        return;
    WidgetGlyphFaults(faults, QString(), edit.text(), edit);
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.features = QStyleOptionFrame::None;
    const int lineMargin = 2;
    const QRect room = edit.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                           .marginsRemoved(edit.textMargins())
                           .adjusted(lineMargin, 0, -lineMargin, 0);
    Compare(faults, QString(), edit.text(), Needed(edit, edit.text(), false), room.size());
}

// A text box whose text the user does not edit (read-only or disabled) shows it without
// scrolling sideways.
void TextBoxFaults(QStringList &faults, const QAbstractScrollArea &box, bool readOnly, const QString &text)
{
    if ((!readOnly && box.isEnabled()) || text.isEmpty())
        return;
    WidgetGlyphFaults(faults, QString(), text, box);
    const QScrollBar *across = box.horizontalScrollBar();
    if (across->maximum() > 0)
        faults << QStringLiteral("scrolls its text sideways (%1 px more than its width)").arg(across->maximum());
}

// Each header section's text within its section, measured as the header measures a section.
void HeaderFaults(QStringList &faults, const QHeaderView &header)
{
    if (!header.isVisible() || !header.model())
        return;
    const Qt::Orientation orientation = header.orientation();
    for (int logical = 0; logical < header.count(); ++logical) {
        if (header.isSectionHidden(logical) || header.sectionSize(logical) <= 0)
            continue;
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.orientation = orientation;
        option.section = logical;
        option.text = header.model()->headerData(logical, orientation, Qt::DisplayRole).toString();
        option.icon = header.model()->headerData(logical, orientation, Qt::DecorationRole).value<QIcon>();
        if (header.isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        const QSize needed = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header);
        const QSize room = orientation == Qt::Horizontal ? QSize(header.sectionSize(logical), header.height())
                                                         : QSize(header.width(), header.sectionSize(logical));
        if (option.text.isEmpty())
            continue;
        WidgetGlyphFaults(faults, QStringLiteral("header "), option.text, header);
        Compare(faults, QStringLiteral("header "), option.text, {needed.width(), needed.height()}, room);
    }
}

// At most this many cells of a view are measured.
const int kMaxCells = 4096;

// Each cell's text within its cell: the delegate's size for it against the cell's rectangle.
void CellFaults(QStringList &faults, const QAbstractItemView &view)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return;
    int measured = 0;
    for (int row = 0; row < model->rowCount(view.rootIndex()) && measured < kMaxCells; ++row) {
        for (int column = 0; column < model->columnCount(view.rootIndex()) && measured < kMaxCells; ++column) {
            const QModelIndex index = model->index(row, column, view.rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view.visualRect(index);
            if (text.isEmpty() || cell.isEmpty() || view.indexWidget(index))
                continue;
            ++measured;
            QStyleOptionViewItem option;
            option.initFrom(view.viewport());
            option.font = view.font();
            option.fontMetrics = view.fontMetrics();
            option.rect = cell;
            option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
            const QSize needed = view.itemDelegate(index)->sizeHint(option, index);
            WidgetGlyphFaults(faults, QStringLiteral("cell "), text, view);
            Compare(faults, QStringLiteral("cell "), text, {needed.width(), needed.height()}, cell.size());
        }
    }
}

void ItemViewFaults(QStringList &faults, const QAbstractItemView &view)
{
    if (const auto *table = qobject_cast<const QTableView *>(&view)) {
        HeaderFaults(faults, *table->horizontalHeader());
        HeaderFaults(faults, *table->verticalHeader());
    } else if (const auto *tree = qobject_cast<const QTreeView *>(&view)) {
        HeaderFaults(faults, *tree->header());
    } else {
        return;
    }
    CellFaults(faults, view);
}

// Where a label or check box draws its text, in its parent's coordinates.
QRect TextArea(const QWidget &widget, const QString &text)
{
    const Need need = Needed(widget, text);
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        const QRect inside = label->contentsRect();
        const QRect area = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               QSize(need.width, need.height).boundedTo(inside.size()), inside);
        return area.translated(label->pos());
    }
    // A check box or radio button: its text's ink centred in the room beside the indicator.
    const auto &button = static_cast<const QAbstractButton &>(widget);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QStyle::SubElement element = qobject_cast<const QRadioButton *>(&widget) ? QStyle::SE_RadioButtonContents
                                                                                   : QStyle::SE_CheckBoxContents;
    const QRect inside = button.style()->subElementRect(element, &option, &button);
    const QRect area = QStyle::alignedRect(widget.layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                           QSize(need.width, need.height).boundedTo(inside.size()), inside);
    return area.translated(widget.pos());
}

// A label's or check box's text that a visible sibling lies over.
// The text of a label, check box or radio button (empty for other widgets).
QString OwnText(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->pixmap(Qt::ReturnByValue).isNull() ? label->text() : QString();
    if (qobject_cast<const QCheckBox *>(&widget) || qobject_cast<const QRadioButton *>(&widget))
        return static_cast<const QAbstractButton &>(widget).text();
    return QString();
}

// Where a sibling draws, in its parent's coordinates: a label, check box or radio button that
// fills no background only its text (and indicator), any other widget its whole rectangle.
QRect DrawnArea(const QWidget &widget)
{
    const QString text = OwnText(widget);
    if (text.isEmpty() || widget.autoFillBackground() || Qt::mightBeRichText(text))
        return widget.geometry();
    QRect area = TextArea(widget, text);
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QStyle::SubElement indicator = qobject_cast<const QRadioButton *>(button)
                                                 ? QStyle::SE_RadioButtonIndicator
                                                 : QStyle::SE_CheckBoxIndicator;
        area |= button->style()->subElementRect(indicator, &option, button).translated(button->pos());
    }
    return area;
}

void CoveredFaults(QStringList &faults, const QWidget &widget)
{
    const QString text = OwnText(widget);
    const QWidget *parent = widget.parentWidget();
    if (text.isEmpty() || !parent || widget.isWindow())
        return;
    const QRect area = TextArea(widget, text);
    for (const QObject *object : parent->children()) {
        const auto *other = qobject_cast<const QWidget *>(object);
        if (!other || other == &widget || !other->isVisible() || other->isWindow())
            continue;
        if (DrawnArea(*other).intersects(area))
            faults << QStringLiteral("\"%1\" is covered by %2 %3")
                          .arg(text, QLatin1String(other->metaObject()->className()), other->objectName());
    }
}

} // namespace

QStringList TextFit::Faults(const QWidget &widget)
{
    QStringList faults;
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        LabelFaults(faults, *label);
    else if (const auto *tabBar = qobject_cast<const QTabBar *>(&widget))
        TabFaults(faults, *tabBar);
    else if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        ButtonFaults(faults, *button);
    else if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
        ComboFaults(faults, *combo);
    else if (const auto *edit = qobject_cast<const QLineEdit *>(&widget))
        LineEditFaults(faults, *edit);
    else if (const auto *box = qobject_cast<const QTextEdit *>(&widget))
        TextBoxFaults(faults, *box, box->isReadOnly(), box->toPlainText());
    else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&widget))
        TextBoxFaults(faults, *plain, plain->isReadOnly(), plain->toPlainText());
    else if (const auto *view = qobject_cast<const QAbstractItemView *>(&widget))
        ItemViewFaults(faults, *view);
    else if (const auto *group = qobject_cast<const QGroupBox *>(&widget))
        WidgetGlyphFaults(faults, QStringLiteral("title "), group->title(), *group);
    CoveredFaults(faults, widget);
    return faults;
}

QStringList TextFit::PopupFaults(QComboBox &combo)
{
    QStringList faults;
    if (combo.count() == 0)
        return faults;
    combo.showPopup();
    QApplication::processEvents();
    QAbstractItemView *view = combo.view();
    // Each item drawn by the list's delegate in a row as wide as the list: its text shows whole
    // when none of it is clipped or left out and it ends before the margin a view's item keeps.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.decorationSize = combo.iconSize();
    const int room = view->viewport()->width();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    for (int i = 0; i < combo.count(); ++i) {
        const QModelIndex index = combo.model()->index(i, combo.modelColumn(), combo.rootModelIndex());
        const int height = std::max(view->visualRect(index).height(), view->fontMetrics().height());
        option.rect = QRect(0, 0, room, height);
        TextPaintRecorder recorder(option.rect.size(), *view->viewport());
        {
            QPainter painter(&recorder);
            view->itemDelegate(index)->paint(&painter, option, index);
        }
        const QString text = combo.itemText(i);
        if (recorder.Clipped() || recorder.Right() > room - margin ||
            recorder.Joined().remove(QLatin1Char('&')) != QString(text).remove(QLatin1Char('&')))
            faults << QStringLiteral("popup cuts \"%1\" (drawn \"%2\" in a list %3 px wide)")
                          .arg(text, recorder.Joined())
                          .arg(room);
    }
    combo.hidePopup();
    QApplication::processEvents();
    return faults;
}

namespace {

// The texts a Qwt scale draws (its tick labels and its title) that run into each other.
QStringList QwtScaleFaults(QWidget &scale)
{
    QStringList faults;
    TextPaintRecorder recorder(scale.size(), scale);
    scale.render(&recorder);
    const QList<TextPaintRecorder::Text> &texts = recorder.Texts();
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            if (texts[i].drawn.intersects(texts[j].drawn))
                faults << QStringLiteral("draws scale labels \"%1\" and \"%2\" into each other")
                              .arg(texts[i].text, texts[j].text);
        }
    }
    return faults;
}

} // namespace

QStringList TextFit::PlotFaults(QWidget &widget)
{
    QStringList faults;
    if (widget.inherits("QwtScaleWidget"))
        return QwtScaleFaults(widget);
    auto *chart = qobject_cast<TbxChart *>(&widget);
    if (!chart)
        return faults;
    // Labels are placed when the chart paints.
    chart->grab();
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const QVector<QRect> labels = chart->ScaleLabelRects(axis);
        for (int i = 1; i < labels.size(); ++i) {
            if (labels[i].intersects(labels[i - 1]))
                faults << QStringLiteral("draws %1 scale labels %2 and %3 into each other")
                              .arg(axis == Qt::Horizontal ? QStringLiteral("X") : QStringLiteral("Y"))
                              .arg(i - 1)
                              .arg(i);
        }
    }
    return faults;
}

QStringList TextFit::FormFaults(QWidget &form)
{
    QStringList faults;
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        for (const QString &fault : Faults(*widget) + PlotFaults(*widget))
            faults << widget->objectName() + QStringLiteral(": ") + fault;
    }
    return faults;
}

namespace {

bool NearColour(QRgb a, const QColor &b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) < 48;
}

// The colour a text is drawn over: the commonest colour of its box in the picture that is not near
// the text's own (its glyphs, antialiased).
QColor BackgroundOf(const QImage &picture, const QRect &box, const QColor &ink)
{
    QHash<QRgb, int> counts;
    const QRect inside = box.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!NearColour(row[x], ink))
                ++counts[row[x] | 0xff000000u];
        }
    }
    QRgb common = 0;
    int most = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return most > 0 ? QColor::fromRgb(common) : QColor();
}

bool PaintsItself(const QWidget &widget)
{
    const char *name = widget.metaObject()->className();
    return name[0] != 'Q' || qstrncmp(name, "Qwt", 3) == 0;
}

// The text items one drawText gave (an item a script or a font fallback), joined back into one.
QList<TextPaintRecorder::Text> JoinedTexts(const QList<TextPaintRecorder::Text> &items)
{
    QList<TextPaintRecorder::Text> texts;
    for (const TextPaintRecorder::Text &item : items) {
        if (item.text.trimmed().isEmpty())
            continue;
        if (!texts.isEmpty()) {
            TextPaintRecorder::Text &last = texts.last();
            if (std::abs(last.drawn.bottom() - item.drawn.bottom()) < 0.5 &&
                std::abs(last.drawn.right() - item.drawn.left()) < 0.5 && last.colour == item.colour) {
                last.text += item.text;
                last.drawn |= item.drawn;
                last.shown |= item.shown;
                last.ink |= item.ink;
                last.clip |= item.clip;
                continue;
            }
        }
        texts.append(item);
    }
    return texts;
}

void ApartFaults(QStringList &faults, const QList<TextPaintRecorder::Text> &texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            if (texts[i].ink == texts[j].ink)
                continue; // the same text drawn twice (a shadow, a redraw)
            if (texts[i].ink.adjusted(-0.5, -0.5, 0.5, 0.5).intersects(texts[j].ink))
                faults << QStringLiteral("paints \"%1\" and \"%2\" into each other").arg(texts[i].text, texts[j].text);
        }
    }
}

// A painted label read as a finite number (thousands separated by commas).
bool Number(const QString &text, double &value)
{
    bool number = false;
    value = QString(text).remove(QLatin1Char(',')).toDouble(&number);
    return number && std::isfinite(value);
}

// Scale labels read as numbers: two alike on one axis (a scale rounded to too few digits).
void RepeatFaults(QStringList &faults, const QWidget &widget, const QList<TextPaintRecorder::Text> &texts)
{
    if (!widget.inherits("QwtScaleWidget") && !widget.inherits("TbxChart"))
        return;
    for (int i = 0; i < texts.size(); ++i) {
        double value = 0;
        if (!Number(texts[i].text, value))
            continue;
        for (int j = i + 1; j < texts.size(); ++j) {
            const bool row = std::abs(texts[i].drawn.center().y() - texts[j].drawn.center().y()) < 1;
            const bool column = std::abs(texts[i].drawn.center().x() - texts[j].drawn.center().x()) < 1 ||
                                std::abs(texts[i].drawn.right() - texts[j].drawn.right()) < 1;
            if (texts[i].text == texts[j].text && (row || column)) {
                faults << QStringLiteral("labels its scale \"%1\" twice").arg(texts[i].text);
                return;
            }
        }
    }
}

// A scale of a plot: three or more numbers in a row or a column, evenly stepped in the order they
// stand, each beside a straight line across the plot (its grid line or tick).
struct Scale {
    QList<TextPaintRecorder::Text> labels;
    QList<QLineF> lines;
};

// The line across the plot that label stands at the end of, one no other label of its scale has:
// horizontal for a label of a column, vertical for one of a row, within the label's size of it
// across the line and of its end along it.
bool LineBeside(const TextPaintRecorder::Text &label, bool column, const QList<QLineF> &lines,
                const QList<QLineF> &taken, QLineF &found)
{
    const QRectF &at = label.drawn;
    const QPointF middle = at.center();
    for (const QLineF &line : lines) {
        if (taken.contains(line))
            continue;
        const bool horizontal = std::abs(line.dy()) < 0.5 && std::abs(line.dx()) > TextPaintRecorder::MARK_SIZE;
        const bool vertical = std::abs(line.dx()) < 0.5 && std::abs(line.dy()) > TextPaintRecorder::MARK_SIZE;
        if (column && horizontal && std::abs(line.y1() - middle.y()) <= at.height() &&
            std::min(std::abs(line.x1() - middle.x()), std::abs(line.x2() - middle.x())) <= at.width() * 1.5) {
            found = line;
            return true;
        }
        if (!column && vertical && std::abs(line.x1() - middle.x()) <= at.width() &&
            std::min(std::abs(line.y1() - middle.y()), std::abs(line.y2() - middle.y())) <= at.height() * 1.5) {
            found = line;
            return true;
        }
    }
    return false;
}

// The scale the labels at one place (sorted along it) make, if they make one.
bool MakesScale(QList<TextPaintRecorder::Text> labels, bool column, const QList<QLineF> &lines, Scale &scale)
{
    if (labels.size() < 3)
        return false;
    std::sort(labels.begin(), labels.end(), [column](const TextPaintRecorder::Text &a, const TextPaintRecorder::Text &b) {
        return column ? a.drawn.center().y() < b.drawn.center().y() : a.drawn.center().x() < b.drawn.center().x();
    });
    double first = 0;
    double second = 0;
    Number(labels[0].text, first);
    Number(labels[1].text, second);
    const double step = second - first;
    if (step == 0)
        return false;
    for (int i = 0; i < labels.size(); ++i) {
        double value = 0;
        Number(labels[i].text, value);
        if (std::abs(value - (first + i * step)) > std::abs(step) * 1e-6)
            return false;
    }
    scale = Scale{labels, {}};
    for (const TextPaintRecorder::Text &label : labels) {
        QLineF line;
        if (!LineBeside(label, column, lines, scale.lines, line))
            return false;
        scale.lines << line;
    }
    return true;
}

// Every scale among the painted numbers: rows by their middle, columns by their left, right or
// middle.
QList<Scale> ScalesOf(const QList<TextPaintRecorder::Text> &texts, const QList<QLineF> &lines)
{
    QList<TextPaintRecorder::Text> numbers;
    for (const TextPaintRecorder::Text &text : texts) {
        double value = 0;
        if (Number(text.text, value))
            numbers << text;
    }
    const std::function<qreal(const QRectF &)> places[] = {
        [](const QRectF &r) { return r.center().y(); }, [](const QRectF &r) { return r.left(); },
        [](const QRectF &r) { return r.right(); }, [](const QRectF &r) { return r.center().x(); }};
    QList<Scale> scales;
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<bool> grouped(size_t(numbers.size()), false);
        for (int i = 0; i < numbers.size(); ++i) {
            if (grouped[i])
                continue;
            QList<TextPaintRecorder::Text> group;
            for (int j = i; j < numbers.size(); ++j) {
                if (!grouped[j] && std::abs(places[kind](numbers[j].drawn) - places[kind](numbers[i].drawn)) < 1) {
                    grouped[j] = true;
                    group << numbers[j];
                }
            }
            Scale scale;
            if (MakesScale(group, kind > 0, lines, scale))
                scales << scale;
        }
    }
    return scales;
}

// A plot that draws its plane as a picture (a colour plane) and scales with lines across it: its
// scale labels stand beside the plane, not on it, and it draws its points inside the plane.
void PlotPlaneFaults(QStringList &faults, const TextPaintRecorder &recorder, const QList<TextPaintRecorder::Text> &texts)
{
    const QList<Scale> scales = ScalesOf(texts, recorder.Lines());
    QRectF plane;
    for (const Scale &scale : scales) {
        for (const QRectF &picture : recorder.Pictures()) {
            for (const QLineF &line : scale.lines) {
                if (picture.adjusted(-1, -1, 1, 1).contains(line.center()))
                    plane |= picture;
            }
        }
    }
    if (plane.isEmpty())
        return;
    const QRectF inner = plane.adjusted(1, 1, -1, -1);
    QList<QRectF> met; // a label of two scales (a column by its left and by its right) counts once
    for (const Scale &scale : scales) {
        for (const TextPaintRecorder::Text &label : scale.labels) {
            if (!inner.intersects(label.ink) || met.contains(label.ink))
                continue;
            met << label.ink;
            faults << QStringLiteral("draws its scale label \"%1\" on its plot's plane (at %2, %3 in %4, %5 %6 x %7)")
                              .arg(label.text)
                              .arg(label.ink.x(), 0, 'f', 0)
                              .arg(label.ink.y(), 0, 'f', 0)
                              .arg(plane.x(), 0, 'f', 0)
                              .arg(plane.y(), 0, 'f', 0)
                              .arg(plane.width(), 0, 'f', 0)
                              .arg(plane.height(), 0, 'f', 0);
        }
    }
    const QRectF bounds = plane.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const QRectF &mark : recorder.Marks()) {
        if (!bounds.contains(mark)) {
            faults << QStringLiteral("draws a point at %1, %2 outside its plot's plane (%3, %4 %5 x %6)")
                          .arg(mark.center().x(), 0, 'f', 0)
                          .arg(mark.center().y(), 0, 'f', 0)
                          .arg(plane.x(), 0, 'f', 0)
                          .arg(plane.y(), 0, 'f', 0)
                          .arg(plane.width(), 0, 'f', 0)
                          .arg(plane.height(), 0, 'f', 0);
            break;
        }
    }
}

} // namespace

QStringList TextFit::PaintFaults(QWidget &widget)
{
    QStringList faults;
    if (!PaintsItself(widget) || widget.size().isEmpty())
        return faults;
    TextPaintRecorder recorder(widget.size(), widget);
    widget.render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    const QList<TextPaintRecorder::Text> texts = JoinedTexts(recorder.Texts());
    if (texts.isEmpty())
        return faults;
    const QRectF bounds(QPointF(0, 0), QSizeF(widget.size()));
    // The ink's rectangle is rounded outward to the pixel.
    const qreal slack = 1.0;
    for (const TextPaintRecorder::Text &text : texts) {
        if (!bounds.adjusted(-slack, -slack, slack, slack).contains(text.ink))
            faults << QStringLiteral("paints \"%1\" past its edge (at %2, %3 in %4 x %5)")
                          .arg(text.text)
                          .arg(text.ink.x(), 0, 'f', 0)
                          .arg(text.ink.y(), 0, 'f', 0)
                          .arg(widget.width())
                          .arg(widget.height());
        else if (!text.clip.adjusted(-slack, -slack, slack, slack).contains(text.ink))
            faults << QStringLiteral("cuts the painted \"%1\" at its clip (ink %2,%3 %4 x %5, clip %6,%7 %8 x %9)")
                          .arg(text.text)
                          .arg(text.ink.x(), 0, 'f', 1)
                          .arg(text.ink.y(), 0, 'f', 1)
                          .arg(text.ink.width(), 0, 'f', 1)
                          .arg(text.ink.height(), 0, 'f', 1)
                          .arg(text.clip.x(), 0, 'f', 1)
                          .arg(text.clip.y(), 0, 'f', 1)
                          .arg(text.clip.width(), 0, 'f', 1)
                          .arg(text.clip.height(), 0, 'f', 1);
        for (const QRectF &mark : recorder.Marks()) {
            if (mark.intersects(text.ink)) {
                faults << QStringLiteral("paints \"%1\" over a mark at %2, %3")
                              .arg(text.text)
                              .arg(mark.x(), 0, 'f', 0)
                              .arg(mark.y(), 0, 'f', 0);
                break;
            }
        }
    }
    ApartFaults(faults, texts);
    RepeatFaults(faults, widget, texts);
    PlotPlaneFaults(faults, recorder, texts);
    const QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const TextPaintRecorder::Text &text : texts) {
        if (text.colour.alpha() < 255)
            continue;
        const QColor under = BackgroundOf(picture, text.ink.toAlignedRect(), text.colour);
        if (under.isValid() && TbxTextContrast::Ratio(text.colour, under) < TbxTextContrast::MIN_RATIO)
            faults << QStringLiteral("paints \"%1\" in %2 over %3 (contrast %4:1)")
                          .arg(text.text, text.colour.name(), under.name())
                          .arg(TbxTextContrast::Ratio(text.colour, under), 0, 'f', 2);
    }
    return faults;
}

QStringList TextFit::ViewFaults(const QWidget &widget)
{
    QStringList faults;
    const auto *view = qobject_cast<const QAbstractItemView *>(&widget);
    if (!view || !view->model() || !(qobject_cast<const QTableView *>(view) || qobject_cast<const QListView *>(view) ||
                                     qobject_cast<const QTreeView *>(view)))
        return faults;
    const QAbstractItemModel *model = view->model();
    const QRect port = view->viewport()->rect();
    const bool scrollsDown = view->verticalScrollBar()->maximum() > 0 &&
                             view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const bool scrollsAcross = view->horizontalScrollBar()->maximum() > 0 &&
                               view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    const int rows = std::min(model->rowCount(view->rootIndex()), kMaxCells);
    const int columns = std::min(model->columnCount(view->rootIndex()), 64);
    for (int row = 0; row < rows && !scrollsDown; ++row) {
        const QRect cell = view->visualRect(model->index(row, 0, view->rootIndex()));
        if (cell.isEmpty())
            continue;
        if (cell.bottom() > port.bottom()) {
            faults << (cell.top() > port.bottom()
                           ? QStringLiteral("hides row %1 below its view (%2 px high)").arg(row + 1).arg(port.height())
                           : QStringLiteral("cuts row %1 (%2 of its %3 px show)")
                                 .arg(row + 1)
                                 .arg(port.bottom() - cell.top() + 1)
                                 .arg(cell.height()));
            break;
        }
    }
    for (int column = 0; column < columns && !scrollsAcross && rows > 0; ++column) {
        const QRect cell = view->visualRect(model->index(0, column, view->rootIndex()));
        if (cell.isEmpty())
            continue;
        if (cell.right() > port.right()) {
            faults << (cell.left() > port.right()
                           ? QStringLiteral("hides column %1 right of its view (%2 px wide)").arg(column + 1).arg(port.width())
                           : QStringLiteral("cuts column %1 (%2 of its %3 px show)")
                                 .arg(column + 1)
                                 .arg(port.right() - cell.left() + 1)
                                 .arg(cell.width()));
            break;
        }
    }
    return faults;
}
