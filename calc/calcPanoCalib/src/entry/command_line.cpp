/*
 * Turns the program's arguments into one calibration or lookup table run. run_command_line hands a
 * CliCommandExecutor to dispatch_command, which prints the banner, answers help itself and passes
 * other commands to run_checked. That checks the argument count and the numeric arguments before
 * it calls the executor, and prints the command's usage if they do not fit. The executor methods
 * parse the same argv positions again to get the values, so the index constants, the checks, the
 * usage texts and the methods have to agree on the argument order.
 */
#include "entry/command_line.h"

#include "interface/calibration_records.h"
#include "interface/mesh_luts.h"
#include "interface/qa_reports.h"
#include "pipelines/calibration_config.h"
#include "pipelines/model_calibration.h"
#include "pipelines/production_calibration.h"

#include "finite_number.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace panocalib {

namespace {

constexpr int kLibraryVersion = 13;
// Significant digits for floating-point output on the shared stream, set once in dispatch_command.
constexpr int kPrecision = 13;
// Returned for arguments that do not fit, an unknown command or help topic, and a null argv or
// executor in dispatch_command.
constexpr std::int32_t kUsageError = 7;
// Returned by the executor methods for a null argv, which keeps that case apart from kUsageError
// for bad argument text.
constexpr std::int32_t kNoArguments = -1;
// argv index of the first image of cal_prod, after the program, the command, two files, the format
// (4) and four decimals (5 to 8).
constexpr int kFirstImage = 9;
// Matched by exact text at any position from kFirstImage on, so it may stand before, between or
// after the images.
constexpr const char *kMixedQuadsOption = "--mixed-quads";

// The one stream for everything printed here, refusals included, so messages and results keep
// their order.
std::ostream &out()
{
    return std::cout;
}

// argv[0] may be null; the usage texts then simply start without a name.
std::string program(char **argv)
{
    return argv[0] ? argv[0] : "";
}

// "Usage - command: <name>", the syntax after the program name, its continuation (indented by
// the program name's length) and the description.
void print_command_heading(char **argv, const char *name, const char *syntax, const char *continuation,
                           const char *description)
{
    // The name's length sets the indent of the continuation, so the aligning blanks inside the
    // continuation literals only have to cover the command's own text.
    const std::string p = program(argv);
    out() << "Usage - command: " << name << "\n";
    out() << "  " << p << syntax << "\n";
    if (continuation)
        out() << std::string(p.size(), ' ') << continuation << "\n";
    out() << description << "\n";
}

// One parameter entry: its first line, then the continuation lines indented to the text after
// the colon.
void print_parameter(const char *first, const std::vector<const char *> &continued = {})
{
    out() << first << "\n";
    // The indent is the colon's position plus 2, for the colon and the blank after it. In "
    // <image format>: ..." the colon is at 19, so continuation lines start at column 21. Without a
    // colon they are not indented.
    const char *colon = std::strchr(first, ':');
    const std::size_t indent = colon ? std::size_t(colon - first) + 2 : 0;
    for (const char *line : continued)
        out() << std::string(indent, ' ') << line << "\n";
}

void print_mask_prefix_parameter()
{
    print_parameter("     <mask image prefix>: Defines the masks used for each camera. Camera at",
                    {"index n uses the mask prefix_n.png.",
                     "These indices count from 0, as the cameras of the",
                     "calibration file.",
                     "A mask is an image of the size of the camera's frame:",
                     "white pixels are present, black pixels absent.",
                     "For a full frame camera use a fully white image; for a",
                     "circular fisheye, a white circle over the valid",
                     "pixels of the image."});
}

void print_mask_list_parameter()
{
    print_parameter("     <mask image filenames>: Defines a list of mask files instead of using a ",
                    {"prefix: one mask per camera, in camera order,",
                     "separated by spaces and enclosed in double quotes,",
                     "e.g. \"image1.png image2.png\"."});
}

// what names the kind of file, "lookup tables" or "polygons". The label is written twice below,
// once to print and once to measure the indent, and both copies have to stay the same.
void print_output_parameter(const char *what)
{
    out() << "     <output bin file prefix>: Defines the filename of the output " << what << ". The\n";
    out() << std::string(std::strlen("     <output bin file prefix>: "), ' ')
          << "output filename for camera n will be prefix_n.bin\n";
}

void print_convergence_parameter()
{
    print_parameter("     <convergence distance>: The radius of the world sphere from the centre of",
                    {"the image sensors (in metres) used to create points", "to sample from.  Stitching will be performed",
                     "correctly, i.e. errors due to parallax won\u2019t be", "present, at this distance."});
}

void print_cube_face_parameter()
{
    print_parameter("     <cube face size>: Size of the lookup table. Valid values are 129 or 253.");
}

// The usage of one of the four table commands.
void print_table_usage(char **argv, const char *name, const char *syntax, const char *continuation,
                       const char *description, bool ptgui, bool mesh)
{
    // ptgui selects the description of the input file and leaves out the mask list and the
    // convergence distance; mesh selects lookup tables over polygons and adds the cube face size.
    print_command_heading(argv, name, syntax, continuation, description);
    print_parameter(ptgui ? "     <in cal file>: the pto file exported from PTGui"
                          : "     <in cal file>: the calibration file from the Helix 360 step(s)");
    print_mask_prefix_parameter();
    // Only run_mesh splits its mask argument into a list; run_ptgui_mesh passes it on whole as a
    // prefix.
    if (mesh && !ptgui)
        print_mask_list_parameter();
    print_output_parameter(mesh ? "lookup tables" : "polygons");
    if (!ptgui)
        print_convergence_parameter();
    if (mesh)
        print_cube_face_parameter();
    out() << "\n";
}

// argv index of the first of the four cal_prod decimals, which follow one another without a gap.
constexpr int kFirstProductionDecimal = 5;
// In argv order: entry k names argv[5 + k] in a refusal. The structured binding in run_cal_prod
// relies on the same order, so a change here has to be made there too.
const char *const kProductionDecimals[] = {"fixture radius", "rig tolerance", "lens tolerance", "mount tolerance"};
// argv index in the mesh command. It equals kFirstProductionDecimal only by position; the two
// belong to different commands and can change separately.
constexpr int kConvergenceDistance = 5;

// The refusal of an argument: "Error.  Invalid <what>: <text>" and two line feeds.
void print_invalid(const char *what, const char *text)
{
    out() << "Error.  Invalid " << what << ": " << (text ? text : "") << "\n\n";
}

// argv[index] as one whole number of int (blanks around it allowed); false, after its refusal,
// for any other text.
bool integer_argument(char **argv, int index, const char *what, int &value)
{
    // A null argument is read as an empty string, so the parser is never handed a null pointer.
    const char *text = argv[index];
    if (stitchcommon::read_whole_number(text ? text : "", value))
        return true;
    print_invalid(what, text);
    return false;
}

// argv[index] as one finite decimal within float's range; false, after its refusal, for any other
// text.
bool decimal_argument(char **argv, int index, const char *what, float &value)
{
    const char *text = argv[index];
    if (stitchcommon::read_finite_number(text ? text : "", value))
        return true;
    print_invalid(what, text);
    return false;
}

// The four decimals of cal_prod: radius and the rig, lens and mount tolerances.
bool production_decimals(char **argv, float (&values)[4])
{
    // Stops at the first decimal that is refused, so one message is printed and the later values
    // keep what the caller put there.
    for (int k = 0; k < 4; ++k) {
        if (!decimal_argument(argv, kFirstProductionDecimal + k, kProductionDecimals[k], values[k]))
            return false;
    }
    return true;
}

// Runs the parse only for its verdict and its message; the values are dropped here, and
// run_cal_prod reads them again.
bool invalid_production_decimals(char **argv)
{
    float values[4] = {};
    return !production_decimals(argv, values);
}

// The same check for the distance of mesh, which run_mesh parses again for its value.
bool invalid_convergence_distance(char **argv)
{
    float distance = 0.0f;
    return !decimal_argument(argv, kConvergenceDistance, "convergence distance", distance);
}

// The command's usage when its arguments do not fit.
std::int32_t usage_error(void (*usage)(char **), char **argv)
{
    // The refusal of the particular argument, if there was one, is already printed, so the usage
    // follows it. A wrong argument count shows the usage alone.
    usage(argv);
    return kUsageError;
}

// Reads argv[2] unchecked: dispatch_command has already turned away calls with argc of 2 or less.
std::int32_t run_help(char **argv)
{
    const std::string topic = argv[2] ? argv[2] : "";
    // Pairs each topic with its usage function. A new command needs a line here as well as in the
    // list of print_usage.
    const std::vector<std::pair<const char *, void (*)(char **)>> topics = {
        {"cal", print_cal_usage},         {"cal_prod", print_cal_prod_usage},     {"mesh", print_mesh_usage},
        {"poly", print_poly_usage},       {"ptgui_mesh", print_ptgui_mesh_usage}, {"ptgui_poly", print_ptgui_poly_usage}};
    for (const auto &[name, usage] : topics)
        if (topic == name) {
            usage(argv);
            return 0;
        }
    // An unknown topic is named and answered with the general usage, and counts as a usage error,
    // while a known topic returns 0.
    out() << "Error in help command.  Command not recognised: " << topic << "\n\n";
    print_usage(argv);
    return kUsageError;
}

// The command, or nothing when its arguments do not fit (after its usage).
std::int32_t run_checked(CommandExecutor &executor, int argc, char **argv, bool &ran)
{
    const std::string command = argv[1] ? argv[1] : "";
    // Assumes the command will run; each refusal below sets it back to false. The caller needs the
    // flag because an executor may itself return kUsageError, so the status alone does not tell
    // whether a command was started.
    ran = true;
    if (command == "cal") {
        // The count is tested first, so argv[3] is only read when it exists. In the return below,
        // the comma operator clears ran and then yields the value of usage_error.
        if (argc != 4 || invalid_image_format(argv, 3))
            return ran = false, usage_error(print_cal_usage, argv);
        out() << "Starting command: cal\n";
        return executor.run_cal(argv);
    }
    if (command == "cal_prod") {
        // At least ten entries, with no upper limit, because the images and the option fill the
        // rest from index 9 on. The format is checked before the decimals, so a bad format hides a
        // bad decimal until the next call.
        if (argc < 10 || invalid_image_format(argv, 4) || invalid_production_decimals(argv))
            return ran = false, usage_error(print_cal_prod_usage, argv);
        out() << "Starting command: cal_prod\n";
        return executor.run_cal_prod(argc, argv);
    }
    if (command == "mesh") {
        // Exactly seven entries: program, command, calibration file, masks, output prefix,
        // distance (5) and face size (6). A mask list has to arrive as one quoted argument, or the
        // count no longer fits.
        if (argc != 7 || invalid_cube_face(argv, 6) || invalid_convergence_distance(argv))
            return ran = false, usage_error(print_mesh_usage, argv);
        out() << "Starting command: mesh\n";
        return executor.run_mesh(argv);
    }
    if (command == "ptgui_mesh") {
        // One entry fewer than mesh, as there is no convergence distance; the face size therefore
        // moves to index 5.
        if (argc != 6 || invalid_cube_face(argv, 5))
            return ran = false, usage_error(print_ptgui_mesh_usage, argv);
        out() << "Starting command: ptgui_mesh\n";
        return executor.run_ptgui_mesh(argv);
    }
    // Reached when no name above matched: the text is echoed, the general usage follows, and the
    // executor is not called.
    ran = false;
    out() << "Error.  Command not recognised: " << command << "\n\n";
    print_usage(argv);
    return kUsageError;
}

// Splits a mask list at every single space; a trailing space adds no name.
std::vector<std::string> mask_names(const std::string &list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    // "a.png b.png " gives two names, because start then equals the size and the loop ends. A
    // leading or doubled space gives an empty name, which takes a place in the list and so moves
    // the later names by one.
    while (start < list.size()) {
        const std::size_t space = list.find(' ', start);
        if (space == std::string::npos) {
            names.push_back(list.substr(start));
            break;
        }
        names.push_back(list.substr(start, space - start));
        start = space + 1;
    }
    return names;
}

} // namespace

