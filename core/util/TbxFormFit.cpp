#include "util/TbxFormFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextEdit>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A main window's own layout lists no items (it warns when asked): its central widget, bars and
// docks are fitted as widgets of their own.
bool IsMainWindowLayout(const QLayout *layout)
{
    auto *main = qobject_cast<const QMainWindow *>(layout->parentWidget());
    return main && main->layout() == layout;
}

bool InLayout(const QLayout *layout, const QWidget &widget)
{
    if (!layout || IsMainWindowLayout(layout))
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == &widget || InLayout(item->layout(), widget))
            return true;
    }
    return false;
}

// Drops the sizes a layout and the layouts inside it keep from before the widgets' limits changed.
void Invalidate(QLayout *layout)
{
    if (!layout)
        return;
    layout->invalidate();
    if (IsMainWindowLayout(layout))
        return;
    for (int i = 0; i < layout->count(); ++i)
        Invalidate(layout->itemAt(i)->layout());
}

void InvalidateLayouts(QWidget &form)
{
    Invalidate(form.layout());
    for (QWidget *widget : form.findChildren<QWidget *>())
        Invalidate(widget->layout());
}

// Lifts the limits the form gave the widget along one axis below what its text needs; a fixed
// size stays fixed.
void Unclamp(QWidget &widget, Qt::Orientation axis, int needed)
{
    const bool across = axis == Qt::Horizontal;
    const int least = across ? widget.minimumWidth() : widget.minimumHeight();
    const int most = across ? widget.maximumWidth() : widget.maximumHeight();
    const bool fixed = least == most;
    if (most < needed)
        across ? widget.setMaximumWidth(needed) : widget.setMaximumHeight(needed);
    if ((fixed || least > 0) && least < needed)
        across ? widget.setMinimumWidth(needed) : widget.setMinimumHeight(needed);
}

// The room lines of text take at metrics: the widest line, and the lines' height.
QSize TextSize(const QFontMetrics &metrics, const QStringList &lines)
{
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() + metrics.lineSpacing() * (int(lines.size()) - 1));
}

// How much more room text takes at the application font than at the widget's own: a form's font
// that is not installed falls back, at the end of the chain to the application font.
QSize FallbackExtra(const QWidget &widget, const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    const QStringList lines = plain.split(QLatin1Char('\n'));
    const QSize own = TextSize(widget.fontMetrics(), lines);
    const QSize application = TextSize(QFontMetrics(QApplication::font()), lines);
    return QSize(std::max(0, application.width() - own.width()), std::max(0, application.height() - own.height()));
}

// A combo box shows any of its items once chosen: the width of its widest item at either font
// and what the style puts beside the text field.
QSize ComboNeed(const QComboBox &combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = false;
    option.frame = combo.hasFrame();
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const QFontMetrics application(QApplication::font());
    int text = 0;
    for (int i = 0; i < combo.count(); ++i) {
        const QString item = combo.itemText(i);
        const int icon = combo.itemIcon(i).isNull() ? 0 : combo.iconSize().width() + 4;
        text = std::max(text, icon + std::max(combo.fontMetrics().horizontalAdvance(item),
                                              application.horizontalAdvance(item)));
    }
    return QSize(combo.width() - field.width() + text, 0);
}

// A label needs the width of its text at either font, and its lines' height at either font
// inside its margins.
QSize LabelNeed(const QLabel &label, const QString &text)
{
    if (text.isEmpty())
        return QSize(0, 0);
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    const QStringList lines = plain.split(QLatin1Char('\n'));
    const int height = std::max(TextSize(label.fontMetrics(), lines).height(),
                                TextSize(QFontMetrics(QApplication::font()), lines).height());
    const QMargins frame = label.contentsMargins();
    const int margin = std::max(label.margin(), 0);
    return QSize(label.sizeHint().width() + FallbackExtra(label, text).width(),
                 height + frame.top() + frame.bottom() + 2 * margin);
}

// A button needs the width of its text at either font; its height is the style's.
QSize ButtonNeed(const QAbstractButton &button)
{
    return QSize(button.sizeHint().width() + FallbackExtra(button, button.text()).width(), 0);
}

