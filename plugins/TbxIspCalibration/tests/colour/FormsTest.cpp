#include "ui_CCMCalibWidget.h"
#include "ui_CCMColorAnalysisDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QMetaMethod>
#include <QMutex>
#include <QStringList>
#include <QStyle>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Warnings Qt prints while a form is set up.
class WarningLog
{
public:
    // The handler is global to the process and its predecessor is kept in one static, so logs must
    // not overlap: a second one would store Handle itself as the handler to restore.
    WarningLog() { s_previous = qInstallMessageHandler(&WarningLog::Handle); }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    // Hands over the messages and leaves the list empty. The list is static and outlives the log,
    // so call this before the log ends, or the messages turn up in the next test that takes them.
    static QStringList Take()
    {
        QMutexLocker lock(&s_lock);
        return std::exchange(s_messages, {});
    }

private:
    // Static because Qt takes a plain function pointer. Debug and info output is dropped, and the
    // rest is stored without being passed on to the previous handler, so it does not appear on the
    // console while a log exists.
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        QMutexLocker lock(&s_lock);
        s_messages.append(message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    // Qt calls the message handler on whichever thread prints, so the list needs a lock.
    static inline QMutex s_lock;
    static inline QStringList s_messages;
};

} // namespace

// The colour-matrix page's slots, each recording its own name.
class CalibPageStandIn : public QWidget
{
    Q_OBJECT
public:
    // Names in the order of the calls, with repeats kept, so a slot that is reached twice leaves
    // two entries.
    QStringList calls;

public slots:
    // __func__ is the bare function name without class or arguments, which is the form used in the
    // slot column of kPageConnections. Renaming a slot here therefore breaks both the form's
    // connection and the comparison.
    void OnClickLoadImage() { calls << QString::fromLatin1(__func__); }
    void OnClickCalib() { calls << QString::fromLatin1(__func__); }
    void OnClickRecord() { calls << QString::fromLatin1(__func__); }
    void OnClickExport() { calls << QString::fromLatin1(__func__); }
    void OnClickClear() { calls << QString::fromLatin1(__func__); }
    void OnBnClickedButtonCcmcalibExportAll() { calls << QString::fromLatin1(__func__); }
    void OnClickApply() { calls << QString::fromLatin1(__func__); }
    // The parameter is unnamed because its value is not checked, but it has to stay: the form's
    // connection looks the slot up with its argument types.
    void OnBnClickedCheckCcmcalibAutogain(bool) { calls << QString::fromLatin1(__func__); }
    void OnBnClickedCheckCcmcalibBt2020(bool) { calls << QString::fromLatin1(__func__); }
    void OnClickedCheckAutoWbGain(bool) { calls << QString::fromLatin1(__func__); }
    void OnKillfocusEditRGain() { calls << QString::fromLatin1(__func__); }
    void OnKillfocusEditBGain() { calls << QString::fromLatin1(__func__); }
    void OnKillfocusEditDGain() { calls << QString::fromLatin1(__func__); }
    void OnChangeTargetGamma(int) { calls << QString::fromLatin1(__func__); }
    void OnChangeEC(int) { calls << QString::fromLatin1(__func__); }
    void OnChangeEM(int) { calls << QString::fromLatin1(__func__); }
    void OnClickManualAdjust() { calls << QString::fromLatin1(__func__); }
    void OnBnClickedButtonAdjustCcmcRefresh() { calls << QString::fromLatin1(__func__); }
    void OnBnClickedButtonShowColorAnalysis() { calls << QString::fromLatin1(__func__); }
    void OnCloseUpISPGamma(int) { calls << QString::fromLatin1(__func__); }
    void OnEnKillfocusEditCcmcalibGroup() { calls << QString::fromLatin1(__func__); }
    // The three number format buttons share this slot, so the recorded name does not tell which of
    // them was clicked.
    void OnSelectCCM() { calls << QString::fromLatin1(__func__); }
    void OnHScrollHueCorr(int) { calls << QString::fromLatin1(__func__); }
    void OnHScrollSatCorr(int) { calls << QString::fromLatin1(__func__); }
    void OnClickedButtonImportMatrixCcm() { calls << QString::fromLatin1(__func__); }
    void OnCloseUpLabRef(int) { calls << QString::fromLatin1(__func__); }
};

