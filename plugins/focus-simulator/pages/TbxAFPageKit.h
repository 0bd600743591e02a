#pragma once

#include "widgets/ChartParamsS.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TbxAFChart;
class TbxChartCurve;

// What the two filter pages share: their controls, the reading of their fields, the chart, the
// reference table and the refusals of the reference and board buttons.
namespace af_page {

// The most reference sets a page keeps.
constexpr int MAX_REFERENCES = 6;

QLabel *Label(QWidget *parent, const QString &text);
QLineEdit *Edit(QWidget *parent, const char *name);
QPushButton *Button(QWidget *parent, const char *name, const QString &text);

// The field's text as a number; false, value as it was, with the message naming the field (name)
// when it is none.
bool ReadFloat(const QLineEdit *edit, const QString &name, float &value, QString &error);
bool ReadInt(const QLineEdit *edit, const QString &name, int &value, QString &error);

// Axes, label formats, title, the captions and fonts of a response chart that does not own its curves.
void InitChart(TbxAFChart &chart, const ChartParamsS &axes, const QString &xFormat, const QString &yFormat,
               const QString &title);
// Removes the curve and adds it again, so that it is drawn above the others.
void Raise(TbxAFChart &chart, TbxChartCurve *curve);

void Warn(const QString &text);
// True, after the warning, when count references are already kept.
bool RefuseAddReference(int count);

// Locks or unlocks the controls. A locked control that holds the focus gives it up first: Qt
// would hand it to the next control, an edit whose finished editing (at the user's next click)
// starts a calculation that locks the page again under that click.
void EnableControls(const QList<QWidget *> &controls, bool enable);
// True, after its warning, when no row is selected or the link is down.
bool RefuseApply(int selected);

// A reference table (in its layout) whose rows scroll while it is as wide as all its columns.
void ShowColumnsWhole(QTableWidget &table);
// Appends a row of decimal texts whose header reads its number from 1; the cells from
// firstCentred to lastCentred are centred; the columns then show their texts whole.
void AppendReferenceRow(QTableWidget &table, const QList<int> &values, int firstCentred, int lastCentred);
using CurveOf = std::function<TbxChartCurve *(int index)>;
// The reference colours: the selected one blue, all others grey.
void ColourReferences(int count, int selected, const CurveOf &curveOf);
void RemoveReferenceCurves(TbxAFChart &chart, int count, const CurveOf &curveOf);

} // namespace af_page
