/*
 * Reads, checks and writes the key-value calibration text and maps points between world and image
 * with the loaded models. load feeds each line to read_line and files the outcome as a model or a
 * camera record, so list position is the camera number. It accepts models with missing or
 * unreadable parameters; check_projection_parameters is the separate step that rejects them, using
 * the bits load kept. The projection methods then read the models and the convergence distance
 * without changing either.
 */
#include "interface/helix360_cal_file.h"

#include "atomic_file.h"
#include "finite_number.h"
#include "interface/geometry_utils.h"
#include "interface/text_numbers.h"
#include "model/back_projection.h"
#include "model/projection.h"

#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

namespace panocalib {

namespace {

constexpr std::size_t kMaxValueLength = 10240;
constexpr int kMaxLens = 2;
constexpr int kParameterDigits = 12;
const char *const kLineEnd = "\r\n";

// The parameter a key names, or -1.
int parameter_of(std::string_view key)
{
    // The index found doubles as the parameter's bit number in the unreadable masks.
    for (int p = 0; p < parameter_count; ++p)
        if (key == parameter_names[std::size_t(p)])
            return p;
    return -1;
}

// Both views point into the line being read, so a token must not outlive that line's string.
struct Token {
    std::string_view key, value;
};

// Splits at the first colon, so "a:b:c" gives key "a" and value "b:c". Without a colon the whole
// token serves as key and value: a bare "Width" has the value "Width", which is then refused as a
// number.
Token split_token(std::string_view token)
{
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos)
        return {token, token.substr(0, kMaxValueLength)};
    return {token.substr(0, colon), token.substr(colon + 1, kMaxValueLength)};
}

} // namespace

helix360_cal_file::helix360_cal_file(float convergence_distance) : convergence_distance_(convergence_distance) {}

// Leaves unreadable_parameters_ empty, which check_projection_parameters takes as no unreadable
// value for any camera.
helix360_cal_file::helix360_cal_file(float convergence_distance, RigParameters camera_models,
                                     std::vector<CameraInfo> cameras)
    : camera_models_(std::move(camera_models)), cameras_(std::move(cameras)), convergence_distance_(convergence_distance)
{
}

helix360_cal_file::LineResult helix360_cal_file::read_line(std::string_view line, std::size_t line_number,
                                                           CameraParameters &parameters, std::uint32_t &unreadable,
                                                           bool &parameter_line, CameraInfo &working)
{
    // A camera line's value that is not one whole number text is refused, named with its line.
    const auto refuse = [&](const Token &token) {
        std::cout << "line " << line_number << ": " << token.key << " '" << token.value << "' is not a number\n";
        return LineResult::BadNumber;
    };
    for (std::string_view text : split_tokens(line)) {
        const Token token = split_token(text);
        const int parameter = parameter_of(token.key);
        if (parameter >= 0) {
            double number = 0.0;
            const bool readable = stitchcommon::read_finite_number(token.value, number);
            // The fallback number is stored even for unreadable text, so the key counts as present
            // and only the bit tells that its value is not to be relied on.
            parameters[parameter_name(parameter)] = readable ? number : leading_double(token.value);
            // One bit per parameter in 32 bits, so the parameter numbers must stay below 32;
            // parameter 3 sets the value 8.
            const std::uint32_t bit = std::uint32_t(1) << parameter;
            // A repeated key overwrites the value, so its bit follows the last occurrence and a
            // readable repeat clears an earlier mark.
            unreadable = readable ? unreadable & ~bit : unreadable | bit;
            parameter_line = true;
        } else if (token.key == "Width") {
            if (!stitchcommon::read_whole_number(token.value, working.width))
                return refuse(token);
        } else if (token.key == "Height") {
            if (!stitchcommon::read_whole_number(token.value, working.height))
                return refuse(token);
        } else if (token.key == "Hfov") {
            if (!stitchcommon::read_finite_number(token.value, working.hfov))
                return refuse(token);
        } else if (token.key == "Lens") {
            if (!stitchcommon::read_whole_number(token.value, working.lens))
                return refuse(token);
            if (working.lens < 0 || working.lens > kMaxLens) {
                std::cout << "Lens expects 0, 1 or 2, got: '" << working.lens << "', in value: " << token.value
                          << "\n";
                return LineResult::BadLens;
            }
        } else {
            // Tokens ahead of the unknown key have already taken effect, and load still files the
            // line as a parameter or camera line.
            std::cout << "parameter not recognised: " << token.key << "\n";
            return LineResult::UnrecognisedKey;
        }
    }
    return LineResult::Read;
}