// A line edit needs the width of its text at either font, the margins it keeps beside its line and
// the pixel of the cursor after the text, so that it shows its text without scrolling.
QSize LineEditNeed(const QLineEdit &edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins text = edit.textMargins();
    const int lineMargins = 2 * 2;
    const int cursor = 1;
    const int beside = edit.width() - contents.width() + text.left() + text.right() + lineMargins + cursor;
    const QFontMetrics application(QApplication::font());
    return QSize(beside + std::max(edit.fontMetrics().horizontalAdvance(edit.text()),
                                   application.horizontalAdvance(edit.text())),
                 0);
}

// Gives the widget the room it needs on one axis: within its layout through its limits, outside
// one by a resize that stays inside its parent.
void Grow(QWidget &widget, Qt::Orientation axis, int needed)
{
    const QWidget *parent = widget.parentWidget();
    const bool across = axis == Qt::Horizontal;
    if (InLayout(parent->layout(), widget)) {
        Unclamp(widget, axis, needed);
        // A layout gives at least the size hint, or the least size hint to a widget that may
        // shrink below its hint; beyond that only a minimum keeps it from giving less.
        const QSizePolicy::Policy policy =
            across ? widget.sizePolicy().horizontalPolicy() : widget.sizePolicy().verticalPolicy();
        const QSize floor = (policy & QSizePolicy::ShrinkFlag) ? widget.minimumSizeHint() : widget.sizeHint();
        const int given = across ? floor.width() : floor.height();
        const int least = across ? widget.minimumWidth() : widget.minimumHeight();
        if (needed > given && least < needed)
            across ? widget.setMinimumWidth(needed) : widget.setMinimumHeight(needed);
        return;
    }
    const int size = across ? widget.width() : widget.height();
    if (size >= needed)
        return;
    const QRect inside = parent->contentsRect();
    const int room = across ? inside.right() + 1 - widget.x() : inside.bottom() + 1 - widget.y();
    const int grown = std::min(needed, room);
    if (grown <= size)
        return;
    Unclamp(widget, axis, grown);
    across ? widget.resize(grown, widget.height()) : widget.resize(widget.width(), grown);
}

void Widen(QWidget &widget, const QSize &needed)
{
    if (!widget.parentWidget())
        return;
    Grow(widget, Qt::Horizontal, needed.width());
    Grow(widget, Qt::Vertical, needed.height());
}

// A text box whose text the user does not edit (read-only or disabled) needs the width of its
// widest line, its frame and the vertical scroll bar when its text is taller than it, so that it
// shows its lines without scrolling sideways.
QSize TextBoxNeed(const QTextEdit &box)
{
    if ((!box.isReadOnly() && box.isEnabled()) || box.document()->isEmpty() ||
        box.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return QSize(0, 0);
    // Laid out in a copy at the width the box gives it (the box lays out its own once shown).
    const std::unique_ptr<QTextDocument> copy(box.document()->clone());
    copy->setDefaultFont(box.font());
    const int frame = 2 * box.frameWidth();
    copy->setTextWidth(box.width() - frame);
    const bool scrolls = box.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                         (box.verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                          copy->size().height() > box.height() - frame);
    const int bar = scrolls ? box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box) : 0;
    copy->setTextWidth(box.width() - frame - bar);
    return QSize(int(std::ceil(copy->idealWidth())) + frame + bar, 0);
}

// At most this many cells of a table are measured.
const int kMaxMeasuredCells = 4096;

// The width a column of a table needs: its header's text, each cell's text as its delegate draws
// it, and a combo box shown in a cell with its widest item; a cell leaves the grid line beside it.
int ColumnNeed(const QTableView &table, int column, int &measured)
{
    const QHeaderView &header = *table.horizontalHeader();
    int needed = header.isHidden() ? 0 : header.sectionSizeHint(column);
    const QAbstractItemModel &model = *table.model();
    QStyleOptionViewItem option;
    option.initFrom(table.viewport());
    option.font = table.font();
    option.fontMetrics = table.fontMetrics();
    option.decorationSize = table.iconSize().isValid() ? table.iconSize() : QSize(16, 16);
    for (int row = 0; row < model.rowCount(table.rootIndex()) && measured < kMaxMeasuredCells; ++row, ++measured) {
        const QModelIndex index = model.index(row, column, table.rootIndex());
        if (const QWidget *shown = table.indexWidget(index)) {
            const auto *combo = qobject_cast<const QComboBox *>(shown);
            needed = std::max(needed, combo && !combo->isEditable() ? ComboNeed(*combo).width()
                                                                     : shown->sizeHint().width());
        } else if (!index.data(Qt::DisplayRole).toString().isEmpty()) {
            option.rect = table.visualRect(index);
            needed = std::max(needed, table.itemDelegate(index)->sizeHint(option, index).width());
        }
    }
    return needed + (table.showGrid() ? 1 : 0);
}

