// The colour-matrix bridge with the real library and the program's Python folder in the test's
// application folder: the library's embedded interpreter imports the real modules.

#include "toolkit/CCMCalibrate.h"

#include "ChartTruth.h"
#include "TestLog.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QVariantList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Carries the path of the mark file from StopsTheInterpreterAtExit to its child process. The child
// test skips itself when it is not set.
const char kExitMarkEnv[] = "CCM_BRIDGE_EXIT_MARK";

// Ends in a slash, so callers append a name directly.
QString AppFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one. Tests go on with the bridge even after a failed check.
CCMCalibrate *ReadyBridge()
{
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    EXPECT_TRUE(bridge->CheckCCMFunc()) << bridge->GetErrorInfo().toStdString();
    return bridge;
}

// Runs Python code in the bridge's interpreter that writes what expression gives, as JSON, to
// the file name in folder; returns what was written.
QJsonDocument Evaluate(CCMCalibrate *bridge, const WorkFolder &folder, const QByteArray &expression)
{
    const QString file = folder.FilePath(QStringLiteral("evaluated.json"));
    // A result left by an earlier call would otherwise be read as this one's if the Python code
    // failed.
    QFile::remove(file);
    // The statement runs through ccm_initialize and opens a relative name, so folder must be the
    // current folder. Only json is imported here: an expression such as sys.path relies on sys
    // being present in the interpreter already.
    bridge->ccm_initialize("import json\nwith open('evaluated.json', 'w') as out:\n    json.dump(" + expression
                           + ", out)\n");
    QFile result(file);
    EXPECT_TRUE(result.open(QIODevice::ReadOnly)) << expression.constData();
    // If nothing was written this gives an empty document, and the callers' checks on the array
    // then fail.
    return QJsonDocument::fromJson(result.readAll());
}

} // namespace

TEST(CcmBridge, TwoThreadsGetOneInstanceThatStartedTheInterpreterOnce)
{
    WorkFolder folder;
    // Both threads spin on this flag, so that they enter GetInstance as close together as
    // possible. Each writes its own slot, which is read only after the joins.
    std::atomic<bool> go{false};
    CCMCalibrate *seen[2] = {nullptr, nullptr};
    std::thread first([&] {
        while (!go) {
        }
        seen[0] = CCMCalibrate::GetInstance();
    });
    std::thread second([&] {
        while (!go) {
        }
        seen[1] = CCMCalibrate::GetInstance();
    });
    go = true;
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], ReadyBridge());
    EXPECT_TRUE(DrainLog().isEmpty());
    const QVariantList path = Evaluate(seen[0], folder, "sys.path").array().toVariantList();
    // Starting the interpreter appends the program's Python folder to sys.path, so a second start
    // would show as a count of 2.
    EXPECT_EQ(path.count(QVariant(AppFolder() + QStringLiteral("python39"))), 1);
}

TEST(CcmBridge, RecoversAKnownMatrixThroughTheProgramModules)
{
    using namespace charttruth;
    CCMCalibrate *bridge = ReadyBridge();
    // The chart is rendered from a known matrix, exposure and white balance gains, so the fit can
    // be checked against the numbers that went in and not against a stored result.
    const Truth truth = KnownTruth();
    const Patches chart = Render(Space::Srgb, truth);
    const ccm_user_data options = MakeOptions(FitOptions{});
    ccm_user_res result;
    ASSERT_EQ(bridge->calc_ccm(&chart[0][0], &options, &result), CCM_CALC_OK);
    EXPECT_LT(MatrixError(result, truth), 0.01);
    // The tolerance is relative, half a percent: a true value of 2 would allow a deviation of
    // 0.01.
    EXPECT_NEAR(result.aux, truth.exposure, 0.005 * truth.exposure);
    EXPECT_NEAR(result.wb_gain[0], truth.gainRed, 0.005 * truth.gainRed);
    EXPECT_NEAR(result.wb_gain[1], truth.gainBlue, 0.005 * truth.gainBlue);
    EXPECT_LT(MeanCie2000(CorrectedLab(chart, result, Space::Srgb)), 1.0);
}

TEST(CcmBridge, NumpyAndScipyImportFromTheDistribution)
{
    WorkFolder folder;
    CCMCalibrate *bridge = ReadyBridge();
    // For the dotted name __import__ returns the top package, so the second entry is the file of
    // scipy itself, although scipy.optimize has been imported as well.
    const QJsonArray files =
        Evaluate(bridge, folder, "[__import__(name).__file__ for name in ('numpy', 'scipy.optimize', 'calc_ccm')]")
            .array();
    ASSERT_EQ(files.size(), 3);
    // The two packages must come from the system's Python folder and calc_ccm from the program's
    // own folder, which shows that both are on the path together.
    EXPECT_TRUE(files[0].toString().startsWith(QStringLiteral("/usr/lib/python3/"))) << files[0].toString().toStdString();
    EXPECT_TRUE(files[1].toString().startsWith(QStringLiteral("/usr/lib/python3/"))) << files[1].toString().toStdString();
    EXPECT_EQ(files[2].toString(), AppFolder() + QStringLiteral("python39/calc_ccm.py"));
}