int helix360_cal_file::load(const char *path)
{
    camera_models_.clear();
    unreadable_parameters_.clear();
    cameras_.clear();
    std::vector<std::string> lines;
    if (path == nullptr || !read_text_lines(path, lines)) {
        std::cout << "Couldn't open: " << (path ? path : "") << "\n";
        return 3;
    }

    int result = 0;
    // Declared outside the loop because camera values carry over from line to line.
    CameraInfo working;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        CameraParameters parameters;
        std::uint32_t unreadable = 0;
        bool parameter_line = false;
        const LineResult read = read_line(lines[k], k + 1, parameters, unreadable, parameter_line, working);
        // The lists keep the lines read before this one, so after a 5 they may be partly filled
        // and of unequal length.
        if (read == LineResult::BadLens || read == LineResult::BadNumber)
            return 5;
        if (read == LineResult::UnrecognisedKey)
            result = 5;
        // A blank line lands in the camera list as a copy of the working record, so two cameras'
        // lines plus one blank line make 3 against 2 and end in the mismatch below.
        if (parameter_line) {
            camera_models_.push_back(std::move(parameters));
            unreadable_parameters_.push_back(unreadable);
        } else
            cameras_.push_back(working);
    }
    // Checked last, so a mismatch returns -1 even when an unrecognised key had already set the
    // result to 5.
    if (camera_models_.size() != cameras_.size()) {
        std::cout << "The calibration has " << cameras_.size() << " camera lines and " << camera_models_.size()
                  << " parameter lines\n";
        return -1;
    }
    return result;
}

int helix360_cal_file::check_projection_parameters() const
{
    for (std::size_t camera = 0; camera < camera_models_.size(); ++camera) {
        const CameraParameters &model = camera_models_[camera];
        // The size test covers models handed to the constructor, which have no masks.
        const std::uint32_t unreadable =
            camera < unreadable_parameters_.size() ? unreadable_parameters_[camera] : std::uint32_t(0);
        // Relies on C_0 to L being consecutive parameter numbers; parameters beyond L are not
        // checked.
        for (int p = C_0; p <= L; ++p) {
            const char *name = parameter_names[std::size_t(p)];
            const auto found = model.find(parameter_name(p));
            if (found == model.end()) {
                std::cout << "Camera " << camera << " has no parameter " << name << "\n";
                return 5;
            }
            // The bit is tested as well as the value because the fallback stored for unreadable
            // text can itself be finite.
            if ((unreadable & (std::uint32_t(1) << p)) != 0 || !std::isfinite(found->second)) {
                std::cout << "Camera " << camera << " parameter " << name << " is not a finite number\n";
                return 5;
            }
        }
    }
    return 0;
}

int helix360_cal_file::check_loaded_models(const std::string &path) const
{
    const int result = check_projection_parameters();
    if (result != 0)
        std::cout << "Loading Calibration data failed: " << path << "\n";
    return result;
}

std::string helix360_cal_file::text() const
{
    std::ostringstream out;
    // The classic locale keeps a decimal point and no digit grouping whatever the global locale
    // is, so the numbers can be read back.
    out.imbue(std::locale::classic());
    for (const CameraInfo &camera : cameras_)
        out << "Width:" << camera.width << " Height:" << camera.height << " Lens:" << camera.lens
            << " Hfov:" << double(camera.hfov) << kLineEnd;
    // Set after the camera lines, so Hfov goes out with the stream's default 6 significant digits
    // (190.123456 as 190.123) and the parameters with 12.
    out.precision(kParameterDigits);
    for (const CameraParameters &model : camera_models_) {
        const char *separator = "";
        for (const auto &[parameter, value] : model) {
            out << separator << parameter_names[std::size_t(parameter)] << ":" << value;
            separator = " ";
        }
        out << kLineEnd;
    }
    return out.str();
}