namespace {

struct FormObject {
    const char *name;
    // Tested with inherits(), so an object of a derived class passes as well.
    const char *kind;
    const char *text; // nullptr: no text to check
};

// The test walks this list and not the form, so an object that is added to the form goes unchecked
// until it gets a row here.
const FormObject kPageObjects[] = {
    {"tabWidget", "QTabWidget", nullptr},
    {"tab", "QWidget", nullptr},
    {"tab_2", "QWidget", nullptr},
    {"widget", "QWidget", nullptr},
    {"widget_2", "QWidget", nullptr},
    {"calibWidget", "QWidget", nullptr},
    {"lblCalibration", "XriteViewer", ""},
    {"btnOpen", "QPushButton", "Get the First Selected Raw"},
    {"checkAutoGain", "QCheckBox", "AutoGain"},
    {"checkBT2020", "QCheckBox", "BT2020"},
    {"checkAutoWbGain", "QCheckBox", "AutoWbGain"},
    {"label_3", "QLabel", "R Gain:"},
    {"edRGain", "QLineEdit", "128"},
    {"label_4", "QLabel", "B Gain:"},
    {"edBGain", "QLineEdit", "128"},
    {"label_5", "QLabel", "Display Gain:"},
    {"edDisplayGain", "QLineEdit", "1024"},
    {"label_8", "QLabel", "ISP Gamma:"},
    {"cbISPGamma", "QComboBox", nullptr},
    {"label_9", "QLabel", "Target Gamma:"},
    {"cbTargetGamma", "QComboBox", nullptr},
    {"label_10", "QLabel", "LAB Reference:"},
    {"cbLABReference", "QComboBox", nullptr},
    {"label_11", "QLabel", "Patch Weight:"},
    {"tablePatchWeight", "QTableWidget", nullptr},
    {"label_12", "QLabel", "Error Criterion:"},
    {"cbErrorCriterion", "QComboBox", nullptr},
    {"label_13", "QLabel", "Error Matrix:"},
    {"cbErrorMatrix", "QComboBox", nullptr},
    {"btnCalib", "QPushButton", "Calibrate"},
    {"widget_5", "QWidget", nullptr},
    {"resultWidget", "QWidget", nullptr},
    {"lblCorrect", "ImageViewer", ""},
    {"label_17", "QLabel", "Hue Corr:"},
    {"slidHueCorr", "QSlider", nullptr},
    {"edHueCorr", "QLineEdit", "0.000"},
    {"label_18", "QLabel", "Sat Corr:"},
    {"slidSatCorr", "QSlider", nullptr},
    {"edSatCorr", "QLineEdit", "0.000"},
    {"btnManualAdjust", "QPushButton", "Manual Adjust"},
    {"label_19", "QLabel", "Matrix CCM:"},
    {"radDec", "QRadioButton", "DEC"},
    {"radHex", "QRadioButton", "HEX"},
    {"radDouble", "QRadioButton", "Double"},
    {"tableMatrixCCM", "QTableWidget", nullptr},
    {"label_20", "QLabel", "Manual Double CCM:"},
    {"btnImportCCM", "QPushButton", "Import Matrix CCM"},
    {"tableManualCCM", "QTableWidget", nullptr},
    {"btnRefreshInputCCM", "QPushButton", "Refresh Input CCM"},
    {"btnShowColorAnalysis", "QPushButton", "Show Color Analysis"},
    {"widget_3", "QWidget", nullptr},
    {"label_2", "QLabel", "TabNum:"},
    {"edTabNum", "QLineEdit", "3"},
    {"btnRecordCurCalib", "QPushButton", "Record Current Calibration"},
    {"btnClear", "QPushButton", "Clear Record List"},
    {"btnExportCurResult", "QPushButton", "Export Current Result"},
    {"btnExportAl", "QPushButton", "Export All Result"},
    {"btnApplySelCCM", "QPushButton", "Apply Selected CCM"},
    {"tableCCMRecord", "QTableWidget", nullptr},
};

struct FormConnection {
    const char *sender;
    // Looked up in the sender's meta-object when the signal is emitted, so it must carry the
    // argument types, as in "toggled(bool)".
    const char *signal; // signature
    const char *slot;   // name
};

// One row for each connection of the form. The number of rows is also the expected number of
// warnings in MissingSlotsWouldBeReported, so a new connection needs a row here and a slot in
// CalibPageStandIn.
const FormConnection kPageConnections[] = {
    {"btnOpen", "clicked()", "OnClickLoadImage"},
    {"btnCalib", "clicked()", "OnClickCalib"},
    {"btnRecordCurCalib", "clicked()", "OnClickRecord"},
    {"btnExportCurResult", "clicked()", "OnClickExport"},
    {"btnClear", "clicked()", "OnClickClear"},
    {"btnExportAl", "clicked()", "OnBnClickedButtonCcmcalibExportAll"},
    {"btnApplySelCCM", "clicked()", "OnClickApply"},
    {"checkAutoGain", "toggled(bool)", "OnBnClickedCheckCcmcalibAutogain"},
    {"checkBT2020", "toggled(bool)", "OnBnClickedCheckCcmcalibBt2020"},
    {"checkAutoWbGain", "toggled(bool)", "OnClickedCheckAutoWbGain"},
    {"edRGain", "editingFinished()", "OnKillfocusEditRGain"},
    {"edBGain", "editingFinished()", "OnKillfocusEditBGain"},
    {"edDisplayGain", "editingFinished()", "OnKillfocusEditDGain"},
    {"cbTargetGamma", "activated(int)", "OnChangeTargetGamma"},
    {"cbErrorCriterion", "currentIndexChanged(int)", "OnChangeEC"},
    {"cbErrorMatrix", "currentIndexChanged(int)", "OnChangeEM"},
    {"btnManualAdjust", "clicked()", "OnClickManualAdjust"},
    {"btnRefreshInputCCM", "clicked()", "OnBnClickedButtonAdjustCcmcRefresh"},
    {"btnShowColorAnalysis", "clicked()", "OnBnClickedButtonShowColorAnalysis"},
    {"cbISPGamma", "activated(int)", "OnCloseUpISPGamma"},
    {"edTabNum", "editingFinished()", "OnEnKillfocusEditCcmcalibGroup"},
    {"radDec", "clicked()", "OnSelectCCM"},
    {"radHex", "clicked()", "OnSelectCCM"},
    {"radDouble", "clicked()", "OnSelectCCM"},
    {"slidHueCorr", "valueChanged(int)", "OnHScrollHueCorr"},
    {"slidSatCorr", "valueChanged(int)", "OnHScrollSatCorr"},
    {"btnImportCCM", "clicked()", "OnClickedButtonImportMatrixCcm"},
    {"cbLABReference", "activated(int)", "OnCloseUpLabRef"},
};

// Reads through the property system, so one helper serves labels, buttons, check boxes and line
// edits without casts. An object that has no such property gives an empty string.
QString TextOf(QObject *object)
{
    return object->property("text").toString();
}

} // namespace

