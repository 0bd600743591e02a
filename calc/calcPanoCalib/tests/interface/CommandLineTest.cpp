// The command-line front end: its usage texts against golden files, the argument checks and
// the dispatch to the commands, and the commands' argument handling on the library.

#include "InterfaceTestSupport.h"

#include "entry/command_line.h"
#include "interface/camera_info.h"
#include "interface/helix360_cal_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace panocalib;
using panotest::console_of;

// An argument vector of the given texts, as a program receives it.
class Arguments
{
public:
    // The texts are all stored before the first pointer is taken: a growing vector moves its
    // strings, and pointers taken earlier would dangle. The pointers refer to this object's own
    // strings, so it has to outlive the use of vector().
    Arguments(std::initializer_list<const char *> texts)
    {
        for (const char *t : texts)
            texts_.push_back(t);
        for (std::string &t : texts_)
            pointers_.push_back(t.data());
        // The closing null follows the convention of main's argv; count() is taken from texts_ and
        // so leaves it out.
        pointers_.push_back(nullptr);
    }
    int count() const { return int(texts_.size()); }
    char **vector() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char *> pointers_;
};

// Records which command ran, with what, and answers with a set status.
class RecordingExecutor final : public CommandExecutor
{
public:
    std::int32_t run_cal(char **argv) override { return record("cal", 0, argv); }
    std::int32_t run_cal_prod(int argc, char **argv) override { return record("cal_prod", argc, argv); }
    std::int32_t run_mesh(char **argv) override { return record("mesh", 0, argv); }
    std::int32_t run_ptgui_mesh(char **argv) override { return record("ptgui_mesh", 0, argv); }

    std::int32_t status = 0;
    std::vector<std::string> ran;
    // Stays 0 for the commands that are not handed a count; cal_prod alone passes one on.
    int argc = 0;

private:
    std::int32_t record(const char *command, int count, char **)
    {
        ran.push_back(command);
        argc = count;
        return status;
    }
};

// The dispatch prints this ahead of its other output, so the expected consoles below are this text
// plus the case's own.
const std::string kBanner = "Welcome to Helix 360 Calibration V3\nUsing library version 13\n\n";

std::string golden(const std::string &name)
{
    return panotest::read_bytes(std::string(PANO_CALIB_USAGE_GOLDEN_DIR) + "/" + name);
}

TEST(CommandLineUsage, TextsMatchTheirGoldenFiles)
{
    Arguments args{"tool"};
    // Each printer is paired with the file that holds its exact output for a program called
    // "tool"; the name is part of the text, so another name would not match.
    const std::vector<std::pair<std::string, void (*)(char **)>> printers = {
        {"usage.txt", print_usage},
        {"usage_cal.txt", print_cal_usage},
        {"usage_cal_prod.txt", print_cal_prod_usage},
        {"usage_mesh.txt", print_mesh_usage},
        {"usage_poly.txt", print_poly_usage},
        {"usage_ptgui_mesh.txt", print_ptgui_mesh_usage},
        {"usage_ptgui_poly.txt", print_ptgui_poly_usage},
        {"image_formats.txt", print_image_formats}};
    for (const auto &[file, print] : printers) {
        EXPECT_EQ(console_of([&] { print(args.vector()); }), golden(file)) << file;
        // Without an argument vector there is no program name to print, and the printers write
        // nothing at all.
        EXPECT_TRUE(console_of([&] { print(nullptr); }).empty()) << file;
    }
    // A longer program name moves the continuation of a syntax along with it.
    Arguments longer{"/opt/tools/calibrate"};
    const std::string mesh = console_of([&] { print_mesh_usage(longer.vector()); });
    EXPECT_NE(mesh.find("\n  /opt/tools/calibrate mesh <in cal file>"), std::string::npos) << mesh;
    // The name has 20 characters. With the indent of 2 and the 6 of " mesh " the first argument
    // starts at column 28, and the continuation line has the same 20 + 8 spaces in front.
    EXPECT_NE(mesh.find("\n" + std::string(20, ' ') + "        ...<convergence distance> <cube face size>\n"),
              std::string::npos)
        << mesh;
}