int library_version_number()
{
    return kLibraryVersion;
}

// True means the argument is refused and the message has been printed. A null argv returns false
// without a message, so callers have to rule it out themselves, as dispatch_command does.
bool invalid_cube_face(char **argv, int index)
{
    if (!argv)
        return false;
    int value = 0;
    if (!integer_argument(argv, index, "cube face size", value))
        return true;
    // The two sizes are also stated in print_cube_face_parameter; a change to one needs the other.
    // Text that is no number was refused above, so each bad argument gets a single message.
    if (value == 129 || value == 253)
        return false;
    out() << "Error.  Invalid cube face size: " << value << "\n\n";
    return true;
}

// Follows the convention of invalid_cube_face: true is a refusal already printed, and a null argv
// gives false.
bool invalid_image_format(char **argv, int index)
{
    if (!argv)
        return false;
    int value = 0;
    if (!integer_argument(argv, index, "image format", value))
        return true;
    // The cast covers both ends in one comparison: 0 to 8 pass, while -1 becomes the largest
    // unsigned value and fails.
    if (unsigned(value) < 9u)
        return false;
    out() << "Error.  Invalid image format: " << value << "\n\n";
    return true;
}

void print_usage(char **argv)
{
    if (!argv)
        return;
    out() << "Usage:\n  " << program(argv) << " <command> <command specific parameters>\n\nCommands\n";
    // Kept in a fixed order for printing; each command comes out on one line and its description
    // on the next.
    const std::vector<std::pair<const char *, const char *>> commands = {
        {" help <command>", "  - More detailed information about a command's parameters"},
        {" cal", "  - Generates the camera model and geometries from sets of calibration frames"},
        {" cal_prod", "  - Performs the production version of the Helix360 calibration"},
        {" mesh", "  - Generates the mesh lookup table for an Helix360 calibration"},
        {" poly", "  - Generates the world space polygons for an Helix360 calibration"},
        {" ptgui_mesh", "  - Generates the mesh lookup table for a PTGui calibration"},
        {" ptgui_poly", "  - Generates the world space polygons for a PTGui calibration"}};
    for (const auto &[command, description] : commands)
        out() << command << "\n" << description << "\n";
}

