#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

// Whether a widget shows its texts whole: the width each text needs and the height its ink needs
// (descenders included) when its line is centred, at the application font and at the widget's own
// (a form's font that is not installed falls back, at the end of the chain to the application
// font), against the room its style gives the text.
namespace TextFit {

// What a label, button, check box, tab bar, combo box, line edit, table (headers and cells) or
// text box that is not edited cuts, one line a text, and a label's or check box's text that a
// sibling covers; empty when every text fits (other widgets have none).
QStringList Faults(const QWidget &widget);

// What the popup list of a combo box cuts: opens the list, measures its items against the list's
// width and closes it again.
QStringList PopupFaults(QComboBox &combo);

// The scale labels of a chart (TbxChart) or of a Qwt plot's scale that run into each other; empty
// for other widgets.
QStringList PlotFaults(QWidget &widget);

// What a widget that paints itself (the project's own widgets, Qwt's plot parts) does to the texts
// it paints: a text whose ink leaves the widget or its clip, texts whose ink runs into (or
// touches) another's, a text drawn over one of its small marks (a plot's markers), a text too
// close in luminance to what it is drawn over (contrast below 3:1), scale labels of a plot that
// repeat a value, and, of a plot that draws its plane as a picture, scale labels drawn on the plane
// and points drawn outside it. Empty for Qt's own widgets, whose texts Faults measures.
QStringList PaintFaults(QWidget &widget);

// The rows and columns of a list or table that it hides or cuts without a scroll bar to reach
// them; empty for other widgets.
QStringList ViewFaults(const QWidget &widget);

// What the shown widgets of form cut, each line naming the widget.
QStringList FormFaults(QWidget &form);

} // namespace TextFit
