/*
 * Builds the whole widget tree of the stream page in code: a fixed capture strip on top and, under
 * it, a scroll area with the data strip, two plot placeholders, two statistics groups and the
 * calibration tables. Setup leans on small helpers that return the widget they were given, so
 * naming, sizing and storing it in a form field fit in one expression. No signal is connected and
 * no measured value is written here; the view reaches the widgets through the form's fields, which
 * stay valid as long as their Qt parents live.
 */
#include "view/TbxDISStreamForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTableWidget>

#include <algorithm>

namespace TbxDIS {

namespace {

// The fixed context files the texts under the view's class name for translation, although the
// callers are free functions and a plain struct.
QString Tr(const char *text) { return QCoreApplication::translate("TbxDISStream", text); }

QFont Arial()
{
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    return font;
}

// Takes layouts as well as widgets, since setObjectName belongs to QObject, and returns the same
// type, so a call can wrap a constructor and itself be wrapped by Fixed.
template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Sets minimum and maximum size together, so a layout can neither stretch nor shrink the widget.
template <typename W>
W *Fixed(W *widget, int width, int height)
{
    widget->setFixedSize(width, height);
    return widget;
}

QLabel *ArialLabel(QWidget *parent, const char *name, const char *text)
{
    auto *label = Named(new QLabel(parent), name);
    label->setFont(Arial());
    label->setText(Tr(text));
    return label;
}

QTableWidget *StatisticsTable(QWidget *parent, const char *name)
{
    // The cells hold no items yet: item(row, column) is null until something sets one.
    auto *table = Named(new QTableWidget(3, 4, parent), name);
    table->setFont(Arial());
    table->setHorizontalHeaderLabels({Tr("x"), Tr("y"), Tr("z"), Tr("pts")});
    table->setVerticalHeaderLabels({Tr("average"), Tr("standard deviation"), Tr("cumulative average")});
    // Blocks typing only; code can still fill the cells.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// A statistics group: its title label, the table and the cumulative count.
QGroupBox *StatisticsGroup(QWidget *parent, const char *name, const char *layoutName, const char *title,
                           const char *titleName, const char *tableName, const char *countLabelName,
                           const char *countName, QTableWidget *&table, QLabel *&count)
{
    // The table and count are handed back through the reference parameters, so the caller passes
    // the form's own fields; the group is returned for sizing and placing.
    auto *group = Named(new QGroupBox(parent), name);
    auto *grid = Named(new QGridLayout(group), layoutName);
    auto *label = ArialLabel(group, titleName, title);
    label->setMinimumHeight(16);
    grid->addWidget(label, 0, 0, 1, 2);
    table = StatisticsTable(group, tableName);
    grid->addWidget(table, 1, 0, 1, 2);
    grid->addWidget(Fixed(ArialLabel(group, countLabelName, "cumulative number:"), 110, 16), 2, 0);
    count = Fixed(ArialLabel(group, countName, "0"), 131, 16);
    grid->addWidget(count, 2, 1);
    return group;
}

} // namespace

// Call it once per view: the outer grid becomes the view's layout, and a widget can hold only one.
void TbxDISStreamForm::Setup(QWidget *view)
{
    // A name the caller gave the view earlier is kept.
    if (view->objectName().isEmpty())
        view->setObjectName(QStringLiteral("TbxDISStream"));
    view->resize(1320, 1053);
    view->setWindowTitle(Tr("Form"));
    auto *outer = Named(new QGridLayout(view), "gridLayout_4");
    scrollArea = Named(new QScrollArea(view), "scrollArea");
    // The contents follow the viewport's size but stop at their layout's minimum, where scroll
    // bars take over.
    scrollArea->setWidgetResizable(true);
    // Has no parent until setWidget at the end hands it to the scroll area.
    auto *contents = Named(new QWidget(), "scrollAreaWidgetContents");
    contents->setGeometry(0, 0, 1300, 1033);
    auto *grid = Named(new QGridLayout(contents), "gridLayout_6");

    // The capture strip, above the scrolled contents: Start and Stop stay in view whatever the
    // contents scroll to (a focus moving down the page when Start disables itself).
    widOprea = Named(new QWidget(view), "widOprea");
    widOprea->setFont(Arial());
    widOprea->setFixedHeight(41);
    auto *strip = Named(new QGridLayout(widOprea), "gridLayout_3");
    auto *refreshLabel = Fixed(Named(new QLabel(widOprea), "label_12"), 101, 23);
    refreshLabel->setText(Tr("RefreshTime(ms):"));
    strip->addWidget(refreshLabel, 0, 0);
    editRefreshTime = Fixed(Named(new QLineEdit(widOprea), "editRefreshTime"), 97, 23);
    // Matches the view's initial m_refreshTime of 100, so the edit and the field agree before the
    // first change.
    editRefreshTime->setText(Tr("100"));
    strip->addWidget(editRefreshTime, 0, 1);
    auto *pipeLabel = Fixed(Named(new QLabel(widOprea), "label_viPipe"), 40, 23);
    pipeLabel->setText(Tr("Vi Pipe:"));
    strip->addWidget(pipeLabel, 0, 2);
    editViPipe = Fixed(Named(new QLineEdit(widOprea), "editViPipe"), 90, 23);
    editViPipe->setText(Tr("0"));
    strip->addWidget(editViPipe, 0, 3);
    btnStart = Fixed(Named(new QPushButton(Tr("Start"), widOprea), "btnStart"), 75, 23);
    strip->addWidget(btnStart, 0, 4);
    btnStop = Fixed(Named(new QPushButton(Tr("Stop"), widOprea), "btnStop"), 75, 23);
    strip->addWidget(btnStop, 0, 5);
    cbxType = Fixed(Named(new QComboBox(widOprea), "cbxType"), 83, 23);
    // The entries go in before the width is taken, because sizeHint depends on them: a hint of 96
    // gives a width of 96, a hint of 70 keeps 83. Index 0 is Original, index 1 is Transform.
    cbxType->addItems({Tr("Original"), Tr("Transform")});
    cbxType->setFixedWidth(std::max(83, cbxType->sizeHint().width())); // wider where "Transform" needs it
    strip->addWidget(cbxType, 0, 6);
    // Takes up the spare width in column 7, which keeps the fixed-size controls together at the
    // left.
    strip->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 7);
    outer->addWidget(widOprea, 0, 0);