// The list has to cover the same numbers that invalid_image_format accepts, 0 to 8. It is shared
// by the usages of cal and cal_prod, the two commands that take an image format.
void print_image_formats(char **argv)
{
    if (!argv)
        return;
    out() << "Image formats:\n"
             "  0 - Images which can be read by OpenCV's imread() (JPEG, PNG, etc.)\n"
             "  1 - YUV 420 8bit planar (Y,U,V)\n"
             "  2 - YUV 420 8bit semi-planar (Y,U0,V0,U1,V1...)\n"
             "  3 - YUV 422 8bit planar (Y,U,V)\n"
             "  4 - YUV 422 8bit semi-planar (Y,U0,V0,U1,V1...)\n"
             "  5 - YUV 420 10bit planar (Y,U,V)\n"
             "  6 - YUV 420 10bit semi-planar (Y,U0,V0,U1,V1...)\n"
             "  7 - YUV 422 10bit planar (Y,U,V)\n"
             "  8 - YUV 422 10bit semi-planar (Y,U0,V0,U1,V1...)\n"
             "\n";
}

// The two parameters correspond to argv[2] and argv[3]. The description of the config file comes
// last, after the format list.
void print_cal_usage(char **argv)
{
    if (!argv)
        return;
    print_command_heading(argv, "cal", " cal <config file> <image format>", nullptr,
                          "    Generates the camera model and geometries from sets of calibration frames");
    print_parameter("     <config file>: name of filename containing the config file");
    print_parameter("     <image format>: the image format of the image files provided in the config file");
    out() << "\n";
    print_image_formats(argv);
    out() << "The config file supplied to the tool defines the following:\n"
             "  1. The location on disk of the calibration frames\n"
             "  2. Basic properties of each camera: width, height, horizontal field of view and lens type\n"
             "  3. Location to save the output of the process\n"
             "  4. Shape and size of the calibration pattern in each frame\n"
             "The configuration file contains the following information:\n"
             " - base_directory: the folder that holds the calibration frames\n"
             " - output_filename: the calibration file to write\n"
             " - camera_info: one entry per camera with\n"
             "  + width: the image width in pixels\n"
             "  + height: the image height in pixels\n"
             "  + lens: 0 = non-fisheye, 1 = full FOV fisheye, 2 = circular fisheye.\n"
             "  + hfov: the horizontal field of view in degrees\n"
             " - calibration_sets: one entry per set of frames with\n"
             "  + set_name: the name of the set, used to label its output\n"
             "  + cameras: the cameras (counted from 1) that see the pattern in the set\n"
             "  + board_shape: the inner corners of the chessboard across and down\n"
             "  + board_scale: the size of a chessboard square in millimetres\n"
             "  + subdir (Optional): a folder below base_directory that holds the set's frames\n"
             "  + filename_patterns: one pattern per camera; the list of file names each\n"
             "                       matches is sorted and used for camera cameras[index].\n"
             "An example configuration file is provided: example_data/example_cal_setup.yml.\n"
             " n.b. The parser used is basic, so please follow the format in the example file exactly.\n";
}

