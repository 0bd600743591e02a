/*
 * Turns key:value text into two lists matched by index, camera records and camera models, and
 * projects directions through the model of a given index. parse reads on after a bad value,
 * keeping the first fault text and one bit per unreadable parameter; projection_parameter_fault
 * judges these afterwards, so a 0 from parse does not mean that the values are usable. For
 * projection, projection_pose picks the model and applies the adjustment, then project_set scales
 * the directions and hands them to project_world_points.
 */
#include "key_value_cal.h"

#include "text_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

namespace stitchcommon {

namespace {

constexpr double kPi = 3.141592653589793;

// Compares key with each parameter's text in turn, case included. On false, name is left as it
// was, so a caller must test the result before using it.
bool parameter_of(const std::string &key, parameter_name &name)
{
    for (int id = 0; id < kParameterCount; ++id)
        if (key == parameter_text(parameter_name(id))) {
            name = parameter_name(id);
            return true;
        }
    return false;
}

// A value as a message shows it (six significant digits).
std::string shown(double value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a '.' whatever the process's global locale is.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// Where a line stands: its number (from 1) and the camera its record describes.
struct line_place {
    std::size_t line = 0;
    std::size_t camera = 0;
};

// The text of a value that is not a number, with its line, camera and key.
std::string number_fault(const line_place &place, const std::string &key, const std::string &text)
{
    return "line " + std::to_string(place.line) + ": camera " + std::to_string(place.camera) + " " + key + " '" +
           text + "' is not a number";
}

// Reads a camera line's value into target; a text that is not a number keeps the line's first
// fault.
template <typename T>
void read_camera_value(const std::string &key, const std::string &text, const line_place &place, T &target,
                       std::string &fault)
{
    if (!read_value(text, target) && fault.empty())
        fault = number_fault(place, key, text);
}

// What one line named: a model parameter, a camera value (Width, Height, Hfov, Lens).
struct line_kind {
    bool model = false;
    bool camera = false;
};

// One line's tokens into the current camera record or a new parameter map.
// unreadable gets bit p for a parameter p whose value text holds no number in range.
line_kind parse_line(const std::string &line, const line_place &model_place, const line_place &camera_place,
                     CameraInfo &camera, camera_parameters &model, std::uint32_t &unreadable, std::string &fault,
                     int &result)
{
    line_kind kind;
    for_each_token(line, [&](const std::string &token) {
        const std::string::size_type colon = token.find(':');
        const std::string key = token.substr(0, colon);
        // A token without a colon serves as both key and text: a bare "Width" matches the key
        // Width and "Width" is also what gets read as its number.
        const std::string text = colon == std::string::npos ? token : token.substr(colon + 1);
        parameter_name name;
        if (parameter_of(key, name)) {
            const std::uint32_t bit = std::uint32_t(1) << name;
            // model[name] creates the entry even when the text cannot be read, so presence in the
            // map does not prove a value; the bit tells the two apart. When a key is repeated on
            // the line, the bit describes its last text, while fault keeps the first failure.
            const bool read = read_value(text, model[name]);
            unreadable = read ? unreadable & ~bit : unreadable | bit;
            if (!read && fault.empty())
                fault = number_fault(model_place, key, text);
            kind.model = true;
            return true;
        }
        // Or-ing in the old flag keeps it set once a camera key was seen, so an unlisted key after
        // "Width:1920" does not clear it.
        kind.camera = key == "Width" || key == "Height" || key == "Hfov" || key == "Lens" || kind.camera;
        if (key == "Width") {
            read_camera_value(key, text, camera_place, camera.width, fault);
        } else if (key == "Height") {
            read_camera_value(key, text, camera_place, camera.height, fault);
        } else if (key == "Hfov") {
            read_camera_value(key, text, camera_place, camera.hfov, fault);
        } else if (key == "Lens") {
            read_camera_value(key, text, camera_place, camera.lens, fault);
            // The cast turns a negative Lens into a large number, so one comparison catches -1 as
            // well as 3. The value stays in the record and reading goes on; only the status tells
            // the caller.
            if (static_cast<std::uint32_t>(camera.lens) > 2) {
                std::cout << "Lens expects 0, 1 or 2, got: '" << camera.lens << "', in value: " << text << std::endl;
                result = 5;
            }
        } else {
            return false; // an unlisted key ends the line
        }
        return true;
    });
    return kind;
}

// The bounds of the values a camera model can hold: angles of a few turns, radial terms and a
// linearity far beyond any lens, centres and image vectors far beyond any rig and sensor.
struct parameter_bound {
    parameter_name first;
    parameter_name last;
    double limit;
    const char *what;
};

constexpr double kTwoPi = 2.0 * kPi;
// Each row covers the enumerators from first to last inclusive, so the table relies on the order
// of parameter_name. A parameter added between C_0 and L outside these ranges would go unbounded.
// The angle limit is four turns, 8 * pi or about 25.13 radians.
constexpr parameter_bound kParameterBounds[] = {
    {C_0, C_2, 1e9, "a centre coordinate"},       {A_th, A_ph, 4.0 * kTwoPi, "an angle"},
    {H_0, V_2, 1e9, "an image vector component"}, {O_th, O_ph, 4.0 * kTwoPi, "an angle"},
    {rho_0, rho_2, 1e3, "a radial term"},         {L, L, 1e3, "the linearity"},
};

} // namespace

int helix360_cal_file_for_mesh::parse(const char *data, std::int32_t length)
{
    // The results of an earlier parse go first, so null data or a length of 0 or less leaves a
    // calibration without cameras and still returns 0.
    models_.clear();
    unreadable_.clear();
    cameras_.clear();
    named_cameras_.clear();
    text_fault_.clear();
    if (!data || length <= 0)
        return 0;
    const std::string text(data, static_cast<std::size_t>(length));
    int result = 0;
    // Declared outside the loop on purpose of carrying over: a line that gives only Width keeps
    // the Height, Hfov and Lens of the lines before it, and a line with no camera key stores a
    // copy of the previous values.
    CameraInfo camera;
    std::size_t line_number = 0;
    for_each_line(text, [&](const std::string &line) {
        camera_parameters model;
        std::uint32_t unreadable = 0;
        ++line_number;
        // The list sizes before the push are the indices that this line's record would get, so a
        // fault on the first model line names camera 0. Both are needed because the line's kind is
        // not known until it is parsed.
        const line_place model_place{line_number, models_.size()}, camera_place{line_number, cameras_.size()};
        const line_kind kind = parse_line(line, model_place, camera_place, camera, model, unreadable, text_fault_, result);
        // One model parameter is enough to make this a model line. Camera values on the same line
        // then add no record, but they stay in camera and pass into the next one.
        if (kind.model) {
            models_.push_back(std::move(model));
            unreadable_.push_back(unreadable);
        } else {
            cameras_.push_back(camera);
            named_cameras_.push_back(kind.camera);
        }
        return true;
    });
    // A text from zero_byte_fault takes precedence over whatever fault the lines left.
    if (const std::string zero = zero_byte_fault(text); !zero.empty())
        text_fault_ = zero;
    return result;
}

// Checks from the general to the particular: unreadable text, then the pairing of lines, then
// Hfov, then each parameter. The pairing must hold before the later messages can name a camera by
// its index, since that index has to mean the same camera in both lists.
std::string helix360_cal_file_for_mesh::projection_parameter_fault() const
{
    if (!text_fault_.empty())
        return text_fault_;
    if (const std::string fault = camera_line_fault(); !fault.empty())
        return fault;
    for (std::size_t id = 0; id < cameras_.size() && id < models_.size(); ++id)
        if (!(cameras_[id].hfov >= 0.0f && cameras_[id].hfov <= 360.0f)) // NaN included
            return "camera " + std::to_string(id) + " Hfov must be in [0, 360] degrees, got: " +
                   shown(cameras_[id].hfov);
    for (std::size_t id = 0; id < models_.size(); ++id)
        for (int p = C_0; p <= L; ++p) {
            const auto found = models_[id].find(parameter_name(p));
            const std::string camera = "camera " + std::to_string(id);
            if (found == models_[id].end())
                return camera + " has no parameter " + parameter_text(parameter_name(p));
            // An unreadable parameter still has a map entry, so its bit must be tested besides the
            // stored value.
            const bool unreadable = id < unreadable_.size() && (unreadable_[id] & (std::uint32_t(1) << p)) != 0;
            if (unreadable || !std::isfinite(found->second))
                return camera + " parameter " + parameter_text(parameter_name(p)) + " is not a finite number";
            // The bound itself is accepted: an L of 1000 passes, while 1000.5 is reported as
            // beyond 1000.
            for (const parameter_bound &bound : kParameterBounds)
                if (p >= bound.first && p <= bound.last && !(std::fabs(found->second) <= bound.limit))
                    return camera + " parameter " + parameter_text(parameter_name(p)) + " is " +
                           shown(found->second) + ", beyond " + bound.what + " (" + shown(bound.limit) + " at most)";
        }
    return std::string();
}

std::string helix360_cal_file_for_mesh::camera_line_fault() const
{
    const std::size_t named = std::size_t(std::count(named_cameras_.begin(), named_cameras_.end(), true));
    // Equal counts also guarantee that named_cameras_ has an entry for each model, which keeps the
    // index in the loop below within range.
    if (named != models_.size())
        return "the calibration has " + std::to_string(named) + " camera lines and " + std::to_string(models_.size()) +
               " camera-model lines";
    // Equal counts do not prove the order. Camera line, blank line, camera line and two model
    // lines give the flags true, false, true: two named records for two models, yet camera 1 would
    // take its size from the copy. A copy after the last camera line does no harm.
    for (std::size_t id = 0; id < models_.size(); ++id)
        if (!named_cameras_[id])
            return "camera " + std::to_string(id) +
                   " has no camera line: its record is the copy of a line without Width, Height, Lens or Hfov";
    return std::string();
}

// An id needs both a model and a record, so surplus camera records count as unknown. The pointer
// refers into cameras_ and must not be kept across another parse.
const CameraInfo *helix360_cal_file_for_mesh::camera_record(std::uint64_t id) const
{
    if (id < camera_count() && id < cameras_.size())
        return &cameras_[id];
    std::cout << "invalid camera id: " << id << std::endl;
    return nullptr;
}

std::int32_t helix360_cal_file_for_mesh::cam_width(std::uint64_t id) const
{
    const CameraInfo *camera = camera_record(id);
    return camera ? camera->width : -1;
}

std::int32_t helix360_cal_file_for_mesh::cam_height(std::uint64_t id) const
{
    const CameraInfo *camera = camera_record(id);
    return camera ? camera->height : -1;
}

bool helix360_cal_file_for_mesh::projection_pose(std::uint64_t id, bool adjust, const std::vector<double> &adjustment,
                                                 camera_pose &pose) const
{
    if (id >= models_.size()) {
        std::cout << "invalid camera id: " << id << std::endl;
        return false;
    }
    if (!adjust) {
        pose.parameters = models_[id];
        return true;
    }
    if (adjustment.size() < kAdjustmentValues) {
        std::cout << "adjustment expects " << kAdjustmentValues << " values, got: " << adjustment.size() << std::endl;
        return false;
    }
    // The order matters: yaw takes its axis from the pitched model and roll from the yawed one, so
    // swapping the steps gives another pose. The degrees become radians here; the offsets stay in
    // pixels and are added after the projection.
    const camera_parameters pitched = pitch_camera_model(adjustment[0] * kPi / 180.0, models_[id]);
    const camera_parameters yawed = yaw_camera_model(adjustment[1] * kPi / 180.0, pitched);
    pose.parameters = roll_camera_model(adjustment[2] * kPi / 180.0, yawed);
    pose.offset_x = adjustment[3];
    pose.offset_y = adjustment[4];
    return true;
}

image_point_set helix360_cal_file_for_mesh::project_set(const point_set &set, const camera_pose &pose) const
{
    // The camera centre C_0 to C_2 is subtracted from these points, so both must be in the same
    // unit. With a stitch distance of 5, the direction (0, 0, 1) becomes (0, 0, 5000).
    const point_set world = (set * static_cast<double>(stitch_distance_)) * 1000.0;
    Eigen::VectorXd x;
    Eigen::VectorXd y;
    project_world_points(world, pose, x, y);
    image_point_set image(set.rows(), 2);
    image.col(0) = x;
    image.col(1) = y;
    return image;
}

int helix360_cal_file_for_mesh::project_point_sets(const std::vector<point_set> &sets, std::uint64_t id, bool adjust,
                                                   const std::vector<double> &adjustment,
                                                   std::vector<image_point_set> &out) const
{
    camera_pose pose;
    // The pose is settled before anything is appended, so a failure leaves out as it was. One pose
    // then serves all the sets.
    if (!projection_pose(id, adjust, adjustment, pose))
        return -1;
    for (const point_set &set : sets)
        out.push_back(project_set(set, pose));
    return 0;
}

int helix360_cal_file_for_mesh::project_point_blocks(const std::vector<point_block> &blocks, std::uint64_t id,
                                                     bool adjust, const std::vector<double> &adjustment,
                                                     std::vector<image_block> &out) const
{
    camera_pose pose;
    if (!projection_pose(id, adjust, adjustment, pose))
        return -1;
    for (const point_block &block : blocks) {
        // The new block is built in place and filled through out.back(), which avoids copying its
        // 256 matrices. A set without rows gives an image set without rows, so positions within
        // the block still match.
        out.emplace_back();
        for (std::size_t k = 0; k < kBlockSets; ++k)
            out.back()[k] = project_set(block[k], pose);
    }
    return 0;
}

bool print_camera_model(const camera_parameters &model)
{
    // kParameterCount fills the unused places of a row and ends its printing.
    static const parameter_name kLines[][3] = {{C_0, C_1, C_2},       {A_th, A_ph, kParameterCount},
                                               {H_0, H_1, H_2},       {V_0, V_1, V_2},
                                               {O_th, O_ph, kParameterCount}, {rho_0, rho_1, rho_2},
                                               {L, kParameterCount, kParameterCount}};
    // Testing every parameter first means that model.at below cannot throw.
    for (int name = 0; name <= L; ++name)
        if (!model.count(parameter_name(name)))
            return false;
    std::ostringstream text;
    for (int line = 0; line < 7; ++line) {
        text << (line == 0 ? "{" : " ");
        for (int k = 0; k < 3 && kLines[line][k] != kParameterCount; ++k)
            text << (k ? ", '" : "'") << parameter_text(kLines[line][k]) << "': " << model.at(kLines[line][k]);
        text << (line == 6 ? "}\n" : "\n");
    }
    std::cout << text.str() << std::flush;
    return true;
}

} // namespace stitchcommon