// Gives each column of a table the width its header and cells need: a column the user or the
// program sizes is resized, stretched ones (which share the room alike) get it through the
// table's least width.
// The width a table gives its row header: that of its numbers, or its least width when larger.
int SideWidth(const QHeaderView &side)
{
    return side.isHidden() ? 0 : std::max(side.minimumWidth(), side.sizeHint().width());
}

void WidenColumns(QTableView &table)
{
    QHeaderView &header = *table.horizontalHeader();
    if (!table.model())
        return;
    int measured = 0;
    int stretched = 0;
    int widestStretched = 0;
    int others = 0;
    for (int column = 0; column < header.count(); ++column) {
        if (header.isSectionHidden(column))
            continue;
        const int needed = ColumnNeed(table, column, measured);
        const QHeaderView::ResizeMode mode = header.sectionResizeMode(column);
        if (mode == QHeaderView::Stretch) {
            ++stretched;
            widestStretched = std::max(widestStretched, needed);
        } else {
            if (mode != QHeaderView::ResizeToContents && header.sectionSize(column) < needed)
                header.resizeSection(column, needed);
            others += header.sectionSize(column);
        }
    }
    if (stretched == 0)
        return;
    const QHeaderView &side = *table.verticalHeader();
    const int bar = table.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
    const int frame = 2 * table.frameWidth();
    Widen(table, QSize(stretched * widestStretched + others + SideWidth(side) + bar + frame, 0));
}

// Each row as high as its cells need, and the table as high as its header and rows.
void ShowAllRows(QTableView &table)
{
    QHeaderView &side = *table.verticalHeader();
    int rows = 0;
    for (int row = 0; row < side.count(); ++row) {
        if (side.isSectionHidden(row))
            continue;
        const int needed = static_cast<const QAbstractItemView &>(table).sizeHintForRow(row);
        if (side.sectionSize(row) < needed)
            side.resizeSection(row, needed);
        rows += side.sectionSize(row);
    }
    const QHeaderView &top = *table.horizontalHeader();
    const int header = top.isHidden() ? 0 : std::max(top.height(), top.sizeHint().height());
    Grow(table, Qt::Vertical, rows + header + 2 * table.frameWidth());
}

// The decoration the window manager puts around a shown window; none before it was shown.
QMargins FrameOf(const QWidget &window)
{
    if (!window.testAttribute(Qt::WA_WState_Created))
        return QMargins();
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(std::max(0, inner.left() - frame.left()), std::max(0, inner.top() - frame.top()),
                    std::max(0, frame.right() - inner.right()), std::max(0, frame.bottom() - inner.bottom()));
}

// The decoration window will get: its own once shown, else that of over.
QMargins FrameOf(const QWidget &window, const QWidget *over)
{
    if (window.testAttribute(Qt::WA_WState_Created) || !over)
        return FrameOf(window);
    return FrameOf(*over);
}

// The start of a span of length inside [low, low + room), as close to wanted as it goes.
int Inside(int wanted, int length, int low, int room)
{
    if (length >= room)
        return low;
    return std::max(low, std::min(wanted, low + room - length));
}

// A window of fixed size whose layout needs more after its texts were fitted keeps the size its
// layout needs, fixed as well.
void LiftFixedSize(QWidget &window)
{
    const QSize least = window.minimumSizeHint();
    const QSize most = window.maximumSize();
    if (!least.isValid() || (least.width() <= most.width() && least.height() <= most.height()))
        return;
    const bool fixed = window.minimumSize() == most;
    window.setMaximumSize(most.expandedTo(least));
    if (fixed)
        window.setMinimumSize(window.maximumSize());
}

const char *const kYields = "tbxFormFitYields";