TEST(CommandLineDispatch, ChecksBeforeRunning)
{
    struct Case {
        std::vector<const char *> args;
        std::int32_t result;
        std::string console; // after the banner
        std::vector<std::string> ran;
    };
    Arguments tool{"tool"};
    // Expected usage texts come from the printers themselves, whose wording is fixed by the golden
    // files. The cases below therefore check which text is chosen, not what it says.
    const auto usage_of = [&](void (*print)(char **)) { return console_of([&] { print(tool.vector()); }); };
    const std::string usage = usage_of(print_usage);
    // An unknown command is named, a wrong number of arguments gives the bare usage of the
    // command, and a bad value is named ahead of that usage. Names are case-sensitive, and poly
    // has a help text but is no command here. Spaces around a number are accepted, as in " 3 ".
    // For mesh, a face size of 252 is refused and 253 runs.
    const std::vector<Case> cases = {
        {{"tool", "help"}, 7, usage, {}},
        {{"tool", "help", "poly"}, 0, usage_of(print_poly_usage), {}},
        {{"tool", "help", "cal_prod"}, 0, usage_of(print_cal_prod_usage), {}},
        {{"tool", "help", "calx"}, 7, "Error in help command.  Command not recognised: calx\n\n" + usage, {}},
        {{"tool", "poly", "a.cal", "mask", "out", "2.0"}, 7, "Error.  Command not recognised: poly\n\n" + usage, {}},
        {{"tool", "Cal", "job.yml", "0"}, 7, "Error.  Command not recognised: Cal\n\n" + usage, {}},
        {{"tool", "cal", "job.yml", "9"}, 7, "Error.  Invalid image format: 9\n\n" + usage_of(print_cal_usage), {}},
        {{"tool", "cal", "job.yml", "-1"}, 7, "Error.  Invalid image format: -1\n\n" + usage_of(print_cal_usage), {}},
        {{"tool", "cal", "job.yml"}, 7, usage_of(print_cal_usage), {}},
        {{"tool", "cal", "job.yml", " 3 "}, 0, "Starting command: cal\nHelix 360 Calibration finished, status: Ok.\n",
         {"cal"}},
        {{"tool", "mesh", "a.cal", "mask", "out", "2.0", "252"},
         7,
         "Error.  Invalid cube face size: 252\n\n" + usage_of(print_mesh_usage),
         {}},
        {{"tool", "mesh", "a.cal", "mask", "out", "2.0", "253"},
         0,
         "Starting command: mesh\nHelix 360 Calibration finished, status: Ok.\n",
         {"mesh"}},
        {{"tool", "ptgui_mesh", "a.pts", "mask", "out", "129"},
         0,
         "Starting command: ptgui_mesh\nHelix 360 Calibration finished, status: Ok.\n",
         {"ptgui_mesh"}},
        {{"tool", "ptgui_mesh", "a.pts", "mask", "out", "2.0", "129"}, 7, usage_of(print_ptgui_mesh_usage), {}},
        {{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1"}, 7, usage_of(print_cal_prod_usage), {}},
        {{"tool", "cal_prod", "in.cal", "out.cal", "12", "2", "5", "10", "0.1", "a.png"},
         7,
         "Error.  Invalid image format: 12\n\n" + usage_of(print_cal_prod_usage),
         {}},
        {{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png"},
         0,
         "Starting command: cal_prod\nHelix 360 Calibration finished, status: Ok.\n",
         {"cal_prod"}},
    };
    for (const Case &c : cases) {
        std::string joined;
        for (const char *a : c.args)
            joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        // A fresh executor for each case keeps ran from carrying over commands of the case before.
        RecordingExecutor executor;
        std::vector<char *> argv;
        // The arguments are copied into strings because argv needs writable characters and the
        // literals are constant. The copy is complete before the pointers are taken.
        std::vector<std::string> texts(c.args.begin(), c.args.end());
        for (std::string &t : texts)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        std::int32_t result = 0;
        const std::string console =
            console_of([&] { result = dispatch_command(&executor, int(c.args.size()), argv.data()); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(console, kBanner + c.console);
        EXPECT_EQ(executor.ran, c.ran);
    }
}

TEST(CommandLineDispatch, ANumberArgumentThatIsNoneIsNamedAndRunsNothing)
{
    Arguments tool{"tool"};
    const auto usage_of = [&](void (*print)(char **)) { return console_of([&] { print(tool.vector()); }); };
    // One numeric argument of a command line that is otherwise valid: where it stands in argv, the
    // name the error message gives it, and the usage printed after the message.
    struct Option {
        std::vector<const char *> args; // the bad text goes at index
        int index;
        const char *what;
        void (*usage)(char **);
    };
    const std::vector<Option> options = {
        {{"tool", "cal", "job.yml", "0"}, 3, "image format", print_cal_usage},
        {{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png"}, 4, "image format",
         print_cal_prod_usage},
        {{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png"}, 5, "fixture radius",
         print_cal_prod_usage},
        {{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png"}, 6, "rig tolerance",
         print_cal_prod_usage},
        {{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png"}, 7, "lens tolerance",
         print_cal_prod_usage},
        {{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png"}, 8, "mount tolerance",
         print_cal_prod_usage},
        {{"tool", "mesh", "a.cal", "mask", "out", "2.0", "253"}, 5, "convergence distance", print_mesh_usage},
        {{"tool", "mesh", "a.cal", "mask", "out", "2.0", "253"}, 6, "cube face size", print_mesh_usage},
        {{"tool", "ptgui_mesh", "a.pts", "mask", "out", "129"}, 5, "cube face size", print_ptgui_mesh_usage},
    };
    for (const Option &option : options) {
        // The texts fail in different ways: no digits at all, a value that is not finite, one too
        // large for a double (1e999), and a valid start with something left over. "12abc" would
        // pass as 12 and "1,5" as 1 if the rest of the text were not looked at. With the 9 options
        // this makes 72 dispatches.
        for (const char *bad : {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1,5"}) {
            std::vector<std::string> texts(option.args.begin(), option.args.end());
            // Just this one entry is replaced. The others stay valid, so the message can concern
            // no other argument.
            texts[size_t(option.index)] = bad;
            SCOPED_TRACE(texts[1] + " " + option.what + " \"" + bad + "\"");
            std::vector<char *> argv;
            for (std::string &t : texts)
                argv.push_back(t.data());
            argv.push_back(nullptr);
            RecordingExecutor executor;
            std::int32_t result = 0;
            const std::string console =
                console_of([&] { result = dispatch_command(&executor, int(texts.size()), argv.data()); });
            EXPECT_EQ(result, 7);
            // The bad text is echoed unchanged; for the empty string the line ends right after the
            // colon and the space.
            EXPECT_EQ(console, kBanner + "Error.  Invalid " + option.what + ": " + bad + "\n\n" + usage_of(option.usage));
            EXPECT_TRUE(executor.ran.empty());
        }
    }
}

TEST(CommandLineDispatch, ReportsTheCommandsStatusAndSetsThePrecision)
{
    RecordingExecutor executor;
    // A command's own failure is passed through as the result of the dispatch and shown in the
    // closing line, where 0 would read "Ok."
    executor.status = -1;
    Arguments args{"tool", "cal_prod", "in.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png", "b.png"};
    std::int32_t result = 0;
    const std::string console = console_of([&] { result = dispatch_command(&executor, args.count(), args.vector()); });
    EXPECT_EQ(result, -1);
    // The count handed to cal_prod is that of the whole argument vector, program name included: 9
    // fixed entries and 2 images.
    EXPECT_EQ(executor.argc, 11);
    EXPECT_NE(console.find("Helix 360 Calibration finished, status: Error (-1)\n"), std::string::npos) << console;
    EXPECT_EQ(std::cout.precision(), 13);
    // The dispatch leaves the precision of std::cout at 13. It is set back to the stream default
    // of 6 so that later tests print as usual.
    std::cout.precision(6);

    // Missing pointers are answered with 7, the same result as for bad arguments.
    EXPECT_EQ(dispatch_command(nullptr, args.count(), args.vector()), 7);
    EXPECT_EQ(dispatch_command(&executor, args.count(), nullptr), 7);
    EXPECT_EQ(run_command_line(2, nullptr), 7);
    EXPECT_EQ(library_version_number(), 13);
    // A null first argument does not count as an invalid value; both checks answer false.
    EXPECT_FALSE(invalid_cube_face(nullptr, 3));
    EXPECT_FALSE(invalid_image_format(nullptr, 3));
}

// The commands on the library, in a folder of their own.
class CommandLineCommands : public testing::Test
{
protected:
    CommandLineCommands()
    {
        CameraParameters model;
        // All 17 parameters get an entry first, so those not set below are present with the value
        // 0 and not absent from the model.
        for (int p = 0; p < 17; ++p)
            model[parameter_name(p)] = 0.0;
        model[A_th] = model[O_th] = 3.141592653589793;
        model[H_0] = 400.0;
        model[H_2] = -400.0;
        model[V_1] = -400.0;
        model[V_2] = -300.0;
        model[L] = -0.5;
        const std::vector<CameraInfo> cameras(2, CameraInfo{800, 600, 160.0f, 1});
        // The two entries of the rig match the two cameras. A failed save is reported with EXPECT,
        // since the ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_EQ(helix360_cal_file(0.0f, RigParameters(2, model), cameras).save("rig.cal"), 0);
    }

    // Runs a whole command line on the real library and keeps its output in console_ for the test
    // to look at. The precision is put back because the dispatch changes it.
    std::int32_t run(Arguments args)
    {
        std::int32_t result = 0;
        console_ = console_of([&] { result = run_command_line(args.count(), args.vector()); });
        std::cout.precision(6);
        return result;
    }

    // The order of these two matters: working_ is built from folder_, and being destroyed first it
    // is gone before the folder is.
    panotest::TestFolder folder_;
    panotest::WorkingFolder working_{folder_.folder()};
    std::string console_;
};

TEST_F(CommandLineCommands, ProductionImagesAreTheEntriesFromTheTenth)
{
    // Ten arguments: one image for the two cameras of the calibration.
    EXPECT_EQ(run({"tool", "cal_prod", "rig.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png"}), -1);
    EXPECT_NE(console_.find("Error (-1)"), std::string::npos) << console_;
    // Two images: the first one is read (and is missing); the option is no image.
    EXPECT_EQ(run({"tool", "cal_prod", "rig.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png", "b.png"}), 5);
    // If the option counted as an image there would be two and the result would be 5; -1 shows
    // that it was left out.
    EXPECT_EQ(run({"tool", "cal_prod", "rig.cal", "out.cal", "0", "2", "5", "10", "0.1", "a.png", "--mixed-quads"}),
              -1);
    // The option may also stand before the images: the two names after it are still counted as
    // two.
    EXPECT_EQ(run({"tool", "cal_prod", "rig.cal", "out.cal", "0", "2", "5", "10", "0.1", "--mixed-quads", "a.png",
                   "b.png"}),
              5);
    // A rig tolerance the solve cannot use.
    EXPECT_EQ(run({"tool", "cal_prod", "rig.cal", "out.cal", "0", "2", "250", "10", "0.1", "a.png", "b.png"}), 7);
    // None of the runs above may leave an output file behind, whichever step they failed at.
    EXPECT_FALSE(std::filesystem::exists("out.cal"));
}

TEST_F(CommandLineCommands, MeshTakesAMaskListWithSpaces)
{
    // Three names for two cameras: refused before any mask is read.
    EXPECT_EQ(run({"tool", "mesh", "rig.cal", "a.png b.png c.png", "lut", "2.0", "129"}), 7);
    // Two names: the first mask is read, and is missing.
    const std::int32_t two = run({"tool", "mesh", "rig.cal", "a.png b.png", "lut", "2.0", "129"});
    // The exact result for a missing mask is left open. It must differ from 7, which would mean
    // that the list itself was refused, and from 0.
    EXPECT_NE(two, 7);
    EXPECT_NE(two, 0);
    EXPECT_FALSE(std::filesystem::exists("lut_0.bin"));
    // A job file that is not there.
    EXPECT_EQ(run({"tool", "cal", "no_job.yml", "0"}), 3);
}

// Calls the commands directly, without the dispatch and its checks, to show that they test their
// numbers themselves. The output is then the error line alone, with neither banner nor usage.
TEST_F(CommandLineCommands, TheCommandsRefuseANumberArgumentThatIsNoneAndWriteNothing)
{
    CliCommandExecutor executor;
    // The lambdas passed as command capture nothing, which lets them convert to a plain function
    // pointer. They take the arguments by reference, so the pointers still lead to the strings
    // they were made from.
    const auto refused = [&](Arguments args, std::int32_t (*command)(CliCommandExecutor &, Arguments &)) {
        std::int32_t result = 0;
        console_ = console_of([&] { result = command(executor, args); });
        return result;
    };
    EXPECT_EQ(refused({"tool", "mesh", "rig.cal", "mask", "lut", "1e999", "129"},
                      [](CliCommandExecutor &e, Arguments &a) { return e.run_mesh(a.vector()); }),
              7);
    EXPECT_EQ(console_, "Error.  Invalid convergence distance: 1e999\n\n");
    EXPECT_EQ(refused({"tool", "ptgui_mesh", "rig.pts", "mask", "lut", "129x"},
                      [](CliCommandExecutor &e, Arguments &a) { return e.run_ptgui_mesh(a.vector()); }),
              7);
    EXPECT_EQ(console_, "Error.  Invalid cube face size: 129x\n\n");
    // The images do not exist either, yet the result is 7 and not the 5 of a failed read: the
    // number is checked before the images are opened.
    EXPECT_EQ(refused({"tool", "cal_prod", "rig.cal", "out.cal", "0", "2", "nan", "10", "0.1", "a.png", "b.png"},
                      [](CliCommandExecutor &e, Arguments &a) { return e.run_cal_prod(a.count(), a.vector()); }),
              7);
    EXPECT_EQ(console_, "Error.  Invalid rig tolerance: nan\n\n");
    // Likewise job.yml is missing, which on its own would give 3; the bad format is reported
    // instead.
    EXPECT_EQ(refused({"tool", "cal", "job.yml", "0x"},
                      [](CliCommandExecutor &e, Arguments &a) { return e.run_cal(a.vector()); }),
              7);
    EXPECT_EQ(console_, "Error.  Invalid image format: 0x\n\n");
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        files.push_back(entry.path().filename().string());
    // The calibration written by the fixture is still the only entry, so no refused command
    // created a file, not even an empty one.
    EXPECT_EQ(files, std::vector<std::string>{"rig.cal"});
}

} // namespace
