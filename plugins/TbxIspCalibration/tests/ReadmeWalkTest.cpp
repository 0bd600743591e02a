// README's "A first colour matrix", step by step as a user follows it, in the shell with the ISP
// calibration tool loaded from this executable's Plugins folder, against the board emulator over
// TCP holding the template's values as the README starts it (--table): a rendered chart, the
// start-up guide, the tool from the plug-in list, its options, the RAW, the chart selection with
// the chart's ROI file, Calibrate, the result set applied to the board, and the colour-matrix
// group read back with READ. After each step the walk checks what the board holds.

#include "DialogScript.h"
#include "EmulatorTableDefaults.h"
#include "ModalAnswer.h"
#include "ShellHarness.h"
#include "TemplateTable.h"
#include "TestChild.h"
#include "TestWait.h"

#include "SynthCapture.h"

#include "dialogs/TbxGuideDlg.h"
#include "regview/MatrixEditButton.h"
#include "regview/MatrixEditDlg.h"
#include "regview/TbxRWPanel.h"
#include "regview/TbxRegGroupView.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxPluginSelectCombo.h"
#include "shell/TbxPluginsToolBar.h"
#include "shell/TbxTuningTool.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxFiniteNumber.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace {

const QString kTool = QStringLiteral("Tbx ISP Calibration Tool");
const QString kCcmGroup = QStringLiteral("isp_color_matrix_attr");