int helix360_cal_file::save(const char *path) const
{
    if (path == nullptr || !calcfiles::write_file_atomically(path, text())) {
        std::cout << "Couldn't open: " << (path ? path : "") << "\n";
        return 4;
    }
    return 0;
}

std::uint64_t helix360_cal_file::cam_count() const
{
    // Counts models, while the size, lens and field-of-view getters index cameras_; the two agree
    // only when both lists have equal length, as load verifies before returning 0.
    return camera_models_.size();
}

int helix360_cal_file::cam_width(std::uint64_t camera) const
{
    if (!has_camera(camera, "helix360_cal_file::cam_width() invalid camera id: "))
        return -1;
    return cameras_[camera].width;
}

int helix360_cal_file::cam_height(std::uint64_t camera) const
{
    if (!has_camera(camera, "helix360_cal_file::cam_height() invalid camera id: "))
        return -1;
    return cameras_[camera].height;
}

int helix360_cal_file::cam_lens(std::uint64_t camera) const
{
    if (!has_camera(camera, "helix360_cal_file::cam_lens() invalid camera id: "))
        return -1;
    return cameras_[camera].lens;
}

int helix360_cal_file::cam_hfov(std::uint64_t camera) const
{
    if (!has_camera(camera, "helix360_cal_file::cam_hfov() invalid camera id: "))
        return -1;
    return truncate_to_int(cameras_[camera].hfov);
}

double helix360_cal_file::world_scale() const
{
    // A convergence distance of 2.5 gives 2500.
    return double(convergence_distance_) * 1000.0;
}

int helix360_cal_file::world_to_image(const PointBlocks &world, std::uint64_t camera, PointBlocks &image) const
{
    if (!has_camera(camera, "helix360_cal_file::world_to_image() invalid camera id: "))
        return 7;
    // Projection works on a copy, so the stored model stays as loaded.
    CameraParameters model = camera_models_[camera];
    const double scale = world_scale();
    const Eigen::Vector3d zero = Eigen::Vector3d::Zero();
    PointBlocks projected(world.size());
    for (std::size_t b = 0; b < world.size(); ++b) {
        for (std::size_t m = 0; m < point_block_size; ++m) {
            Eigen::MatrixXd &points = projected[b][m];
            // An empty block skips projection but still gets two columns, so the output keeps the
            // block layout of the input.
            if (world[b][m].rows() == 0) {
                points.resize(0, 2);
                continue;
            }
            Eigen::VectorXd X, Y;
            DerivativeColumns dX, dY;
            project_points(X, Y, dX, dY, world[b][m] * scale, model, zero, zero, false, {});
            points.resize(X.size(), 2);
            points.col(0) = X;
            points.col(1) = Y;
        }
    }
    // Appends to whatever image already holds, and only once every block is projected, so an
    // exception on the way leaves image unchanged.
    image.insert(image.end(), std::make_move_iterator(projected.begin()), std::make_move_iterator(projected.end()));
    return 0;
}

int helix360_cal_file::image_to_world(Eigen::MatrixXd &world, const Eigen::MatrixXd &image, std::uint64_t camera) const
{
    if (!has_camera(camera, "helix360_cal_file::image_to_world() invalid camera id: "))
        return 7;
    const CameraParameters &model = camera_models_[camera];
    const Eigen::Vector3d centre = camera_centre(model);
    // With distance 2500, a ray (0, 0, 1) from centre (30, 0, -1.5) ends at (30, 0, 2498.5). The
    // result is already scaled, whereas world_to_image multiplies its input by the same factor.
    Eigen::MatrixXd points = back_project_points(image, model) * world_scale();
    points.rowwise() += centre.transpose();
    // Assigned last, so world keeps its old contents if a step above throws.
    world = std::move(points);
    return 0;
}

} // namespace panocalib
