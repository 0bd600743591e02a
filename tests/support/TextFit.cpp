#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStandardItemModel>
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

// The room the text needs at the application font and at the widget's own font.
Need Needed(const QWidget &widget, const QString &text)
{
    QString plain = text;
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

void LabelFaults(QStringList &faults, const QLabel &label)
{
    if (label.text().isEmpty() || label.wordWrap() || Qt::mightBeRichText(label.text()))
        return;
    const int margin = std::max(label.margin(), 0);
    const int indent = std::max(label.indent(), 0);
    const QRect inside = label.contentsRect();
    const QSize room(inside.width() - 2 * margin - indent, inside.height() - 2 * margin);
    Compare(faults, QString(), label.text(), Needed(label, label.text()), room);
}

void TabFaults(QStringList &faults, const QTabBar &tabBar)
{
    for (int i = 0; i < tabBar.count(); ++i)
        Compare(faults, QStringLiteral("tab "), tabBar.tabText(i), Needed(tabBar, tabBar.tabText(i)),
                tabBar.tabRect(i).size());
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
}

// The box shows any of its items once chosen: each must fit its text field.
void ComboFaults(QStringList &faults, const QComboBox &combo)
{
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
    // What an item takes beside its text: the delegate's width for a text longer than any
    // minimum width the style gives an item, less that text.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    const QString probeText(80, QLatin1Char('x'));
    QStandardItemModel probe;
    probe.appendRow(new QStandardItem(probeText));
    const int overhead = view->itemDelegate()->sizeHint(option, probe.index(0, 0)).width() -
                         std::min(view->fontMetrics().horizontalAdvance(probeText),
                                  combo.fontMetrics().horizontalAdvance(probeText));
    const int room = view->viewport()->width();
    for (int i = 0; i < combo.count(); ++i) {
        const QString text = combo.itemText(i);
        const int needed = overhead + std::max(Needed(combo, text).width, view->fontMetrics().horizontalAdvance(text));
        if (needed > room)
            faults << QStringLiteral("popup cuts \"%1\" (width %2 > %3)").arg(text).arg(needed).arg(room);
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