void print_cal_prod_usage(char **argv)
{
    if (!argv)
        return;
    // The syntax is split over two literals with "..." marking the break. The parameters below
    // follow in argv order, from index 2 for the input file to index 9 for the first image.
    print_command_heading(argv, "cal_prod", " cal_prod <in cal file> <out cal file> <image format> <fixture radius>...",
                          "         ...<rig tolerance> <lens tolerance> <mount tolerance> <cal images> [--mixed-quads]",
                          "    Specification of a production version of the Helix 360 calibration");
    print_parameter("     <in cal file>: the calibration file from the Helix 360 calibration step");
    print_parameter("     <out cal file>: the calibration file outputted from this step");
    print_parameter("     <image format>: the image format of the image files provided");
    print_parameter("     <fixture radius>: the nominal radius of the production calibration",
                    {"fixture from the centre of the image sensors"});
    print_parameter("     <rig tolerance>: the tolerance (in %) for the distance between camera 0 ", {"and the calibration rig"});
    print_parameter("     <lens tolernace>: the tolernace (in pixels) for the image centre", {"and focal length"});
    print_parameter("     <mount tolernace>: the tolernace (in mm) for the distance between", {"cameras"});
    print_parameter("     <cal images>: the images used in the production calibration (one per camera)");
    print_parameter("     [--mixed-quads]: the fixture carries colour patches; without it, black and",
                    {"white cells"});
    out() << "\n";
    print_image_formats(argv);
}

