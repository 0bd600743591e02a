/*
 * Turns command line words into render settings and carries the render out. parse() has to succeed
 * before run(), because its last steps copy the folder and the render settings into the option
 * structures that run() passes on. run() then builds the rig, turns one camera if asked, and
 * writes either a job folder or the capture of one scene. Both report a failure as text through
 * the error pointer.
 */
#include "RenderCommand.h"

#include <cstdlib>
#include <stdexcept>

namespace rigrender {

namespace {

// The whole text must be a number: strtod stops at the first character it cannot use, so "1.5mm"
// leaves end at the "m" and fails. Empty text needs its own test because end then also points at
// the terminator. The finite test turns away "inf" and "nan", which strtod accepts.
bool toNumber(const std::string &text, double *value)
{
    char *end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(*value);
}

// Base 10 only: "0x10" stops at the "x" and "1.5" at the point, so both fail.
bool toInteger(const std::string &text, long long *value)
{
    char *end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

// Board shape as <cols>x<rows>x<square mm>.
bool toBoard(const std::string &text, Chessboard *board)
{
    int cols = 0, rows = 0;
    double square = 0.0;
    char tail = 0;
    // The final %c catches anything after the square size, so exactly three fields means a
    // complete match: "9x6x50" gives 3, "9x6x50mm" gives 4 and "9x6" gives 2.
    if (std::sscanf(text.c_str(), "%dx%dx%lf%c", &cols, &rows, &square, &tail) != 3)
        return false;
    // Written as !(square > 0.0) so that a NaN is refused too. The board is filled in only after
    // this test, so refused text leaves it as it was.
    if (cols < 2 || rows < 2 || cols > 40 || rows > 40 || !(square > 0.0))
        return false;
    board->cols = cols;
    board->rows = rows;
    board->squareMm = square;
    return true;
}

} // namespace

const char *RenderCommand::usage()
{
    return "usage: tunebench-rigrender --out FOLDER [options]\n"
           "  --preset NAME        fisheye3 (default), fisheye4, pinhole2, circular2\n"
           "  --scene NAME         fixture (default), mixed, environment, boards\n"
           "  --radius MM          fixture or environment radius\n"
           "  --format png|jpg     image files (default png)\n"
           "  --quality N          JPEG quality (default 95)\n"
           "  --yuv N              also raw YUV frames of format N (1 to 8); repeatable\n"
           "  --seed N             noise and pose seed (default 1)\n"
           "  --noise SIGMA        noise deviation in 8-bit units (default 1.5)\n"
           "  --blur SIGMA         blur deviation in pixels (default 0.6)\n"
           "  --error-camera K     give camera K a placement error of\n"
           "  --yaw-error DEG / --pitch-error DEG\n"
           "  --job                write a calibration job folder of chessboard frames instead\n"
           "  --board CxRxMM       job chessboard (default 9x6x50)\n"
           "  --frames N           job frames per camera (default 10, the least the stitching\n"
           "                       tool calibrates from)\n"
           "  --pair-frames N      job frames per camera pair (default 10, the same minimum)\n"
           "  --prefix TEXT        job file name prefix (default camera)\n";
}

bool RenderCommand::parse(const std::vector<std::string> &args, std::string *error)
{
    auto fail = [error](const std::string &why) {
        *error = why;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // The one option without a value, so it must be handled before the next word is taken as
        // one.
        if (arg == "--job") {
            job = true;
            continue;
        }
        if (i + 1 >= args.size())
            return fail(arg.rfind("--", 0) == 0 ? "missing value after " + arg : "unknown argument: " + arg);
        // Moves the index past the value, so the loop's own step lands on the next option.
        const std::string &value = args[++i];
        double number = 0.0;
        long long integer = 0;
        if (arg == "--out") {
            folder = value;
        } else if (arg == "--preset") {
            preset = value;
        } else if (arg == "--scene") {
            // Checked here because run() treats a name it does not recognise as the fixture scene.
            if (value != "boards" && value != "fixture" && value != "mixed" && value != "environment")
                return fail("unknown scene: " + value);
            scene = value;
        } else if (arg == "--format") {
            if (value != "png" && value != "jpg")
                return fail("the format is png or jpg, not " + value);
            capture.imageType = value == "jpg" ? ImageFileType::Jpeg : ImageFileType::Png;
        } else if (arg == "--quality" && toInteger(value, &integer) && integer >= 1 && integer <= 100) {
            // The range tests are part of the branch conditions, so "--quality 0" matches no
            // branch and ends in the "bad argument" message at the bottom. One value serves both
            // captures and jobs.
            capture.jpegQuality = jobOptions.jpegQuality = static_cast<int>(integer);
        } else if (arg == "--yuv" && toInteger(value, &integer) && integer >= 1 && integer <= 8) {
            // Repeats add up here, "--yuv 1 --yuv 3" asking for both formats, while for the other
            // options with a value the last one wins.
            capture.yuvFormats.push_back(static_cast<int>(integer));
        } else if (arg == "--seed" && toInteger(value, &integer) && integer >= 0) {
            settings.seed = static_cast<std::uint64_t>(integer);
            jobOptions.seed = settings.seed;
        } else if (arg == "--noise" && toNumber(value, &number) && number >= 0.0) {
            settings.noiseSigma = number;
        } else if (arg == "--blur" && toNumber(value, &number) && number >= 0.0 && number <= 20.0) {
            settings.blurSigma = number;
        } else if (arg == "--radius" && toNumber(value, &number) && number > 0.0) {
            // Zero is refused, as a radius of 0 means that none was given and run() picks the
            // default.
            radiusMm = number;
        } else if (arg == "--error-camera" && toInteger(value, &integer) && integer >= 0) {
            errorCamera = static_cast<int>(integer);
        } else if (arg == "--yaw-error" && toNumber(value, &number)) {
            yawErrorDeg = number;
        } else if (arg == "--pitch-error" && toNumber(value, &number)) {
            pitchErrorDeg = number;
        } else if (arg == "--board") {
            if (!toBoard(value, &jobOptions.board))
                return fail("the board is <cols>x<rows>x<square mm>, not " + value);
        } else if (arg == "--frames" && toInteger(value, &integer) && integer >= 0 && integer <= 99) {
            jobOptions.framesPerCamera = static_cast<int>(integer);
        } else if (arg == "--pair-frames" && toInteger(value, &integer) && integer >= 0 && integer <= 99) {
            jobOptions.framesPerPair = static_cast<int>(integer);
        } else if (arg == "--prefix") {
            jobOptions.prefix = value;
        } else {
            return fail("bad argument: " + arg + " " + value);
        }
    }
    if (folder.empty())
        return fail("no output folder (--out)");
    // Copied after the loop so that the order of the options does not matter: a "--noise" given
    // after "--job" still reaches the job.
    capture.folder = jobOptions.folder = folder;
    jobOptions.render = settings;
    return true;
}

Scene boardScene(const Rig &rig)
{
    Scene scene;
    // Boards are added in camera order, each 1000 along its camera's pointing axis and facing its
    // centre. A camera at (0, 0, 0) pointing along (0, 0, -1) gets its board at (0, 0, -1000).
    for (const RigCamera &camera : rig.cameras) {
        Chessboard board;
        const Vec3 centre = camera.model.centre();
        board.placeFacing(centre + 1000.0 * camera.model.pointingAxis(), centre, 20.0, 30.0, 5.0);
        scene.boards.push_back(board);
    }
    return scene;
}

int RenderCommand::run(std::string *error) const
{
    try {
        Rig rig = Rig::preset(preset);
        // Applied before the scene is made, so boardScene() sees the changed rig. With errorCamera
        // at -1 the two angles have no effect; 0 is a valid camera number.
        if (errorCamera >= 0)
            rig = rig.withCameraError(errorCamera, radians(yawErrorDeg), radians(pitchErrorDeg));
        Status status;
        // A job takes its settings from jobOptions alone; the scene name, the radius and the
        // capture options are not used for it.
        if (job) {
            status = writeJobFolder(rig, jobOptions);
        } else {
            Scene chosen;
            if (scene == "boards")
                chosen = boardScene(rig);
            else if (scene == "environment")
                chosen = Scene::withEnvironment(radiusMm > 0.0 ? radiusMm : 5000.0);
            else if (scene == "mixed")
                chosen = Scene::withMixedFixture(radiusMm > 0.0 ? radiusMm : 1000.0, settings.seed);
            else
                chosen = Scene::withFixture(radiusMm > 0.0 ? radiusMm : 1000.0);
            status = writeCapture(rig, chosen, settings, capture);
        }
        // A failed status and a thrown std::exception end alike, with a message and 1, so the
        // caller has one failure path to handle.
        if (!status) {
            *error = status.error;
            return 1;
        }
        return 0;
    } catch (const std::exception &e) {
        *error = e.what();
        return 1;
    }
}

} // namespace rigrender