void Click(QWidget *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void Choose(QComboBox *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

QWidget *ShownWindow(const char *objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(objectName) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// A board word of the colour matrix: sign and magnitude, 256 = 1.0.
double MatrixValue(double word)
{
    const quint16 w = quint16(word);
    return ((w & 0x8000) ? -double(w & 0x7FFF) : double(w)) / 256.0;
}

// An entry of the colour-matrix table as the model holds it: its temperature and nine words.
struct MatrixEntry {
    double temperature = 0;
    std::vector<double> words;
};

MatrixEntry Entry(const TbxRegGroup &group, int entry)
{
    const QString tab = QStringLiteral("auto_attr.ccm_tab[%1].").arg(entry);
    MatrixEntry held;
    held.temperature = group.QueryItem(tab + QStringLiteral("color_temp"))->GetValue(0);
    const TbxRegItem *matrix = group.QueryItem(tab + QStringLiteral("ccm"));
    for (quint32 k = 0; k < 9; ++k)
        held.words.push_back(matrix->GetValue(k));
    return held;
}

const std::vector<double> kIdentity = {256, 0, 0, 0, 256, 0, 0, 0, 256};

class ReadmeWalk : public ShellBoardHarness
{
protected:
    // "Ready." in the tool's status once nothing runs.
    bool ToolIdle(QWidget *isp) const
    {
        return Child<QLabel>(isp, "labStatus")->text() == QLatin1String("Ready.");
    }
};

TEST_F(ReadmeWalk, AFirstColourMatrixFromTheEmulatorToTheBoardAndBack)
{
    // 1. A chart with known truth, as tunebench-synthcap --preset cc24 renders it.
    std::vector<synthcap::SceneSpec> scenes;
    ASSERT_TRUE(synthcap::PresetScenes("cc24", scenes));
    std::vector<synthcap::WrittenFiles> files;
    std::string error;
    ASSERT_TRUE(synthcap::RenderToFolder(scenes, work.FilePath(QStringLiteral("charts")).toStdString(), files, error))
        << error;
    ASSERT_EQ(files.size(), 1u);
    const QString rawPath = QString::fromStdString(files[0].raw);
    const QString roiPath = QString::fromStdString(files[0].roi);
    EXPECT_TRUE(QFileInfo(roiPath).fileName().startsWith(QStringLiteral("640x480_COARSE_ROI_")))
        << roiPath.toStdString();
    synthcap::CaptureTruth truth;
    ASSERT_TRUE(synthcap::ReadTruthFile(files[0].truth, truth, error)) << error;
    ASSERT_EQ(truth.format.width, 640);
    ASSERT_EQ(truth.format.height, 480);

    // 2. The emulator holding the template's values (tunebench-emulator --port N --table
    // Templates/KV530/base.xml, the file beside the program) and the start-up guide: network,
    // 127.0.0.1, its port, chip KV530, template base.
    const QString templatePath = QCoreApplication::applicationDirPath() + QStringLiteral("/Templates/KV530/base.xml");
    int held = 0;
    QString holdError;
    ASSERT_TRUE(EmulatorTableDefaults::HoldFile(board, templatePath, held, holdError)) << holdError.toStdString();
    EXPECT_GT(held, 0);
    ASSERT_TRUE(server.Start());
    // The program's own settings: the table read from the board when it opens (AutoRead), and each
    // page when it is shown.
    tool->settings.autoRead = true;
    tool->settings.pageRead = true;
    {
        TbxGuideDlg guide(nullptr);
        Choose(Child<QComboBox>(&guide, "comType"), QStringLiteral("Network"));
        Child<QComboBox>(&guide, "comNet")->setEditText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(&guide, "edPort")->setText(QString::number(server.Port()));
        Choose(Child<QComboBox>(&guide, "comChip"), QStringLiteral("KV530"));
        Choose(Child<QComboBox>(&guide, "comXml"), QStringLiteral("base"));
        DialogScript none;
        Click(Child<QPushButton>(&guide, "btnOk"));
        EXPECT_EQ(guide.result(), int(QDialog::Accepted));
        EXPECT_EQ(none.Unexpected(), 0);
    }
    ASSERT_TRUE(WaitUntil([]() { return Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED; }));
    ASSERT_EQ(TbxDebugManager::getInstance()->GetDeviceCodeName(), QStringLiteral("KV530"));
    TbxRegGroup *ccmGroup = TbxDebugManager::getInstance()->QueryGroup(kCcmGroup);
    ASSERT_NE(ccmGroup, nullptr);

    // 3. The table read from the board on connecting (AutoRead): the board and the table hold the
    // template's three entries, 2800, 4000 and 6500 K, each with the identity matrix.
    ASSERT_TRUE(WaitUntil([ccmGroup]() {
        return CommProxy::getInstance()->GetLastResult(*ccmGroup) == CommProxy::TRANSFER_DONE;
    }));
    EXPECT_EQ(TemplateTable::BoardImage(board, *ccmGroup), TemplateTable::ModelImage(*ccmGroup));
    const double templateTemperatures[] = {2800, 4000, 6500};
    for (int entry = 0; entry < 3; ++entry) {
        EXPECT_EQ(Entry(*ccmGroup, entry).temperature, templateTemperatures[entry]) << entry;
        EXPECT_EQ(Entry(*ccmGroup, entry).words, kIdentity) << entry;
    }

    // 4. The tool from the plug-in list.
    TbxPluginSelectCombo *selector = window->findChild<TbxPluginsToolBar *>()->selector;
    ASSERT_GT(selector->count(), 1);
    EXPECT_EQ(selector->itemText(0), QStringLiteral("<Select an Extra Component>"));
    Choose(selector, kTool);
    QPointer<QWidget> isp = ShownWindow("TbxIspCalibrationMainWin");
    ASSERT_FALSE(isp.isNull());

    // 5. Edit Options: 640 x 480, 12 bits, RGGB; Black Level Settings: 256 each.
    {
        ModalAnswer options("TbxCalibRawOptionsDlg", [](QDialog *dialog) {
            Child<QLineEdit>(dialog, "edWidth")->setText(QStringLiteral("640"));
            Child<QLineEdit>(dialog, "edHeight")->setText(QStringLiteral("480"));
            Choose(Child<QComboBox>(dialog, "cbBits"), QStringLiteral("12 bits"));
            Choose(Child<QComboBox>(dialog, "cbBayer"), QStringLiteral("RGGB"));
            Click(Child<QPushButton>(dialog, "btnOK"));
        });
        Click(Child<QPushButton>(isp, "btnOptions"));
        ASSERT_TRUE(options.Answered());
    }
    {
        ModalAnswer levels("ISPBlackLevelSetDlg", [](QDialog *dialog) {
            for (const char *field : {"edR", "edGR", "edGB", "edB"})
                Child<QLineEdit>(dialog, field)->setText(QStringLiteral("256"));
            Click(Child<QPushButton>(dialog, "btnOK"));
        });
        Click(Child<QPushButton>(isp, "btnBLSettings"));
        ASSERT_TRUE(levels.Answered());
    }

    // 6. Open Raw Files: the RAW, scene "Color Check 24", No to the unified ROI; listed ticked,
    // 6500 K typed into its temperature.
    {
        DialogScript script;
        script.File(rawPath).Box(QStringLiteral("unified ColorCheck ROI"), QMessageBox::No);
        ModalAnswer import("TbxCalibImportDlg", [](QDialog *dialog) {
            Choose(Child<QComboBox>(dialog, "comboBox"), QStringLiteral("Color Check 24"));
            Click(Child<QPushButton>(dialog, "btnOK"));
        });
        Click(Child<QPushButton>(isp, "btnOpenRaw"));
        ASSERT_TRUE(import.Answered());
        QTableWidget *list = Child<QTableWidget>(isp, "rawTableWidget");
        ASSERT_TRUE(WaitUntil([&]() { return list->rowCount() == 1 && script.Done() && ToolIdle(isp); }));
        EXPECT_EQ(script.Unexpected(), 0);
        EXPECT_EQ(list->item(0, 0)->checkState(), Qt::Checked);
        list->item(0, 4)->setText(QStringLiteral("6500"));
        EXPECT_EQ(list->item(0, 4)->text(), QStringLiteral("6500"));
    }

    // 7. The CCM page: Error Matrix "DeltaEab"; "Get the First Selected Raw" opens the chart
    // selection, "Import ROI" with the chart's ROI file, OK.
    auto *tabs = Child<QTabWidget>(isp, "tabCalibWidget");
    QWidget *page = isp->findChild<QWidget *>(QStringLiteral("CCMCalibWidget"));
    ASSERT_NE(page, nullptr);
    tabs->setCurrentIndex(tabs->indexOf(page->parentWidget()->parentWidget())); // the page scrolls in its tab
    Choose(Child<QComboBox>(page, "cbErrorMatrix"), QStringLiteral("DeltaEab"));
    {
        DialogScript script;
        script.Dialog([&](QDialog *selection) {
            EXPECT_EQ(selection->objectName(), QStringLiteral("TbxCalibXriteSelDlg"));
            Click(Child<QPushButton>(selection, "btnImportROI"));
            Click(Child<QPushButton>(selection, "btnOK"));
        });
        script.File(roiPath);
        Click(Child<QPushButton>(page, "btnOpen"));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
    ASSERT_TRUE(Child<QPushButton>(page, "btnCalib")->isEnabled());

    // 8. Calibrate: the success box, then the patches on the corrected image confirmed with OK.
    {
        DialogScript script;
        script.Box(QStringLiteral("The CCM is calibrated successfully."), QMessageBox::Ok)
            .Dialog([](QDialog *placement) {
                Click(Child<QDialogButtonBox>(placement, "buttonBox")->button(QDialogButtonBox::Ok));
            });
        Click(Child<QPushButton>(page, "btnCalib"));
        ASSERT_TRUE(WaitUntil([&]() { return script.Done() && ToolIdle(isp); }, 60000));
        EXPECT_EQ(script.Unexpected(), 0);
    }

    // 9. Record Current Calibration, tick the record, Apply Selected CCM.
    Click(Child<QPushButton>(page, "btnRecordCurCalib"));
    QTableWidget *records = Child<QTableWidget>(page, "tableCCMRecord");
    ASSERT_EQ(records->rowCount(), 1);
    EXPECT_EQ(records->item(0, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(records->item(0, 2)->text(), QStringLiteral("6500"));
    records->item(0, 0)->setCheckState(Qt::Checked);
    emit records->itemClicked(records->item(0, 0));
    {
        DialogScript script;
        script.Box(QStringLiteral("Successfully applied CCM to the board."), QMessageBox::Ok);
        Click(Child<QPushButton>(page, "btnApplySelCCM"));
        ASSERT_TRUE(WaitUntil([&]() { return script.Done(); }));
        EXPECT_EQ(script.Unexpected(), 0);
    }
    // The board holds the calibrated matrix at 6500 K in entry 0; entries 1 and 2 keep the
    // template's 4000 and 6500 K with the identity matrix.
    ASSERT_TRUE(WaitUntil([ccmGroup]() {
        return CommProxy::getInstance()->GetLastResult(*ccmGroup) == CommProxy::TRANSFER_DONE;
    }));
    EXPECT_EQ(TemplateTable::BoardImage(board, *ccmGroup), TemplateTable::ModelImage(*ccmGroup));
    EXPECT_EQ(Entry(*ccmGroup, 0).temperature, 6500.0);
    EXPECT_NE(Entry(*ccmGroup, 0).words, kIdentity);
    EXPECT_EQ(Entry(*ccmGroup, 1).temperature, 4000.0);
    EXPECT_EQ(Entry(*ccmGroup, 2).temperature, 6500.0);
    EXPECT_EQ(Entry(*ccmGroup, 1).words, kIdentity);
    EXPECT_EQ(Entry(*ccmGroup, 2).words, kIdentity);

    // 10. Read back: the CCM page of the table, READ on the "Color Matrix" group. What the model
    // held is cleared first, so that every value shown comes from the board.
    TbxRegPage *ccmPage = TbxDebugManager::getInstance()->QueryPage(QStringLiteral("CCM"));
    ASSERT_NE(ccmPage, nullptr);
    tool->session.ShowPage(ccmPage, true);
    QWidget *view = tool->session.FindView(ccmPage);
    ASSERT_NE(view, nullptr);
    TbxRegGroupView *groupView = nullptr;
    for (TbxRegGroupView *candidate : view->findChildren<TbxRegGroupView *>()) {
        if (candidate->GetRegGroup() == ccmGroup)
            groupView = candidate;
    }
    ASSERT_NE(groupView, nullptr);
    TbxRegItem *matrix = ccmGroup->QueryItem(QStringLiteral("auto_attr.ccm_tab[0].ccm"));
    TbxRegItem *temperature = ccmGroup->QueryItem(QStringLiteral("auto_attr.ccm_tab[0].color_temp"));
    ASSERT_TRUE(matrix && temperature);
    for (int entry = 0; entry < 3; ++entry) {
        const QString tab = QStringLiteral("auto_attr.ccm_tab[%1].").arg(entry);
        ccmGroup->QueryItem(tab + QStringLiteral("color_temp"))->SetValue(0, 0, false);
        for (quint32 k = 0; k < 9; ++k)
            ccmGroup->QueryItem(tab + QStringLiteral("ccm"))->SetValue(0, int(k), false);
    }
    Click(groupView->findChild<QPushButton *>(QStringLiteral("read")));
    ASSERT_TRUE(WaitUntil([ccmGroup]() {
        return CommProxy::getInstance()->GetLastResult(*ccmGroup) == CommProxy::TRANSFER_DONE;
    }));
    EXPECT_EQ(temperature->GetValue(0), 6500.0);
    EXPECT_EQ(Entry(*ccmGroup, 1).temperature, 4000.0);
    EXPECT_EQ(Entry(*ccmGroup, 2).temperature, 6500.0);
    EXPECT_EQ(Entry(*ccmGroup, 1).words, kIdentity);
    EXPECT_EQ(Entry(*ccmGroup, 2).words, kIdentity);
    // The matrix row's button "Edit this Matrix" opens the dialog that lists the nine words in one row.
    MatrixEditButton *edit = nullptr;
    for (MatrixEditButton *candidate : groupView->findChildren<MatrixEditButton *>()) {
        if (candidate->GetItem() == matrix)
            edit = candidate;
    }
    ASSERT_NE(edit, nullptr);
    QPushButton *open = edit->findChild<QPushButton *>(QStringLiteral("pushButton"));
    EXPECT_EQ(open->text(), QStringLiteral("Edit this Matrix"));
    Click(open);
    auto *table = edit->GetDialog()->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    ASSERT_TRUE(edit->GetDialog()->isVisible());
    ASSERT_EQ(table->rowCount(), 1);
    ASSERT_EQ(table->columnCount(), 9);
    for (int k = 0; k < 9; ++k) {
        auto *cell = qobject_cast<QLineEdit *>(table->cellWidget(0, k));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(table->horizontalHeaderItem(k)->text(), QString::number(k + 1));
        double word = 0;
        ASSERT_EQ(TbxFiniteNumber::ReadDouble(cell->text(), word), TbxFiniteNumber::NUMBER) << cell->text().toStdString();
        EXPECT_EQ(word, matrix->GetValue(quint32(k)));
        EXPECT_NEAR(MatrixValue(word), truth.ccm[size_t(k)], 0.025) << "coefficient " << k << ", word " << word;
    }
}

} // namespace
