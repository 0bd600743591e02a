/*
 * Builds the calibration plugin's objects and its main window once for the process and drives
 * project loads through the window's own handler, with the file dialogs answered in advance. A row
 * calls Prepare first, which sets up the chip table and window, empties the log and registers the
 * state, and then Load, which writes the project text and opens it. The outcome comes back as
 * text, where an empty string means the load was not refused. The remaining functions produce the
 * numbers and file texts that rows feed in.
 */
#include "calib_kit.h"

#include "reader_kit.h"

#include "rawlist/TbxCalibManager.h"
#include "startup/TbxCalibStartup.h"
#include "window/TbxIspCalibrationMainWin.h"

#include "model/TbxDebugManager.h"

#include "DialogAnswers.h"
#include "FixtureTable.h"
#include "TestWait.h"

#include <QLabel>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace sweep::readers::calib {

// The application must exist before the startup object, which is built on the first call and stays
// until the process ends.
void Plugin()
{
    Application();
    static TbxCalibStartup objects;
}

std::string Number(double value)
{
    char buffer[64];
    // Whole numbers below 1e18 are written without point or exponent, so 6500 gives 6500.
    // Everything else gets 17 significant digits, enough to read the same double back; infinities
    // and NaN also go that way.
    if (std::isfinite(value) && std::fabs(value) < 1e18 && value == std::floor(value))
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string GammaText(long long last)
{
    std::string text;
    // Writes 0, 4, 8 up to 1023 * 4 = 4092, so with the last value the text has 1025 numbers. That
    // 4092 is the lower bound of the last parameter in AddGammaParams.
    for (int i = 0; i < 1024; ++i)
        text += std::to_string(i * 4) + ",";
    return text + std::to_string(last) + "\n";
}

void AddGammaParams(Row &row)
{
    row.textFile("gamma", "gamma.txt", GammaText(4100)).field({"gamma", "text file"}).bound(kTextBound);
    // Integers of any scale: the curve is each value over the last, which may not fall below the one before.
    row.whole("last", Kind::Whole, 4100).field({"gamma"}).domain(4092, 9223372036854775807.0)
        .because("a gamma text is integers of any scale: the curve is each value over the last");
}

void UseChipTable(const char *codeName)
{
    // The static runs this once, so the first codeName counts for the whole process and later
    // calls load nothing.
    static const bool loaded = [codeName] {
        Plugin();
        FixtureTable table{QString::fromLatin1(codeName)};
        table.Struct(QStringLiteral("probe_attr"), QStringLiteral("0x1000"),
                     {FixtureTable::Member(QStringLiteral("enable"), QStringLiteral("OSAL_U32"))});
        table.Page({QStringLiteral("Probe"), QString(), {QStringLiteral("probe_attr")}, {}});
        const QString path = QStringLiteral("chip-table.xml");
        return table.Write(path) && TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX);
    }();
    Q_UNUSED(loaded)
}

namespace {

bool windowReady = false;

} // namespace

TbxIspCalibrationMainWin *MainWindow()
{
    Plugin();
    static TbxIspCalibrationMainWin *window = new TbxIspCalibrationMainWin;
    // The window is kept, but the wait runs on each call, so windowReady tells whether the status
    // read Ready. this time.
    windowReady = WaitUntil([] {
        const QLabel *status = window->findChild<QLabel *>(QStringLiteral("labStatus"));
        return status && status->text() == QStringLiteral("Ready.");
    });
    return window;
}

std::string LoadProject(const std::string &path, const std::vector<std::string> &nextFiles)
{
    TbxIspCalibrationMainWin *window = MainWindow();
    if (!windowReady)
        return "the calibration window did not get ready";
    DialogAnswers answers;
    // Answers are queued before the handler runs, since it opens the dialogs itself: first the
    // project, then the further files in the given order.
    answers.File(AbsolutePath(path));
    for (const std::string &next : nextFiles)
        answers.File(AbsolutePath(next));
    window->OnLoadISPCalibCfg();
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    // Both conditions are needed: the busy count can be 0 before work has begun, and a message can
    // appear while work still runs.
    if (!WaitUntil([&] { return manager->GetBusyCount() == 0 && !answers.Messages().isEmpty(); }))
        return "the load did not end";
    return BoxTexts(answers, {QMessageBox::Critical});
}

std::string PageProjectText(const std::string &pages)
{
    return "<ISPCalibConfig>\n    <CommonConfig>\n"
           "        <RawOptions Set=\"true\" Width=\"160\" Height=\"120\" Bits=\"1\" Bayer=\"0\" IRPattern=\"-1\"/>\n"
           "        <BlackLevels R=\"64\" GR=\"66\" GB=\"66\" B=\"68\"/>\n"
           "        <CalibRaws/>\n    </CommonConfig>\n    <SpecificCalibConfig>\n" +
           pages + "    </SpecificCalibConfig>\n</ISPCalibConfig>\n";
}

void AddProjectParam(Row &row, const std::string &page, const std::string &project)
{
    row.textFile("project", "project.xml", project).field({"XML", "xml", "file", page}).bound(kTextBound);
}

void Prepare(Call &c, std::string (*settings)(), const std::string &what, const char *chip)
{
    // A null chip skips the table. Otherwise it is loaded before the window is first built.
    if (chip)
        UseChipTable(chip);
    MainWindow();
    DrainedLog();
    c.outputState(settings, what);
}

bool Load(const Args &a, Call &c, const std::string &project, std::string &refusal,
          const std::vector<std::string> &nextFiles)
{
    WriteWhenValid(a, "project", project);
    refusal = LoadProject(a.text("project"), nextFiles);
    // The log is noted only for a load that went through; on a refusal the caller gets the box
    // text in refusal instead.
    if (refusal.empty())
        c.note(DrainedLog());
    return refusal.empty();
}

} // namespace sweep::readers::calib