void print_mesh_usage(char **argv)
{
    if (!argv)
        return;
    // The last two arguments are the ptgui and mesh switches of print_table_usage: false, true
    // gives the mask list, the convergence distance and the cube face size.
    print_table_usage(argv, "mesh", " mesh <in cal file> <mask image prefix> <output bin file prefix>...",
                      "        ...<convergence distance> <cube face size>",
                      "    Generates the mesh lookup table for an Helix 360 calibration", false, true);
}

void print_poly_usage(char **argv)
{
    if (!argv)
        return;
    print_table_usage(argv, "poly", " poly <in cal file> <mask image prefix> <output bin file prefix>...",
                      "        ...<convergence distance>",
                      "    Generates the world space polygons for an Helix 360 calibration", false, false);
}

void print_ptgui_mesh_usage(char **argv)
{
    if (!argv)
        return;
    // With ptgui set, the same helper leaves out the mask list and the distance, matching the six
    // arguments that run_checked expects.
    print_table_usage(argv, "ptgui_mesh", " ptgui_mesh <in cal file> <mask image prefix> <output bin file prefix>...",
                      "              ...<cube face size>", "    Generates the mesh lookup table for a PTGui calibration",
                      true, true);
}

void print_ptgui_poly_usage(char **argv)
{
    if (!argv)
        return;
    print_table_usage(argv, "ptgui_poly", " ptgui_poly <in cal file> <mask image prefix> <output bin file prefix>",
                      nullptr, "    Generates the world space polygons for a PTGui calibration", true, false);
}