namespace {

// Emits a signal of the form's signature with a plain argument.
bool EmitSignal(QObject *sender, const char *signature)
{
    // indexOfSignal expects the normalized spelling; this step makes spaces in the table's
    // signature harmless.
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    const int index = sender->metaObject()->indexOfSignal(normalized);
    if (index < 0)
        return false;
    const QMetaMethod signal = sender->metaObject()->method(index);
    // The argument must match the signature or invoke fails. Here true stands in for a bool, and 0
    // for an int below. Only the signal is emitted: the check box itself is not toggled, so no
    // other signals of the widget follow and mix into the recorded calls.
    if (normalized.contains("(bool)"))
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(bool, true));
    if (normalized.contains("(int)"))
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(int, 0));
    // A direct connection emits before invoke returns, so the caller can look at the recorded
    // calls straight away.
    return signal.invoke(sender, Qt::DirectConnection);
}

struct CalibPage {
    CalibPage()
    {
        // Must exist before setupUi, since the connections are made and their warnings printed in
        // there.
        WarningLog log;
        ui.setupUi(&page);
        warnings = WarningLog::Take();
    }
    CalibPageStandIn page;
    Ui::CCMCalibWidget ui;
    QStringList warnings;
};

TEST(CCMCalibWidgetForm, SetsUpWithoutWarnings)
{
    CalibPage form;
    EXPECT_TRUE(form.warnings.isEmpty()) << form.warnings.join('\n').toStdString();
    EXPECT_EQ(form.page.windowTitle(), "CCMCalibWidget");
    // The size set by the form itself, as the page has not been shown and no window system has
    // adjusted it.
    EXPECT_EQ(form.page.size(), QSize(905, 685));
}