    // The data strip.
    auto *data = Named(new QWidget(contents), "widget");
    data->setFixedHeight(41);
    auto *dataGrid = Named(new QGridLayout(data), "gridLayout_5");
    // Created without a parent; addLayout below attaches it to the strip's grid.
    auto *left = Named(new QHBoxLayout(), "horizontalLayout");
    auto *temperatureLabel = Fixed(ArialLabel(data, "label_13", "Temperature:"), 100, 23);
    temperatureLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    left->addWidget(temperatureLabel);
    labelTemperature = Fixed(ArialLabel(data, "labelTemperature", ""), 100, 23);
    left->addWidget(labelTemperature);
    auto *right = Named(new QHBoxLayout(), "horizontalLayout_2");
    btnExport = Fixed(Named(new QPushButton(Tr("Export"), data), "btnExport"), 75, 23);
    right->addWidget(btnExport);
    cbxAvg = Fixed(Named(new QCheckBox(data), "cbxAvg"), 13, 13);
    right->addWidget(cbxAvg);
    btnRefreshAvgData = Fixed(Named(new QPushButton(Tr("Refresh AvgData"), data), "btnRefreshAvgData"), 100, 23);
    right->addWidget(btnRefreshAvgData);
    right->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    dataGrid->addLayout(left, 0, 0);
    dataGrid->addLayout(right, 0, 1);
    grid->addWidget(data, 0, 1);

    // The plot placeholders.
    scatterPlotGyroData = Named(new QWidget(contents), "scatterPlotGyroData");
    // Only a minimum, so the plot areas take up extra window space, unlike the fixed groups below
    // them.
    scatterPlotGyroData->setMinimumSize(630, 500);
    grid->addWidget(scatterPlotGyroData, 1, 0);
    scatterPlotAccData = Named(new QWidget(contents), "scatterPlotAccData");
    scatterPlotAccData->setMinimumSize(630, 500);
    grid->addWidget(scatterPlotAccData, 1, 1);

    // The statistics.
    QGroupBox *gyro = StatisticsGroup(contents, "groupBox_2", "gridLayout_2", "gyro data", "label_5", "tableGyro",
                                      "label", "gyroCumNum", tableGyro, gyroCumNum);
    Fixed(gyro, 632, 191);
    // This table may widen from 610 to 630 inside its group, while the accelerometer table stays
    // at 610.
    tableGyro->setMinimumSize(610, 120);
    tableGyro->setMaximumSize(630, 120);
    grid->addWidget(gyro, 2, 0);
    QGroupBox *acc = StatisticsGroup(contents, "groupBox_3", "gridLayout", "acc data", "label_6", "tableAcc",
                                     "label_2", "AccCumNum", tableAcc, AccCumNum);
    Fixed(acc, 630, 191);
    Fixed(tableAcc, 610, 120);
    grid->addWidget(acc, 2, 1);

    // The six-sided calibration.
    groupBox = Fixed(Named(new QGroupBox(contents), "groupBox"), 632, 253);
    groupBox->setFont(Arial());
    groupBox->setTitle(Tr("six sided calibration"));
    tableWidgetIn = Fixed(Named(new QTableWidget(2, 6, groupBox), "tableWidgetIn"), 610, 100);
    tableWidgetIn->move(10, 22);
    tableWidgetIn->setHorizontalHeaderLabels({Tr("x+"), Tr("x-"), Tr("y+"), Tr("y-"), Tr("z+"), Tr("z-")});
    tableWidgetIn->setVerticalHeaderLabels({Tr("down to up"), Tr("left to right")});
    tableWidgetOut = Fixed(Named(new QTableWidget(3, 3, groupBox), "tableWidgetOut"), 270, 115);
    tableWidgetOut->move(10, 128);
    // Disabled as a whole, the table takes neither focus nor typing, but code can still write its
    // cells.
    tableWidgetOut->setEnabled(false);
    grid->addWidget(groupBox, 3, 0);

    // Comes after the contents have their layout, since a scroll area does not show a layout added
    // to its widget later. The scroll area owns the contents from here on.
    scrollArea->setWidget(contents);
    outer->addWidget(scrollArea, 1, 0);
}

} // namespace TbxDIS