// Gives back the status of the command, or kUsageError when none could be started. The executor is
// only borrowed for the call, and a caller may pass its own implementation.
std::int32_t dispatch_command(CommandExecutor *executor, int argc, char **argv)
{
    if (!executor || !argv)
        return kUsageError;
    // Set before anything else is printed. It stays on std::cout after the return, so numbers
    // printed later in the process use it too.
    out().precision(kPrecision);
    out() << "Welcome to Helix 360 Calibration V3\n"
          << "Using library version " << library_version_number() << "\n\n";
    // Even help needs a topic, so three entries are the minimum. Past this point argv[1] and
    // argv[2] exist, though either may be null.
    if (argc <= 2) {
        print_usage(argv);
        return kUsageError;
    }
    // Handled before run_checked, so help never reaches the executor and prints no closing status
    // line.
    if (argv[1] && std::string(argv[1]) == "help")
        return run_help(argv);
    bool ran = false;
    const std::int32_t status = run_checked(*executor, argc, argv, ran);
    // The usage has been printed and nothing was started, so the line about a finished calibration
    // would be out of place.
    if (!ran)
        return status;
    out() << "Helix 360 Calibration finished, status: ";
    if (status != 0)
        out() << "Error (" << status << ")\n";
    else
        out() << "Ok.\n";
    return status;
}

// The executor lives on this stack frame for the whole command; dispatch_command gets only its
// address.
std::int32_t run_command_line(int argc, char **argv)
{
    if (!argv)
        return kUsageError;
    CliCommandExecutor executor;
    return dispatch_command(&executor, argc, argv);
}

std::int32_t CliCommandExecutor::run_cal(char **argv)
{
    if (!argv)
        return kNoArguments;
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSetFiles> sets;
    CalibrationJobPaths paths;
    StringPool pool;
    std::int32_t format = 0;
    // run_checked has validated this text, but the value was dropped there. Parsing it again also
    // refuses bad text when the method is called directly; the range 0 to 8 is not tested again
    // here.
    if (!integer_argument(argv, 3, "image format", format))
        return kUsageError;
    // One call fills the cameras, the sets and the paths for the calibration below. paths and pool
    // are declared in this scope, so they last until model_calibration has returned.
    const int status = read_calibration_config(cameras, sets, paths, pool, argv[2] ? argv[2] : "", format, true,
                                               kModelCalibrationJob);
    // A config that could not be read ends the command with the reader's own status, before any
    // calibration starts.
    if (status != 0)
        return status;
    QaMeasures qa;
    return model_calibration(paths.output_filename, paths.base_directory, cameras, sets, qa, false);
}