TEST(CcmBridge, AFolderWithQuotesBackslashesAndANewlineGetsOntoThePathExactlyAndRunsNothing)
{
    WorkFolder folder;
    CCMCalibrate *bridge = ReadyBridge();
    // Copied without escaping, a quote in this name would end the Python string early, and the
    // text behind it could run as code that creates the file injected in the current folder.
    const QString odd = folder.Path() + QStringLiteral("/it's \\ odd\nname');open('injected','w').close();('\\'/");
    bridge->ccm_initialize(CCMCalibrate::StartupStatement(odd).constData());
    const QJsonArray path = Evaluate(bridge, folder, "sys.path").array();
    ASSERT_FALSE(path.isEmpty());
    // The startup statement appends, so the new folder is the last entry. It stays in sys.path for
    // the later tests of this process, which share the interpreter.
    EXPECT_EQ(path.last().toString(), odd + QStringLiteral("python39"));
    EXPECT_FALSE(QFile::exists(folder.FilePath(QStringLiteral("injected"))));
}

TEST(CcmBridge, TheOrdinaryStartupStatementReadsPlainly)
{
    EXPECT_EQ(CCMCalibrate::StartupStatement(QStringLiteral("/opt/tb/")), "sys.path.append('/opt/tb/python39')");
    // A folder without a final slash gets one, so both spellings give the same statement.
    EXPECT_EQ(CCMCalibrate::StartupStatement(QStringLiteral("/opt/tb")), "sys.path.append('/opt/tb/python39')");
    // Letters beyond ASCII go into the statement as UTF-8: the two accented letters become two
    // bytes each.
    EXPECT_EQ(CCMCalibrate::StartupStatement(QStringLiteral("/opt/Tönë/")),
              QByteArray("sys.path.append('/opt/T\xc3\xb6n\xc3\xab/python39')"));
}

TEST(CcmBridge, HandsOutTheOperationsThatNeedNoInterpreter)
{
    WorkFolder folder;
    CCMCalibrate *bridge = ReadyBridge();
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double adjusted[9];
    // With both factors at 1 the adjustment must return the matrix it was given.
    bridge->manual_adjust_in(identity, adjusted, 1.0, 1.0);
    for (int n = 0; n < 9; ++n)
        EXPECT_NEAR(adjusted[n], identity[n], 1e-12);
    const double lab[3] = {50.0, 10.0, -10.0};
    const int32_t corner[2] = {1, 1};
    double picked[3];
    bridge->ccm_point2lab(lab, picked, corner);
    // For this colour and corner the second and third outputs are the inputs divided by 200: 10
    // gives 0.05 and -10 gives -0.05.
    EXPECT_NEAR(picked[1], 0.05, 1e-12);
    EXPECT_NEAR(picked[2], -0.05, 1e-12);
    const std::string written = bridge->ccm_lab2img(lab, "sRGB");
    ASSERT_FALSE(written.empty());
    // The returned name is looked up in the work folder, where the image must have been written.
    EXPECT_TRUE(QFile::exists(folder.FilePath(QString::fromStdString(written))));
}

// Run in a child process by the test below; skipped otherwise.
TEST(CcmBridgeChild, MarksTheInterpreterShutDown)
{
    const QByteArray mark = qgetenv(kExitMarkEnv);
    if (mark.isEmpty())
        GTEST_SKIP() << "runs only as the child of StopsTheInterpreterAtExit";
    // The mark is a plain temporary path.
    ReadyBridge()->ccm_initialize("import atexit\natexit.register(lambda: open('" + mark + "', 'w').close())\n");
}

TEST(CcmBridge, StopsTheInterpreterAtExit)
{
    WorkFolder folder;
    const QString mark = folder.FilePath(QStringLiteral("shut-down"));
    QProcess child;
    // Setting an environment replaces the inherited one as a whole, so the variable is added to a
    // copy of the parent's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kExitMarkEnv), mark);
    child.setProcessEnvironment(environment);
    // The interpreter stops only when its process ends, which a test cannot watch from inside. So
    // this program starts itself again with a filter that picks the one child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CcmBridgeChild.MarksTheInterpreterShutDown")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // A crash during shutdown, after the child's test has passed, would show here and not in the
    // test's own result.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString()
                                   << child.readAllStandardError().toStdString();
    // The interpreter runs its exit handlers when ccm_finalize shuts it down.
    EXPECT_TRUE(QFile::exists(mark));
}