// The log sees what a page without the slots would get.
TEST(CCMCalibWidgetForm, MissingSlotsWouldBeReported)
{
    // A plain QWidget has none of the page's slots, so each connection of the form fails with one
    // warning. This shows that the empty list in SetsUpWithoutWarnings means something. Because
    // the numbers must be equal, it also catches a connection that was added to the form but not
    // to kPageConnections.
    QWidget plain;
    Ui::CCMCalibWidget ui;
    WarningLog log;
    ui.setupUi(&plain);
    const QStringList warnings = WarningLog::Take();
    // Qt can print further lines for a failed connection, such as the sender's object name, so
    // only the lines with this text are counted.
    EXPECT_EQ(warnings.filter(QStringLiteral("No such slot")).size(), int(std::size(kPageConnections)));
}

TEST(CCMCalibWidgetForm, ObjectsKindsAndTexts)
{
    CalibPage form;
    for (const FormObject &o : kPageObjects) {
        QObject *object = form.page.findChild<QObject *>(QString::fromLatin1(o.name));
        // ASSERT and not EXPECT, because the next checks dereference the object. It ends the test
        // at the first missing name.
        ASSERT_NE(object, nullptr) << o.name;
        EXPECT_TRUE(object->inherits(o.kind)) << o.name << " is " << object->metaObject()->className();
        // A null text skips the check for containers, tables, combo boxes and sliders.
        if (o.text) {
            EXPECT_EQ(TextOf(object), QString::fromUtf8(o.text)) << o.name;
        }
    }
}

TEST(CCMCalibWidgetForm, EveryConnectionReachesItsSlot)
{
    CalibPage form;
    for (const FormConnection &c : kPageConnections) {
        QObject *sender = form.page.findChild<QObject *>(QString::fromLatin1(c.sender));
        ASSERT_NE(sender, nullptr) << c.sender;
        // Drops what the previous row recorded, so the comparison below sees one emission only.
        form.page.calls.clear();
        ASSERT_TRUE(EmitSignal(sender, c.signal)) << c.sender << " " << c.signal;
        // Compares the whole list. For btnOpen it must be exactly OnClickLoadImage, so a slot that
        // is connected twice or an additional slot fails as much as a missing one.
        EXPECT_EQ(form.page.calls, QStringList{QString::fromLatin1(c.slot)}) << c.sender << " " << c.signal;
    }
}

TEST(CCMCalibWidgetForm, EndOfSetUpTabsAndCriterion)
{
    CalibPage form;
    QTabWidget *tabs = form.ui.tabWidget;
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Calibration");
    EXPECT_EQ(tabs->widget(0), form.ui.tab);
    EXPECT_EQ(tabs->tabText(1), "Result");
    // The form opens on the Result tab, so code that wants the Calibration tab in front has to
    // select it.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(form.ui.cbErrorCriterion->count(), 0);
    // An empty combo box has no current entry, which Qt reports as -1. Code that uses the index
    // has to expect this until items are added.
    EXPECT_EQ(form.ui.cbErrorCriterion->currentIndex(), -1);
    EXPECT_TRUE(form.ui.cbErrorCriterion->currentText().isEmpty());
    // The form brings no entries, rows or columns of its own; whoever uses the page must fill them
    // in.
    for (QComboBox *combo : form.page.findChildren<QComboBox *>())
        EXPECT_EQ(combo->count(), 0) << combo->objectName().toStdString();
    for (QTableWidget *table : form.page.findChildren<QTableWidget *>()) {
        EXPECT_EQ(table->rowCount(), 0) << table->objectName().toStdString();
        EXPECT_EQ(table->columnCount(), 0) << table->objectName().toStdString();
    }
}