std::int32_t CliCommandExecutor::run_cal_prod(int argc, char **argv)
{
    if (!argv)
        return kNoArguments;
    std::int32_t format = 0;
    float decimals[4] = {};
    if (!integer_argument(argv, 4, "image format", format) || !production_decimals(argv, decimals))
        return kUsageError;
    // Names the four values by position, so the order has to be that of kProductionDecimals:
    // argv[5] is the radius and argv[8] the mount tolerance.
    const auto [radius, rig_tolerance, lens_tolerance, mount_tolerance] = decimals;
    bool mixed_quads = false;
    StringPool names;
    std::vector<CalibrationSetFiles> sets;
    // Each image becomes a set of its own with one camera. For a.png --mixed-quads b.png the sets
    // are output_a.png with camera 1 and output_b.png with camera 2.
    for (int i = kFirstImage; i < argc; ++i) {
        if (!argv[i])
            continue;
        if (std::strcmp(argv[i], kMixedQuadsOption) == 0) {
            mixed_quads = true;
            continue;
        }
        // names owns the text whose c_str() goes into the set, and it lives until the function
        // returns, past the calibration call.
        names.push_back(std::string("output_") + argv[i]);
        CalibrationSetFiles set;
        set.set_name = names.back().c_str();
        // Cameras count from 1 in the order of the images. The number comes from the sets stored
        // so far, so the option and null entries do not use one up, and this line has to stay
        // before sets.push_back.
        set.cameras.push_back({std::int32_t(sets.size() + 1), {argv[i]}, format});
        set.save_frames = true;
        sets.push_back(std::move(set));
    }
    ProdQaMeasures qa;
    // The output file, argv[3], is passed ahead of the input file, argv[2], the reverse of their
    // order on the command line.
    const int status = production_calibration(argv[3] ? argv[3] : "", argv[2] ? argv[2] : "", sets, radius,
                                              rig_tolerance, lens_tolerance, mount_tolerance, qa, mixed_quads, false);
    // The totals are printed only after a status of 0; any other status goes back without them.
    if (status == 0)
        print_production_totals(qa, out());
    return status;
}

std::int32_t CliCommandExecutor::run_mesh(char **argv)
{
    if (!argv)
        return kNoArguments;
    const char *masks = argv[3] ? argv[3] : "";
    float distance = 0.0f;
    int face_size = 0;
    // The distance is parsed first, so when both texts are bad only the distance is refused here.
    if (!decimal_argument(argv, kConvergenceDistance, "convergence distance", distance)
        || !integer_argument(argv, 6, "cube face size", face_size))
        return kUsageError;
    // A space anywhere in the argument makes it a list. A prefix therefore cannot contain a space,
    // and a single file name without one is taken as a prefix.
    if (!std::strchr(masks, ' '))
        return mesh_luts_from_calibration(argv[2], masks, argv[4], distance, face_size, 1);
    const std::vector<std::string> names = mask_names(masks);
    // These pointers borrow from names, which is complete and const by now; growing it afterwards
    // could move the strings and leave the pointers dangling.
    std::vector<const char *> paths;
    for (const std::string &name : names)
        paths.push_back(name.c_str());
    return write_mesh_luts(argv[2], paths, argv[4], distance, face_size, 1);
}

// Shares mesh_luts_from_calibration with run_mesh, but passes 0 as distance, as the command has
// none, and 0 instead of 1 as the last argument. The masks are always taken as a prefix, even with
// a space in them.
std::int32_t CliCommandExecutor::run_ptgui_mesh(char **argv)
{
    if (!argv)
        return kNoArguments;
    int face_size = 0;
    if (!integer_argument(argv, 5, "cube face size", face_size))
        return kUsageError;
    return mesh_luts_from_calibration(argv[2], argv[3], argv[4], 0.0f, face_size, 0);
}

} // namespace panocalib
