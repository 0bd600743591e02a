/*
 * Creates the widgets of the capture window, names them, lays them out and gives them their
 * starting values. SetupUi builds four group boxes in a two by two grid, has one method fill each,
 * adds a bottom row, and finally lets Qt connect the window's slots by object name. The small
 * helpers join creation and naming, because the names are what those connections depend on.
 * Widgets get a Qt parent that deletes them, and the form keeps plain pointers for the window to
 * use. Value ranges and feature-dependent hiding are applied afterwards by TbxGrabberDlg.
 */
#include "window/TbxGrabberForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QStackedWidget>

namespace TbxGrab {

namespace {

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression. The name must match the slot: chkRawPipe3 is what ties the box to
// on_chkRawPipe3_clicked.
template <typename W>
W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The starting state is set before SetupUi connects the slots, so it triggers no handler.
QCheckBox *Check(QWidget *parent, const QString &name, const QString &text, bool checked = false)
{
    auto *box = Named(new QCheckBox(text, parent), name);
    box->setChecked(checked);
    return box;
}

// The item order matters to callers, since the window reads several of these combos by index and
// not by text.
QComboBox *Combo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = Named(new QComboBox(parent), name);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

// No validator is set here; the window's constructor adds the number ranges once the fields exist.
QLineEdit *Edit(QWidget *parent, const QString &name, const QString &text, bool centred = false)
{
    auto *edit = Named(new QLineEdit(text, parent), name);
    if (centred)
        edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &text)
{
    return Named(new QPushButton(text, parent), name);
}

// A name is given only to labels that the form also keeps as members; the others are reached
// through their parent alone.
QLabel *Label(QWidget *parent, const QString &text, const QString &name = QString())
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// Both ends are included: Numbers(0, 7, "PIPE") gives PIPE0 to PIPE7. When first is 0, the combo
// index equals the number shown. If first is above last, the list is empty.
QStringList Numbers(int first, int last, const QString &prefix = QString())
{
    QStringList items;
    for (int i = first; i <= last; ++i)
        items << prefix + QString::number(i);
    return items;
}

} // namespace

// Meant to run once for a window, before anything uses the form's pointers, which are assigned
// only here and in the four methods it calls.
void TbxGrabberForm::SetupUi(QMainWindow *window)
{
    // A name the caller has already given the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("TbxGrabberDlg"));
    // The fixed size means the user cannot resize the window, so new rows or longer texts have to
    // fit into this space.
    window->setFixedSize(1029, 594);
    window->setBaseSize(1080, 600);
    QFont font = window->font();
    font.setFamily(QStringLiteral("Arial"));
    window->setFont(font);
    window->setWindowTitle(QStringLiteral("Tbx Capture Tool"));

    centralwidget = Named(new QWidget(window), QStringLiteral("centralwidget"));
    auto *grid = new QGridLayout(centralwidget);
    // The group boxes must exist before the calls below, which use them as parents and install a
    // layout on each.
    groupBox = Named(new QGroupBox(QStringLiteral("RAW Image"), centralwidget), QStringLiteral("groupBox"));
    groupBox_3 = Named(new QGroupBox(QStringLiteral("YUV Image"), centralwidget), QStringLiteral("groupBox_3"));
    groupBoxJpeg = Named(new QGroupBox(QStringLiteral("JPEG Image"), centralwidget), QStringLiteral("groupBoxJpeg"));
    groupBox_5 = Named(new QGroupBox(QStringLiteral("Debug Information"), centralwidget), QStringLiteral("groupBox_5"));
    grid->addWidget(groupBox, 0, 0);
    grid->addWidget(groupBox_3, 0, 1);
    grid->addWidget(groupBoxJpeg, 1, 0);
    grid->addWidget(groupBox_5, 1, 1);
    SetupRaw(groupBox);
    SetupYuv(groupBox_3);
    SetupJpeg(groupBoxJpeg);
    SetupDebug(groupBox_5);

    auto *bottom = new QHBoxLayout();
    chkChangeFileDir = Check(centralwidget, QStringLiteral("chkChangeFileDir"), QStringLiteral("Change file directory"));
    btnCaptureCancel = Button(centralwidget, QStringLiteral("btnCaptureCancel"), QStringLiteral("Cancel"));
    // Nothing runs yet, so there is nothing to cancel; SetCaptureEnabled controls the button from
    // then on.
    btnCaptureCancel->setEnabled(false);
    bottom->addWidget(chkChangeFileDir);
    bottom->addStretch();
    bottom->addWidget(btnCaptureCancel);
    // Row 2 lies under both rows of panels and spans the two columns.
    grid->addLayout(bottom, 2, 0, 1, 2);
    window->setCentralWidget(centralwidget);

    // Starts on the Stitch page, in line with index 0 of the source combo. The window's
    // constructor then chooses the page to suit the device.
    stackedWidget->setCurrentIndex(0);
    // Must stay last: it looks up the children by object name at this moment and connects the
    // window's on_name_signal slots. A widget created or named later would be left without its
    // slot.
    QMetaObject::connectSlotsByName(window);
}

void TbxGrabberForm::SetupRaw(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    // The index becomes RawCapParam::mode and the text is also handed to the agent at the start,
    // so reordering or rewording an item changes what a capture receives.
    cbRawMode = Combo(parent, QStringLiteral("cbRawMode"),
                      {QStringLiteral("Linear"), QStringLiteral("WDR(VCNum0)"), QStringLiteral("WDR(VCNum1)"),
                       QStringLiteral("WDR(VCNum2)"), QStringLiteral("WDR(VCNum3)"), QStringLiteral("WDR(2in1)"),
                       QStringLiteral("WDR(3in1)"), QStringLiteral("WDR(4in1)")});
    // The index, 0 to 3, is what goes into RawCapParam::bits. The Bas handler selects index 2 and
    // relies on that being 12 bits.
    cbRawBits = Combo(parent, QStringLiteral("cbRawBits"),
                      {QStringLiteral("8 bits"), QStringLiteral("10 bits"), QStringLiteral("12 bits"), QStringLiteral("16 bits")});
    // The index is used directly as the pipe number, so the list has to start at PIPE0 without
    // gaps.
    cbRawPipe = Combo(parent, QStringLiteral("cbRawPipe"), Numbers(0, 7, QStringLiteral("PIPE")));
    grid->addWidget(Label(parent, QStringLiteral("Mode:")), 0, 0);
    grid->addWidget(cbRawMode, 0, 1);
    grid->addWidget(Label(parent, QStringLiteral("Bits:")), 0, 2);
    grid->addWidget(cbRawBits, 0, 3);
    grid->addWidget(Label(parent, QStringLiteral("Pipe:")), 1, 0);
    grid->addWidget(cbRawPipe, 1, 1);
    edRawCapTimes = Edit(parent, QStringLiteral("edRawCapTimes"), QStringLiteral("1"));
    grid->addWidget(Label(parent, QStringLiteral("Captimes:")), 1, 2);
    grid->addWidget(edRawCapTimes, 1, 3);
    grid->addWidget(Label(parent, QStringLiteral("(1-5000)")), 1, 4);

    groupBox_2 = Named(new QGroupBox(QStringLiteral("Advanced"), parent), QStringLiteral("groupBox_2"));
    auto *advanced = new QGridLayout(groupBox_2);
    // Starts checked, the same state that unchecking Bas brings back.
    chkRawInfo = Check(groupBox_2, QStringLiteral("chkRawInfo"), QStringLiteral("Raw Info"), true);
    chkRawAutoCap = Check(groupBox_2, QStringLiteral("chkRawAutoCap"), QStringLiteral("Auto Capture"));
    chkRawMulti = Check(groupBox_2, QStringLiteral("chkRawMulti"), QStringLiteral("Multiple"));
    chkRawStitch = Check(groupBox_2, QStringLiteral("chkRawStitch"), QStringLiteral("StitchFlag"));
    chkRawBas = Check(groupBox_2, QStringLiteral("chkRawBas"), QStringLiteral("Bas"));
    chkRawTrigger = Check(groupBox_2, QStringLiteral("chkRawTrigger"), QStringLiteral("Trigger"));
    chkFe = Check(groupBox_2, QStringLiteral("chkFe"), QStringLiteral("FE"));
    // The array order is the order from left to right in row 0.
    QCheckBox *row[] = {chkRawInfo, chkRawAutoCap, chkRawMulti, chkRawStitch, chkRawBas, chkRawTrigger, chkFe};
    int column = 0;
    for (QCheckBox *box : row)
        advanced->addWidget(box, 0, column++);
    // Four boxes go in a row below the options: pipe 5 lands in row 1 + 5 / 4 = 2, column 5 % 4 =
    // 1. Only PIPE0 starts checked, which agrees with the window's starting pipe count of 1.
    for (int i = 0; i < 8; ++i) {
        chkRawPipe[i] = Check(groupBox_2, QStringLiteral("chkRawPipe%1").arg(i), QStringLiteral("PIPE%1").arg(i), i == 0);
        advanced->addWidget(chkRawPipe[i], 1 + i / 4, i % 4);
    }
    chkRawCustom = Check(groupBox_2, QStringLiteral("chkRawCustom"), QStringLiteral("Custom File Name"));
    edRawPrefix = Edit(groupBox_2, QStringLiteral("edRawPrefix"), QStringLiteral("KZRaw"));
    // The prefix and accumulator fields open only with the Custom File Name box, which starts
    // unchecked.
    edRawPrefix->setEnabled(false);
    // The text 0 equals the window's starting accumulator.
    edRawAcc = Edit(groupBox_2, QStringLiteral("edRawAcc"), QStringLiteral("0"));
    edRawAcc->setEnabled(false);
    // Rows 1 and 2 are taken by the pipe boxes, so the custom name starts in row 3.
    advanced->addWidget(chkRawCustom, 3, 0, 1, 2);
    advanced->addWidget(Label(groupBox_2, QStringLiteral("PrefixName:")), 4, 0);
    advanced->addWidget(edRawPrefix, 4, 1, 1, 2);
    advanced->addWidget(Label(groupBox_2, QStringLiteral("Accumulator:")), 4, 3);
    advanced->addWidget(edRawAcc, 4, 4, 1, 2);
    grid->addWidget(groupBox_2, 2, 0, 1, 5);

    btnRawCapture = Button(parent, QStringLiteral("btnRawCapture"), QStringLiteral("Capture"));
    // With both settings off, the button cannot become a default button that the Enter key would
    // press.
    btnRawCapture->setDefault(false);
    btnRawCapture->setAutoDefault(false);
    grid->addWidget(btnRawCapture, 3, 4);
}

// The source choice and the frame count sit directly in the group; the options for several routes
// are in the Advanced box between them.
void TbxGrabberForm::SetupYuv(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    cbYuvCapFrom = Combo(parent, QStringLiteral("cbYuvCapFrom"),
                         {QStringLiteral("VI"), QStringLiteral("VPSS"), QStringLiteral("VO"), QStringLiteral("MCF")});
    // The last number is included, so this gives fifteen entries, 0 to 14, against eight for the
    // channel.
    cbYuvDevId = Combo(parent, QStringLiteral("cbYuvDevId"), Numbers(0, 14));
    cbYuvChnId = Combo(parent, QStringLiteral("cbYuvChnId"), Numbers(0, 7));
    grid->addWidget(Label(parent, QStringLiteral("Capture From:")), 0, 0);
    grid->addWidget(cbYuvCapFrom, 0, 1);
    grid->addWidget(Label(parent, QStringLiteral("DevID:")), 0, 2);
    grid->addWidget(cbYuvDevId, 0, 3);
    grid->addWidget(Label(parent, QStringLiteral("Chn:")), 0, 4);
    grid->addWidget(cbYuvChnId, 0, 5);

    groupBox_4 = Named(new QGroupBox(QStringLiteral("Advanced"), parent), QStringLiteral("groupBox_4"));
    auto *advanced = new QGridLayout(groupBox_4);
    chkYuvStitch = Check(groupBox_4, QStringLiteral("chkYuvStitch"), QStringLiteral("StitchFlag"));
    chkYuvMulti = Check(groupBox_4, QStringLiteral("chkYuvMulti"), QStringLiteral("Multiple"));
    chkYuvTrigger = Check(groupBox_4, QStringLiteral("chkYuvTrigger"), QStringLiteral("Trigger"));
    advanced->addWidget(chkYuvStitch, 0, 0, 1, 2);
    advanced->addWidget(chkYuvMulti, 0, 2, 1, 2);
    advanced->addWidget(chkYuvTrigger, 0, 4, 1, 2);
    labYuvRoute = Label(groupBox_4, QStringLiteral("Route:"), QStringLiteral("labYuvRoute"));
    labYuvChn = Label(groupBox_4, QStringLiteral("Chn:"), QStringLiteral("labYuvChn"));
    advanced->addWidget(labYuvRoute, 1, 0);
    advanced->addWidget(labYuvChn, 2, 0);
    // One column for each route, shifted by one to leave column 0 to the labels: route 3 has its
    // box in column 4 and its two channel fields below it.
    for (int i = 0; i < 8; ++i) {
        chkYuvRoute[i] = Check(groupBox_4, QStringLiteral("chkYuvRoute%1").arg(i), QString::number(i));
        // The first digit in the name is the field's place in the route and the second is the
        // route: for i = 3 the names are edYuvChn03 and edYuvChn13. The text -1 agrees with the
        // value the window's constructor stores for the channels.
        edYuvChn0[i] = Edit(groupBox_4, QStringLiteral("edYuvChn0%1").arg(i), QStringLiteral("-1"), true);
        edYuvChn1[i] = Edit(groupBox_4, QStringLiteral("edYuvChn1%1").arg(i), QStringLiteral("-1"), true);
        advanced->addWidget(chkYuvRoute[i], 1, 1 + i);
        advanced->addWidget(edYuvChn0[i], 2, 1 + i);
        advanced->addWidget(edYuvChn1[i], 3, 1 + i);
    }
    grid->addWidget(groupBox_4, 1, 0, 1, 6);

    edYuvCapFrames = Edit(parent, QStringLiteral("edYuvCapFrames"), QStringLiteral("1"));
    grid->addWidget(Label(parent, QStringLiteral("Frames:")), 2, 0);
    grid->addWidget(edYuvCapFrames, 2, 1);
    grid->addWidget(Label(parent, QStringLiteral("(1-5000)")), 2, 2);
    btnYuvCapture = Button(parent, QStringLiteral("btnYuvCapture"), QStringLiteral("Capture"));
    grid->addWidget(btnYuvCapture, 2, 5);
}

// The upper row picks the source, and the stack below has one page for each, in the order of the
// combo items.
void TbxGrabberForm::SetupJpeg(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    cbJpegFrom = Combo(parent, QStringLiteral("cbJpegFrom"),
                       {QStringLiteral("Stitch"), QStringLiteral("VI"), QStringLiteral("VPSS"), QStringLiteral("VENC")});
    chkJpegTrigger = Check(parent, QStringLiteral("chkJpegTrigger"), QStringLiteral("Trigger"));
    btnJpegCapture = Button(parent, QStringLiteral("btnJpegCapture"), QStringLiteral("Capture"));
    grid->addWidget(Label(parent, QStringLiteral("Capture From:")), 0, 0);
    grid->addWidget(cbJpegFrom, 0, 1);
    grid->addWidget(chkJpegTrigger, 0, 2);
    grid->addWidget(btnJpegCapture, 0, 3);

    stackedWidget = Named(new QStackedWidget(parent), QStringLiteral("stackedWidget"));
    page = Named(new QWidget(stackedWidget), QStringLiteral("page"));
    page_2 = Named(new QWidget(stackedWidget), QStringLiteral("page_2"));
    page_3 = Named(new QWidget(stackedWidget), QStringLiteral("page_3"));
    page_4 = Named(new QWidget(stackedWidget), QStringLiteral("page_4"));
    // The order of adding gives the page numbers: Stitch 0, VI 1, VPSS 2, VENC 3. The window's
    // constructor shows pages 0 and 1 by number, so a new page belongs at the end.
    for (QWidget *p : {page, page_2, page_3, page_4})
        stackedWidget->addWidget(p);
    grid->addWidget(stackedWidget, 1, 0, 1, 4);

    auto *stitch = new QGridLayout(page);
    labJpegSourceSeq = Label(page, QStringLiteral("Source Seq:"), QStringLiteral("labJpegSourceSeq"));
    stitch->addWidget(labJpegSourceSeq, 0, 0);
    // Column 0 holds the label, so field i sits in column 1 + i.
    for (int i = 0; i < 8; ++i) {
        edJpegAvsSeq[i] = Edit(page, QStringLiteral("edJpegAvsSeq%1").arg(i), QStringLiteral("-1"), true);
        stitch->addWidget(edJpegAvsSeq[i], 0, 1 + i);
    }
    labJpegAvsGroup = Label(page, QStringLiteral("Group:"), QStringLiteral("labJpegAvsGroup"));
    edJpegAvsGroup = Edit(page, QStringLiteral("edJpegAvsGroup"), QStringLiteral("0"));
    chkJpegAvsPipe = Check(page, QStringLiteral("chkJpegAvsPipe"), QStringLiteral("Pipe0"));
    chkJpegAvsPipe1 = Check(page, QStringLiteral("chkJpegAvsPipe1"), QStringLiteral("Pipe1"));
    chkJpegAvsPipeAll = Check(page, QStringLiteral("chkJpegAvsPipeAll"), QStringLiteral("All Pipe"));
    labJpegAvsIndex = Label(page, QStringLiteral("Current Index:"), QStringLiteral("labJpegAvsIndex"));
    edJpegAvsCurIndex = Edit(page, QStringLiteral("edJpegAvsCurIndex"), QStringLiteral("01"));
    btnJpegAvsReset = Button(page, QStringLiteral("btnJpegAvsReset"), QStringLiteral("Reset"));
    stitch->addWidget(labJpegAvsGroup, 1, 0);
    stitch->addWidget(edJpegAvsGroup, 1, 1, 1, 2);
    stitch->addWidget(chkJpegAvsPipe, 1, 3, 1, 2);
    stitch->addWidget(chkJpegAvsPipe1, 1, 5, 1, 2);
    stitch->addWidget(chkJpegAvsPipeAll, 1, 7, 1, 2);
    stitch->addWidget(labJpegAvsIndex, 2, 0);
    stitch->addWidget(edJpegAvsCurIndex, 2, 1, 1, 2);
    stitch->addWidget(btnJpegAvsReset, 2, 3, 1, 2);

    // Fills a page that has two labelled number fields. The members are passed as references to
    // pointers, so the lambda sets them in the form itself. A suffix such as JpegViPipe yields the
    // names labJpegViPipe and edJpegViPipe. The page owns the layout, so callers may ignore the
    // returned pointer.
    auto pair = [](QWidget *p, QLabel *&labelA, QLineEdit *&editA, const QString &a, const QString &textA,
                   QLabel *&labelB, QLineEdit *&editB, const QString &b, const QString &textB) {
        auto *layout = new QGridLayout(p);
        labelA = Label(p, textA, QStringLiteral("lab") + a);
        editA = Edit(p, QStringLiteral("ed") + a, QStringLiteral("0"));
        labelB = Label(p, textB, QStringLiteral("lab") + b);
        editB = Edit(p, QStringLiteral("ed") + b, QStringLiteral("0"));
        layout->addWidget(labelA, 0, 0);
        layout->addWidget(editA, 0, 1);
        layout->addWidget(labelB, 0, 2);
        layout->addWidget(editB, 0, 3);
        return layout;
    };
    pair(page_2, labJpegViPipe, edJpegViPipe, QStringLiteral("JpegViPipe"), QStringLiteral("Pipe:"), labJpegViChn,
         edJpegViChn, QStringLiteral("JpegViChn"), QStringLiteral("Chn:"));
    pair(page_3, labJpegVpssGrp, edJpegVpssGrp, QStringLiteral("JpegVpssGrp"), QStringLiteral("Group:"),
         labJpegVpssChn, edJpegVpssChn, QStringLiteral("JpegVpssChn"), QStringLiteral("Chn:"));
    // This page has one number and a check box, which does not fit the lambda, so it is built
    // directly.
    auto *venc = new QGridLayout(page_4);
    labJpegVencChn = Label(page_4, QStringLiteral("Chn:"), QStringLiteral("labJpegVencChn"));
    edJpegVencChn = Edit(page_4, QStringLiteral("edJpegVencChn"), QStringLiteral("0"));
    chkJpegVencRawYuv = Check(page_4, QStringLiteral("chkJpegVencRawYuv"), QStringLiteral("RAW_YUV"));
    venc->addWidget(labJpegVencChn, 0, 0);
    venc->addWidget(edJpegVencChn, 0, 1);
    venc->addWidget(chkJpegVencRawYuv, 0, 2);
}

// The four rows differ only in their names, so they come from a table. The Stop buttons are
// created enabled, and the window's constructor disables them through SetCaptureEnabled(true).
void TbxGrabberForm::SetupDebug(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    // The addresses of the form's members are stored, not their values, because the buttons are
    // created only in the loop and must be written back through them.
    struct Row {
        const char *label;
        QPushButton **start;
        QPushButton **stop;
        const char *name;
    };
    // The last row shows BLC but uses the name Isp, which gives btnDbgIspStart and btnDbgIspStop.
    // The window's slots carry those names, so changing the name to match the label would break
    // the connection.
    const Row rows[] = {{"AE:", &btnDbgAeStart, &btnDbgAeStop, "Ae"},
                        {"AWB:", &btnDbgAwbStart, &btnDbgAwbStop, "Awb"},
                        {"Dehaze:", &btnDbgDehazeStart, &btnDbgDehazeStop, "Dehaze"},
                        {"BLC:", &btnDbgIspStart, &btnDbgIspStop, "Isp"}};
    int line = 0;
    // The name is put into the pattern: Ae gives btnDbgAeStart and btnDbgAeStop, the names that
    // the on_ slots expect.
    for (const Row &row : rows) {
        *row.start = Button(parent, QStringLiteral("btnDbg%1Start").arg(QLatin1String(row.name)), QStringLiteral("Start"));
        *row.stop = Button(parent, QStringLiteral("btnDbg%1Stop").arg(QLatin1String(row.name)), QStringLiteral("Stop"));
        grid->addWidget(Label(parent, QLatin1String(row.label)), line, 0);
        grid->addWidget(*row.start, line, 1);
        grid->addWidget(*row.stop, line, 2);
        ++line;
    }
    // After four rows line is 4, so this field goes below them. It is shared by the four debug
    // kinds, and its text 1 equals the window's starting debug frame count.
    edDbgNum = Edit(parent, QStringLiteral("edDbgNum"), QStringLiteral("1"));
    grid->addWidget(Label(parent, QStringLiteral("AE/AWB/Dehaze/BLC Max Frame Count:")), line, 0);
    grid->addWidget(edDbgNum, line, 1);
    grid->addWidget(Label(parent, QStringLiteral("(1-200)")), line, 2);
}

} // namespace TbxGrab
