/*
 * Gives the filter pages their common parts: widget making, number reading, chart set-up,
 * reference handling and the checks before an action. It keeps nothing between calls; a page
 * passes in its chart, table or controls and a function that finds a reference's curve by index.
 * The Refuse functions show their own warning and return true when the caller has to stop.
 */
#include "pages/TbxAFPageKit.h"

#include "pages/TbxAFChart.h"

#include "model/CommProxy.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxChartCurve.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cfloat>
#include <climits>

namespace af_page {

namespace {

const QColor REFERENCE_COLOUR(224, 224, 224);
const QColor SELECTED_COLOUR(0, 0, 192);

QFont Arial(int points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return font;
}

} // namespace

QLabel *Label(QWidget *parent, const QString &text) { return new QLabel(text, parent); }

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

bool ReadFloat(const QLineEdit *edit, const QString &name, float &value, QString &error)
{
    // Takes the whole finite float range, because the limits of an edge depend on the page and are
    // applied there after snapping.
    return TbxFiniteNumber::ReadFloatIn(edit->text(), -FLT_MAX, FLT_MAX, TbxFiniteNumber::Field(name), value, error);
}

bool ReadInt(const QLineEdit *edit, const QString &name, int &value, QString &error)
{
    // Likewise leaves the range of a parameter to the filter's SetParam, so a number that is too
    // large is not an error here.
    return TbxFiniteNumber::ReadIntIn(edit->text(), INT_MIN, INT_MAX, TbxFiniteNumber::Field(name), value, error);
}

void InitChart(TbxAFChart &chart, const ChartParamsS &axes, const QString &xFormat, const QString &yFormat,
               const QString &title)
{
    chart.Initialize(false, axes);
    chart.SetSignFormat(xFormat, yFormat);
    chart.SetTitle(title);
    chart.SetFeature(QStringLiteral("Normalized Frequency"), QStringLiteral("Normalized Filter Amplitude Responses"));
    chart.SetFonts(Arial(17), Arial(12), Arial(12), Arial(11));
}

void Raise(TbxAFChart &chart, TbxChartCurve *curve)
{
    // Removing the curve before adding it makes it the last element without listing it twice.
    chart.RemoveElement(curve);
    chart.AddElement(curve);
}

void Warn(const QString &text) { TbxMessageBox::Warning(QStringLiteral("Warning"), text); }

void EnableControls(const QList<QWidget *> &controls, bool enable)
{
    // Drops the focus before locking, as Qt would otherwise hand it to the next control each time
    // a focused one is disabled. Leaving a line edit can raise editingFinished, so its handler may
    // run before the lock is in place.
    QWidget *focused = QApplication::focusWidget();
    if (!enable && focused && controls.contains(focused))
        focused->clearFocus();
    for (QWidget *control : controls)
        control->setEnabled(enable);
}

bool RefuseAddReference(int count)
{
    if (count < MAX_REFERENCES)
        return false;
    Warn(QStringLiteral("You can add %1 reference set at most. If you want to add new reference set, please clear "
                        "the reference list first.")
             .arg(MAX_REFERENCES));
    return true;
}

bool RefuseApply(int selected)
{
    // The selection is checked first, so with no row chosen the user is told that, whatever the
    // state of the connection.
    if (selected == -1) {
        Warn(QStringLiteral("Please Select the table item before Apply to board."));
        return true;
    }
    if (!CommProxy::getInstance()->IsCommReady()) {
        Warn(QStringLiteral("Communication is not ready."));
        return true;
    }
    return false;
}

void ShowColumnsWhole(QTableWidget &table)
{
    // The row numbers' header is as wide from the start as the last reference's number needs,
    // so that the first one added does not widen the table past its page.
    table.insertRow(0);
    table.setVerticalHeaderItem(0, new QTableWidgetItem(QString::number(MAX_REFERENCES)));
    const int numbers = table.verticalHeader()->sizeHint().width();
    // The row served only for measuring and has to go, since row numbers must match reference
    // indexes.
    table.removeRow(0);
    table.verticalHeader()->setMinimumWidth(numbers);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TbxFormFit::FitTable(table, false);
}

void AppendReferenceRow(QTableWidget &table, const QList<int> &values, int firstCentred, int lastCentred)
{
    // The count before the insertion is the new row's index; its header counts from 1, so the
    // first reference shows 1.
    const int row = table.rowCount();
    table.insertRow(row);
    table.setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
    for (int column = 0; column < values.size(); ++column) {
        auto *item = new QTableWidgetItem(QString::number(values[column]));
        if (column >= firstCentred && column <= lastCentred)
            item->setTextAlignment(Qt::AlignCenter);
        table.setItem(row, column, item);
    }
    TbxFormFit::FitTable(table, false);
}

void ColourReferences(int count, int selected, const CurveOf &curveOf)
{
    // With three references and 1 selected, 0 and 2 turn grey and 1 turns blue; a selection of -1
    // greys them all.
    for (int i = 0; i < count; ++i)
        if (i != selected)
            curveOf(i)->color = REFERENCE_COLOUR;
    if (selected >= 0 && selected < count)
        curveOf(selected)->color = SELECTED_COLOUR;
}

void RemoveReferenceCurves(TbxAFChart &chart, int count, const CurveOf &curveOf)
{
    // Call this while the references still exist, as curveOf looks each one up.
    for (int i = 0; i < count; ++i)
        chart.RemoveElement(curveOf(i));
}

} // namespace af_page