// The least size the window's layout allows.
QSize LeastSize(QWidget &window)
{
    // The layouts keep their items' sizes until the items are told of a change; an activated
    // layout has set the window's least size to its own: activated again, it sets the one its
    // items allow now.
    for (QWidget *widget : window.findChildren<QWidget *>())
        widget->updateGeometry();
    InvalidateLayouts(window);
    if (QLayout *layout = window.layout())
        layout->activate();
    return window.minimumSizeHint().expandedTo(window.minimumSize());
}

// The least size a layout gives widget on one axis: its minimum where it has one, else its hint.
int LeastOf(const QWidget &widget, Qt::Orientation axis)
{
    const bool across = axis == Qt::Horizontal;
    const int least = across ? widget.minimumWidth() : widget.minimumHeight();
    if (least > 0)
        return least;
    return std::max(0, across ? widget.minimumSizeHint().width() : widget.minimumSizeHint().height());
}

// Sets widget's least size on the axes where axes is not empty (at least 1: a minimum of 0 leaves
// the layout at the widget's hint).
void SetLeast(QWidget &widget, const QSize &least, const QSize &axes)
{
    if (axes.width() > 0)
        widget.setMinimumWidth(std::max(1, least.width()));
    if (axes.height() > 0)
        widget.setMinimumHeight(std::max(1, least.height()));
}

// What the window's layout needs beyond room.
QSize Over(QWidget &window, const QSize &room)
{
    return (LeastSize(window) - room).expandedTo(QSize(0, 0));
}

// Takes over off widget's least size. Where that made the window smaller by less, the widget
// gets back the part that did not (the controls beside it need that much); where it did not make
// it smaller at all, the widget keeps what it gave, as a widget beside it may give way as well.
void GiveWay(QWidget &window, QWidget &widget, const QSize &room, const QSize &over)
{
    const QSize least(LeastOf(widget, Qt::Horizontal), LeastOf(widget, Qt::Vertical));
    SetLeast(widget, least - over, over);
    const QSize still = Over(window, room).boundedTo(over);
    const QSize back(still.width() < over.width() ? still.width() : 0,
                     still.height() < over.height() ? still.height() : 0);
    SetLeast(widget, least - over + back, back);
}

// The widgets that let their least size yield take off what the window needs beyond room, inner
// ones before the ones around them.
void YieldTo(QWidget &window, const QSize &room)
{
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (auto w = widgets.crbegin(); w != widgets.crend(); ++w) {
        if (!(*w)->property(kYields).toBool())
            continue;
        const QSize over = Over(window, room);
        if (over.isNull())
            return;
        GiveWay(window, **w, room, over);
    }
    InvalidateLayouts(window);
}

// The room a scroll area takes to show a page of that size without scrolling: its frame, a scroll
// bar beside the page and, across, one below it.
QSize AroundPage(const QScrollArea &area, const QSize &page, bool across)
{
    const int frame = 2 * area.frameWidth();
    const int beside = area.verticalScrollBar()->sizeHint().width();
    const int below = across ? area.horizontalScrollBar()->sizeHint().height() : 0;
    return page + QSize(frame + beside, frame + below);
}

// A scroll area that asks for its page's whole least size (a plain one asks for a few pixels),
// and for the width of a vertical scroll bar beside it: given less height, the page scrolls
// down only.
class PageScroll : public QScrollArea
{
public:
    explicit PageScroll(QWidget *parent) : QScrollArea(parent) {}

    QSize minimumSizeHint() const override
    {
        const QWidget *page = widget();
        if (!page)
            return QScrollArea::minimumSizeHint();
        return AroundPage(*this, page->minimumSizeHint().expandedTo(page->minimumSize()), false);
    }
};

// A page's scroll area whose size hint is the page's whole size, with its frame and scroll bars.
class WholePageScroll : public QScrollArea
{
public:
    explicit WholePageScroll(QWidget *parent) : QScrollArea(parent) {}

    QSize sizeHint() const override
    {
        const QWidget *page = widget();
        if (!page)
            return QScrollArea::sizeHint();
        return AroundPage(*this, page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize()),
                          true);
    }
};