TEST(CCMCalibWidgetForm, SizesAndPolicies)
{
    CalibPage form;
    // Widths and heights are settled by the layouts only once the page is shown and its events are
    // processed. Before that the geometry checks below would read default sizes.
    form.page.show();
    QApplication::processEvents();
    const Ui::CCMCalibWidget &ui = form.ui;
    EXPECT_EQ(ui.calibWidget->minimumWidth(), 250);
    // The maximum is smaller than the minimum. The minimum wins, which the width of 250 measured
    // further down confirms.
    EXPECT_EQ(ui.calibWidget->maximumWidth(), 225);
    EXPECT_EQ(ui.calibWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(ui.calibWidget->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    // Widgets on a hidden tab need not have their final geometry. Each tab is brought to the front
    // and the events are processed before a width on it is read.
    ui.tabWidget->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(ui.calibWidget->width(), 250);
    ui.tabWidget->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(ui.resultWidget->width(), 250);
    EXPECT_EQ(ui.resultWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // This widget lies below the tabs in the page's outer layout, so its height can be read
    // whichever tab is in front.
    EXPECT_EQ(ui.widget->height(), 215);
    EXPECT_EQ(ui.widget->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(ui.widget->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(ui.widget_3->minimumWidth(), 155);
    EXPECT_EQ(ui.widget_3->maximumWidth(), 165);
    EXPECT_EQ(ui.widget_3->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    for (QLineEdit *edit : {ui.edHueCorr, ui.edSatCorr}) {
        EXPECT_EQ(edit->minimumWidth(), 45);
        EXPECT_EQ(edit->maximumWidth(), 45);
        EXPECT_EQ(edit->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(edit->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_FALSE(edit->isReadOnly());
    }
    for (QSlider *slider : {ui.slidHueCorr, ui.slidSatCorr}) {
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        EXPECT_EQ(slider->pageStep(), 1);
    }
    for (QTableWidget *table : {ui.tablePatchWeight, ui.tableMatrixCCM}) {
        // isHidden tells whether the header itself was hidden, not whether it can be seen at the
        // moment, so the result does not depend on the current tab.
        EXPECT_TRUE(table->horizontalHeader()->isHidden());
        EXPECT_TRUE(table->verticalHeader()->isHidden());
        EXPECT_FALSE(table->horizontalHeader()->highlightSections());
        EXPECT_FALSE(table->verticalHeader()->highlightSections());
    }
    EXPECT_TRUE(ui.tableManualCCM->horizontalHeader()->isHidden());
    EXPECT_TRUE(ui.tableManualCCM->verticalHeader()->isHidden());
    EXPECT_FALSE(ui.tableManualCCM->horizontalHeader()->highlightSections());
    EXPECT_TRUE(ui.tableCCMRecord->verticalHeader()->isHidden());
    // The record table is the exception among the tables here: it keeps its column titles and
    // hides only the row numbers.
    EXPECT_FALSE(ui.tableCCMRecord->horizontalHeader()->isHidden());
}

TEST(CCMCalibWidgetForm, Layouts)
{
    CalibPage form;
    const Ui::CCMCalibWidget &ui = form.ui;
    // The bottom margin is compared with the style's value and not with a number, because it
    // differs between platforms and styles. The other three sides are fixed at 9.
    const int styleMargin = form.page.style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, &form.page);
    EXPECT_EQ(ui.verticalLayout->contentsMargins(), QMargins(9, 9, 9, styleMargin));
    EXPECT_EQ(ui.verticalLayout_2->contentsMargins(), QMargins(11, 11, 11, 11));
    EXPECT_EQ(ui.horizontalLayout->contentsMargins(), QMargins(11, 11, 11, 11));
    // The list mixes horizontal and vertical layouts, so the casts give the elements one common
    // type to loop over.
    for (QLayout *inner : {static_cast<QLayout *>(ui.horizontalLayout_2), static_cast<QLayout *>(ui.verticalLayout_4),
                           static_cast<QLayout *>(ui.verticalLayout_7), static_cast<QLayout *>(ui.verticalLayout_3)})
        EXPECT_EQ(inner->contentsMargins(), QMargins(0, 0, 0, 0)) << inner->objectName().toStdString();
    int named = 0;
    for (QBoxLayout *box : form.page.findChildren<QBoxLayout *>()) {
        if (box->objectName().isEmpty())
            continue; // inside Qt's own widgets
        ++named;
        EXPECT_EQ(box->spacing(), 6) << box->objectName().toStdString();
    }
    // Guards the loop above, which would pass without checking anything if it found no named
    // layouts. Adding or removing a named box layout in the form changes this number.
    EXPECT_EQ(named, 22);

    // A layout together with widgets that must appear in it in this order; other items may stand
    // between them.
    struct Row {
        QLayout *layout;
        std::vector<QWidget *> widgets; // in order
    };
    const Row rows[] = {
        {ui.verticalLayout, {ui.tabWidget, ui.widget}},
        {ui.horizontalLayout_2, {ui.calibWidget, ui.lblCalibration}},
        {ui.horizontalLayout_4, {ui.checkAutoGain, ui.checkBT2020, ui.checkAutoWbGain}},
        {ui.horizontalLayout_5, {ui.label_3, ui.edRGain, ui.label_4, ui.edBGain}},
        {ui.horizontalLayout_6, {ui.label_5, ui.edDisplayGain}},
        {ui.horizontalLayout_9, {ui.label_8, ui.cbISPGamma}},
        {ui.horizontalLayout_10, {ui.label_9, ui.cbTargetGamma}},
        {ui.horizontalLayout_11, {ui.label_10, ui.cbLABReference}},
        {ui.horizontalLayout_12, {ui.label_12, ui.cbErrorCriterion}},
        {ui.horizontalLayout_13, {ui.label_13, ui.cbErrorMatrix}},
        {ui.horizontalLayout_17, {ui.resultWidget, ui.lblCorrect}},
        {ui.horizontalLayout_18, {ui.label_17, ui.slidHueCorr, ui.edHueCorr}},
        {ui.horizontalLayout_19, {ui.label_18, ui.slidSatCorr, ui.edSatCorr}},
        {ui.horizontalLayout_21, {ui.label_19, ui.radDec, ui.radHex, ui.radDouble}},
        {ui.horizontalLayout_20, {ui.label_20, ui.btnImportCCM}},
        {ui.horizontalLayout, {ui.widget_3, ui.tableCCMRecord}},
        {ui.horizontalLayout_3, {ui.label_2, ui.edTabNum}},
    };
    for (const Row &row : rows) {
        // indexOf gives -1 for a widget that is not in the layout. Starting at -1 with a strict
        // comparison makes even a missing first widget fail. Positions 0, 1, 2, 3 pass for the R
        // and B gain row, and so would 0, 2, 3, 5, because gaps are allowed.
        int last = -1;
        for (QWidget *w : row.widgets) {
            const int at = row.layout->indexOf(w);
            EXPECT_GT(at, last) << row.layout->objectName().toStdString() << ": " << w->objectName().toStdString();
            last = at;
        }
    }
    // The control columns from top to bottom, ending in an expanding spacer.
    const std::vector<QWidget *> calibColumn = {ui.btnOpen, ui.label_11, ui.tablePatchWeight, ui.btnCalib};
    int last = -1;
    for (QWidget *w : calibColumn) {
        const int at = ui.verticalLayout_4->indexOf(w);
        EXPECT_GT(at, last) << w->objectName().toStdString();
        last = at;
    }
    // The expanding spacer at the end takes up the spare height, so the controls stay together at
    // the top when the page grows.
    QLayoutItem *spacer = ui.verticalLayout_4->itemAt(ui.verticalLayout_4->count() - 1);
    ASSERT_NE(spacer->spacerItem(), nullptr);
    EXPECT_EQ(spacer->sizeHint(), QSize(20, 40));
    EXPECT_TRUE(spacer->expandingDirections() & Qt::Vertical);
    EXPECT_NE(ui.verticalLayout_7->itemAt(ui.verticalLayout_7->count() - 1)->spacerItem(), nullptr);
}

TEST(CCMColorAnalysisDlgForm, ObjectsAndLayout)
{
    QDialog dialog;
    Ui::CCMColorAnalysisDlg ui;
    WarningLog log;
    // The dialog is a plain QDialog, so a connection to a slot that QDialog lacks would show up as
    // a warning here.
    ui.setupUi(&dialog);
    const QStringList warnings = WarningLog::Take();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(dialog.windowTitle(), "Color Analysis");
    EXPECT_EQ(dialog.size(), QSize(754, 551));
    // Compared by class name, which proves that the form creates the graph classes and not plain
    // widgets in their place.
    EXPECT_TRUE(ui.graphCompare->inherits("LabCompareGraph"));
    EXPECT_TRUE(ui.graphCorrent->inherits("CorrectionGraph"));
    EXPECT_EQ(ui.label_2->text(), "Compare Color Space:");
    EXPECT_EQ(ui.comboBox->count(), 0);
    EXPECT_EQ(ui.graphCompare->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(ui.graphCompare->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(ui.graphCorrent->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(ui.graphCorrent->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(dialog.layout(), ui.horizontalLayout_2);
    EXPECT_EQ(ui.horizontalLayout_2->indexOf(ui.graphCompare), 0);
    // A nested layout is reached through its layout item. The checks from here on walk the
    // nesting: the compare graph on the left, and on the right a column with the label and combo
    // box above the correction graph.
    EXPECT_EQ(ui.horizontalLayout_2->itemAt(1)->layout(), ui.verticalLayout);
    EXPECT_EQ(ui.verticalLayout->itemAt(0)->layout(), ui.horizontalLayout);
    EXPECT_EQ(ui.verticalLayout->indexOf(ui.graphCorrent), 1);
    EXPECT_EQ(ui.horizontalLayout->indexOf(ui.label_2), 0);
    EXPECT_EQ(ui.horizontalLayout->indexOf(ui.comboBox), 1);
}

} // namespace

#include "FormsTest.moc"
