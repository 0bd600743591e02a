/*
 * Builds the controls of the analyser window in code and lays them out in a grid. setupUi makes
 * four groups in the top row, one per way of analysing, with the tabs below them and a status
 * label at the bottom. The small helpers create the parts that repeat and give each control its
 * object name. These names matter, because the window connects its slots by name right after
 * setupUi has run. Every widget gets a Qt parent, which deletes it.
 */
#include "window/FrameAnalyserForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace TbxFrame {

namespace {

// Returns the same pointer with its own type kept, so that a control can be created, named and
// stored in one expression. A name that differs from the one inside an on_<name>_<signal> slot
// leaves that slot unconnected.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The order of the items counts: the window stores and passes on the index, not the text. A stored
// depth of 1 means 10bits only as long as that item stays second.
QComboBox *DepthCombo(QWidget *parent, const char *name)
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->addItems({QStringLiteral("8bits"), QStringLiteral("10bits"), QStringLiteral("12bits"), QStringLiteral("16bits")});
    return combo;
}

// A file way's group: its radio button, the open button and the frame navigation.
QGroupBox *FileGroup(QWidget *parent, QRadioButton *&radio, const char *radioName, QPushButton *&open,
                     const char *openName, const char *openText, const char *labelName, QPushButton *&up,
                     const char *upName, QLineEdit *&index, const char *indexName, QPushButton *&down,
                     const char *downName)
{
    auto *group = new QGroupBox(parent);
    auto *grid = new QGridLayout(group);
    // The radio, button and edit parameters are references to pointers, so these assignments fill
    // the form's own fields.
    radio = Named(new QRadioButton(QStringLiteral("Local File"), group), radioName);
    open = Named(new QPushButton(QString::fromLatin1(openText), group), openName);
    up = Named(new QPushButton(QStringLiteral("Up"), group), upName);
    index = Named(new QLineEdit(group), indexName);
    down = Named(new QPushButton(QStringLiteral("Down"), group), downName);
    grid->addWidget(radio, 0, 0);
    grid->addWidget(open, 0, 1, 1, 3);
    grid->addWidget(Named(new QLabel(QStringLiteral("Frame:"), group), labelName), 1, 0);
    grid->addWidget(up, 1, 1);
    grid->addWidget(index, 1, 2);
    grid->addWidget(down, 1, 3);
    return group;
}

} // namespace

void FrameAnalyserForm::setupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("TbxFrameAnalyserDlg"));
    window->setWindowTitle(QStringLiteral("Tbx RAW YUV Analyzer"));
    window->resize(1114, 645);
    window->setFont(QFont(QStringLiteral("Arial"), 9));
    auto *central = Named(new QWidget(window), "centralwidget");
    auto *grid = new QGridLayout(central);

    // Each radio button sits in a group box of its own. Qt excludes radio buttons only among
    // siblings, so the window itself has to uncheck the other three.
    auto *online = new QGroupBox(central);
    auto *onlineGrid = new QGridLayout(online);
    rbOnLineAnalazing = Named(new QRadioButton(QStringLiteral("OnLine Analazing"), online), "rbOnLineAnalazing");
    chkDumpRaw = Named(new QCheckBox(QStringLiteral("Dump RAW"), online), "chkDumpRaw");
    cbDepth = DepthCombo(online, "cbDepth");
    onlineGrid->addWidget(rbOnLineAnalazing, 0, 0);
    onlineGrid->addWidget(chkDumpRaw, 0, 1);
    onlineGrid->addWidget(Named(new QLabel(QStringLiteral("Depth:"), online), "label"), 1, 0);
    onlineGrid->addWidget(cbDepth, 1, 1);
    grid->addWidget(online, 0, 0);

    grid->addWidget(FileGroup(central, rbRawLocalFile, "rbRawLocalFile", btnRawOpen, "btnRawOpen", "Open RAW File",
                              "label_2", btnRawUp, "btnRawUp", edRawFrameIndex, "edRawFrameIndex", btnRawDown,
                              "btnRawDown"),
                    0, 1);
    grid->addWidget(FileGroup(central, rbYuvLocalFile, "rbYuvLocalFile", btnYuvOPen, "btnYuvOPen", "Open YUV File",
                              "label_3", btnYuvUp, "btnYuvUp", edYuvFrameIndex, "edYuvFrameIndex", btnYuvDown,
                              "btnYuvDown"),
                    0, 2);

    auto *debug = new QGroupBox(central);
    auto *debugGrid = new QGridLayout(debug);
    rbOnLineDebug = Named(new QRadioButton(QStringLiteral("OnLine Debug"), debug), "rbOnLineDebug");
    btnPreparData = Named(new QPushButton(QStringLiteral("Prepar Data"), debug), "btnPreparData");
    cbBits = DepthCombo(debug, "cbBits");
    debugGrid->addWidget(rbOnLineDebug, 0, 0);
    debugGrid->addWidget(btnPreparData, 0, 1);
    debugGrid->addWidget(Named(new QLabel(QStringLiteral("BITS:"), debug), "label_4"), 1, 0);
    debugGrid->addWidget(cbBits, 1, 1);
    grid->addWidget(debug, 0, 3);

    tabWidget = Named(new QTabWidget(central), "tabWidget");
    // Row 1, starting at column 0 and spanning one row and four columns, which puts the tabs under
    // all four groups.
    grid->addWidget(tabWidget, 1, 0, 1, 4);
    labStatusBar = Named(new QLabel(central), "labStatusBar");
    labStatusBar->setMinimumHeight(21);
    grid->addWidget(labStatusBar, 2, 0, 1, 4);
    // Only the tab row stretches, so extra window height goes to the pages.
    grid->setRowStretch(1, 1);
    window->setCentralWidget(central);
}

} // namespace TbxFrame