// A main window whose layout needs more than room shows its central widget in a scroll area.
void ScrollWhenTooLarge(QWidget &window, const QSize &room)
{
    auto *main = qobject_cast<QMainWindow *>(&window);
    if (!main || !main->centralWidget() || qobject_cast<QScrollArea *>(main->centralWidget()))
        return;
    const QSize least = LeastSize(window);
    if (least.width() <= room.width() && least.height() <= room.height())
        return;
    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("windowScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(main->takeCentralWidget());
    main->setCentralWidget(scroll);
    LeastSize(window); // the window's least size is now the scroll area's
}

// Fits a top-level window's frame into its screen's free area while the frame is not yet known
// (the window manager frames a window some time after it was shown); removes itself once a
// framed window was fitted.
class FrameKeeper : public QObject
{
public:
    explicit FrameKeeper(QWidget &window) : QObject(&window), m_window(&window)
    {
        setObjectName(QLatin1String(kName));
    }

    static constexpr const char *kName = "frameKeeper";

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != m_window || (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
            return false;
        QWidget &window = *m_window;
        const QScreen *screen = window.screen();
        if (!window.isVisible() || !screen || m_fitting)
            return false;
        m_fitting = true;
        TbxFormFit::FitFrame(window, screen->availableGeometry());
        m_fitting = false;
        if (!FrameOf(window).isNull()) {
            window.removeEventFilter(this);
            setObjectName(QString());
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_fitting = false;
};

} // namespace

void TbxFormFit::FitFrame(QWidget &window, const QRect &available)
{
    QRect frame = window.frameGeometry();
    if (available.contains(frame) || available.isEmpty())
        return;
    const QMargins margins = FrameOf(window);
    const QSize room(available.width() - margins.left() - margins.right(),
                     available.height() - margins.top() - margins.bottom());
    if (window.width() > room.width() || window.height() > room.height()) {
        YieldTo(window, room);
        ScrollWhenTooLarge(window, room);
        if (QLayout *layout = window.layout())
            layout->activate();
        window.resize(window.size().boundedTo(room));
        frame = window.frameGeometry();
    }
    window.move(Inside(frame.x(), frame.width(), available.left(), available.width()),
                Inside(frame.y(), frame.height(), available.top(), available.height()));
}

void TbxFormFit::LetYield(QWidget &widget)
{
    widget.setProperty(kYields, true);
}

QScrollArea *TbxFormFit::ScrollYielding(QWidget &page, QWidget *parent)
{
    auto *scroll = new PageScroll(parent);
    scroll->setObjectName(page.objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(&page);
    LetYield(*scroll);
    return scroll;
}

QScrollArea *TbxFormFit::NewWholePageScroll(QWidget *parent)
{
    return new WholePageScroll(parent);
}

void TbxFormFit::GrowToHint(QWidget &window)
{
    window.ensurePolished();
    WidenToTexts(window);
    window.resize(window.size().expandedTo(window.sizeHint()));
}

void TbxFormFit::KeepFrameOnScreen(QWidget &window)
{
    if (!window.findChild<QObject *>(QLatin1String(FrameKeeper::kName), Qt::FindDirectChildrenOnly))
        window.installEventFilter(new FrameKeeper(window));
}

void TbxFormFit::PlaceWindow(QWidget &window, const QWidget *over, const QRect &available)
{
    // Texts are measured in the fonts the window shows them in (style sheets apply on polish).
    window.ensurePolished();
    WidenToTexts(window);
    LiftFixedSize(window);
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QMargins frame = FrameOf(window, over);
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // The size the window takes when shown: its own, or the least its layout allows.
    const QSize kept = window.size().expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize());
    if (kept.width() > room.width() || kept.height() > room.height()) {
        YieldTo(window, room);
        ScrollWhenTooLarge(window, room);
        window.resize(kept.boundedTo(room));
    }
    // Showing the window activates its layout, which grows the window to the least size the
    // layout allows: done here, the window is centred at the size it shows at.
    if (QLayout *layout = window.layout())
        layout->activate();

    const QSize outer = window.size().grownBy(frame);
    const QPoint centre = over ? over->frameGeometry().center() : available.center();
    window.move(Inside(centre.x() - outer.width() / 2, outer.width(), available.left(), available.width()),
                Inside(centre.y() - outer.height() / 2, outer.height(), available.top(), available.height()));
}

void TbxFormFit::MoveRightOfTexts(const QList<QWidget *> &texts, const QList<QWidget *> &widgets, int gap)
{
    if (texts.isEmpty() || widgets.isEmpty())
        return;
    int textsRight = 0;
    for (const QWidget *text : texts)
        textsRight = std::max(textsRight, text->geometry().right() + 1);
    int left = widgets.front()->x();
    int right = 0;
    for (const QWidget *widget : widgets) {
        left = std::min(left, widget->x());
        right = std::max(right, widget->geometry().right() + 1);
    }
    const int shift = textsRight + gap - left;
    if (shift <= 0)
        return;
    QWidget &window = *widgets.front()->window();
    const QWidget *parent = widgets.front()->parentWidget();
    const int margin = parent->width() - right;
    for (QWidget *widget : widgets)
        widget->move(widget->x() + shift, widget->y());
    const int needed = window.width() + std::max(0, right + shift + margin - parent->width());
    if (needed > window.width()) {
        Unclamp(window, Qt::Horizontal, needed);
        window.resize(needed, window.height());
    }
}

int TbxFormFit::ComboWidth(const QComboBox &combo)
{
    return ComboNeed(combo).width();
}

int TbxFormFit::ColumnWidth(const QTableView &table, int column)
{
    if (!table.model())
        return 0;
    int measured = 0;
    return ColumnNeed(table, column, measured);
}

void TbxFormFit::FitColumnsAcross(QTableView &table, int stretched, const QList<int> &widths)
{
    QHeaderView &header = *table.horizontalHeader();
    if (!table.model() || widths.size() != header.count() || stretched < 0 || stretched >= header.count())
        return;
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header.setSectionResizeMode(stretched, QHeaderView::Stretch);
    int measured = 0;
    int others = 0;
    for (int column = 0; column < header.count(); ++column) {
        if (column == stretched || header.isSectionHidden(column))
            continue;
        header.resizeSection(column, std::max(widths[column], ColumnNeed(table, column, measured)));
        others += header.sectionSize(column);
    }
    const int bar = table.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
    table.setMinimumWidth(others + widths[stretched] + SideWidth(*table.verticalHeader()) + bar +
                          2 * table.frameWidth());
}

void TbxFormFit::FitTable(QTableView &table, bool allRows)
{
    if (!table.model() || !table.parentWidget())
        return;
    WidenColumns(table);
    // Without a scroll bar across, the table itself is as wide as its columns.
    if (table.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        const QHeaderView &side = *table.verticalHeader();
        const int bar = table.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                            ? 0
                            : table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
        Grow(table, Qt::Horizontal, table.horizontalHeader()->length() + SideWidth(side) +
                                        bar + 2 * table.frameWidth());
    }
    if (allRows)
        ShowAllRows(table);
}

void TbxFormFit::WidenToTexts(QWidget &form)
{
    for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
        Widen(*button, ButtonNeed(*button));
    for (QLabel *label : form.findChildren<QLabel *>()) {
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!label->wordWrap())
            Widen(*label, LabelNeed(*label, rich ? QString() : label->text()));
    }
    for (QComboBox *combo : form.findChildren<QComboBox *>()) {
        if (!combo->isEditable() && combo->count() > 0)
            Widen(*combo, ComboNeed(*combo));
    }
    for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
        const QWidget *owner = edit->parentWidget();
        if (!edit->text().isEmpty() && edit->echoMode() == QLineEdit::Normal &&
            !qobject_cast<const QAbstractSpinBox *>(owner) && !qobject_cast<const QComboBox *>(owner))
            Widen(*edit, LineEditNeed(*edit));
    }
    for (QTableView *table : form.findChildren<QTableView *>())
        WidenColumns(*table);
    for (QTextEdit *box : form.findChildren<QTextEdit *>())
        Widen(*box, TextBoxNeed(*box));
    InvalidateLayouts(form);
    // Then the laid-out containers whose width limits keep their layouts below the width they
    // ask for, inner ones before the ones around them.
    QList<QWidget *> widgets = form.findChildren<QWidget *>();
    for (auto w = widgets.crbegin(); w != widgets.crend(); ++w) {
        QWidget *container = *w;
        if (container->layout() && container->parentWidget() &&
            InLayout(container->parentWidget()->layout(), *container)) {
            Invalidate(container->layout());
            Unclamp(*container, Qt::Horizontal, container->sizeHint().width());
            Unclamp(*container, Qt::Vertical, container->sizeHint().height());
        }
    }
    InvalidateLayouts(form);
}
