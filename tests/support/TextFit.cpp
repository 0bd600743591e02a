#include "TextFit.h"

#include "MissingGlyphs.h"
#include "TextPaintRecorder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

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
    else if (const auto *group = qobject_cast<const QGroupBox *>(&widget))
        WidgetGlyphFaults(faults, QStringLiteral("title "), group->title(), *group);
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

QStringList TextFit::FormFaults(QWidget &form)
{
    QStringList faults;
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        for (const QString &fault : Faults(*widget))
            faults << widget->objectName() + QStringLiteral(": ") + fault;
    }
    return faults;
}
