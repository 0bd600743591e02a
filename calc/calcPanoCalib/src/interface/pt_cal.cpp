/*
 * Reads a PTGui project line by line into image records and maps directions to pixels and back
 * through them. load splits a line into tokens and picks a reader by the first one, while a
 * ReadState living for one call carries sizes, viewpoint, defaults and the previous record between
 * lines. read_image_line collects a line's raw numbers, then complete_image derives crop, shear,
 * radial limit and rotation before the record joins images_. The projection methods build a
 * short-lived PtProjection on a stored record, so they need a load that has stored images.
 */
#include "interface/pt_cal.h"

#include "interface/pt_lens.h"
#include "interface/pt_projection.h"
#include "interface/text_numbers.h"

#include "finite_number.h"

#include <cmath>
#include <iostream>
#include <string>

namespace panocalib {

namespace {

constexpr std::size_t kMaxValueLength = 10240;
// Added to each yaw, pitch and roll written on a line, so a written 0 becomes 1e-10 degrees, about
// 1.7e-12 radians. An angle taken over from the previous record already contains it and gets no
// second one.
constexpr double kAngleOffsetDegrees = 1e-10;
constexpr std::size_t kViewpointNumbers = 5;

double degrees_to_radians(double degrees)
{
    return degrees * pt_pi / 180.0;
}

// Projects start as the default record: a fisheye over a full turn, everything else 0.
pt_image default_image()
{
    pt_image image;
    image.projection = 2.0;
    image.hfov = 2.0 * pt_pi;
    return image;
}

struct Crop {
    bool given = false;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
};

// The four comma-separated numbers of a C value; false unless there are exactly four.
bool read_crop(std::string_view value, Crop &crop)
{
    double numbers[4] = {};
    std::size_t count = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = value.find(',', at);
        const std::string_view piece = value.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        // Also keeps the write below inside numbers. "1,2,3,4," is refused here: its last comma
        // opens a fifth, empty piece.
        if (count == 4)
            return false;
        numbers[count++] = whole_number_or_nan(piece);
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    if (count != 4)
        return false;
    // The text order is left, right, top, bottom: "100,900,50,650" is a crop 800 wide and 600
    // high.
    crop = {true, numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

bool supported_projection(double projection)
{
    return projection == 0.0 || projection == 2.0 || projection == 3.0;
}

// g / h and t / w, with no shear where the value is 0 whatever the size.
double shear_ratio(double value, double size)
{
    // Without the test an unsheared image of size 0 would give 0 / 0, not-a-number, instead of no
    // shear.
    return value == 0.0 ? 0.0 : value / size;
}

} // namespace

// What load keeps from line to line.
struct pt_cal::ReadState {
    bool project_form = false; // an "i" line was read: "o" lines are ignored from now on
    bool dummy = false;        // the next "o" line gives the defaults
    pt_image defaults = default_image();
    pt_image previous = default_image(); // the last image line's record
    double file_width = -1.0, file_height = -1.0;
    std::array<double, kViewpointNumbers> viewpoint{};
};

namespace {

// Radial limit, crop, shear and rotation of a record whose tokens have been read.
// The numbers of a "#-viewpoint" line (0 for those it lacks); 5, viewpoint as it was, after a
// line naming the first that is no finite number.
int read_viewpoint(const std::vector<std::string_view> &tokens, std::array<double, kViewpointNumbers> &viewpoint)
{
    std::array<double, kViewpointNumbers> read{};
    for (std::size_t k = 0; k < kViewpointNumbers && k + 1 < tokens.size(); ++k) {
        if (!stitchcommon::read_finite_number(tokens[k + 1], read[k])) {
            std::cout << "Viewpoint value " << k << " is not a finite number: " << tokens[k + 1] << "\n";
            return 5;
        }
    }
    viewpoint = read;
    return 0;
}

// Runs once for a stored record, after its whole line is read, because the tokens may come in any
// order. It adds the crop offset to shift, so a second run on the same record would move the image
// twice. viewpoint is null for project-form images.
void complete_image(pt_image &image, const Crop &crop, const std::array<double, kViewpointNumbers> *viewpoint)
{
    // Makes the coefficients sum to 1, so radius 1 maps to itself: a = b = 0 and c = -0.1 give
    // 1.1.
    image.radial(3) = 1.0 - (image.radial(0) + image.radial(1) + image.radial(2));
    image.max_radius = radial_polynomial_limit(image.radial);
    if (crop.given) {
        // The crop centre's offset from the image centre: size 1000 x 800 with the crop
        // 100,900,50,650 changes the shift by (0, -50).
        image.shift(0) += (crop.left + crop.right - image.size(0)) / 2.0;
        image.shift(1) += (crop.top + crop.bottom - image.size(1)) / 2.0;
        image.crop_size = Eigen::Vector2d(crop.right - crop.left, crop.bottom - crop.top);
    } else {
        image.crop_size = image.size;
    }
    image.shear_matrix = make_shear_matrix(shear_ratio(image.shear(0), image.crop_size(1)),
                                           shear_ratio(image.shear(1), image.crop_size(0)));
    // Applied from right to left: yaw, then pitch, then roll.
    image.rotation = rotation_z(image.roll) * rotation_x(image.pitch) * rotation_y(image.yaw);
    // Negating these two columns flips y and z of the incoming direction, from a rig with y up and
    // the view along -z to a camera with y down and the view along +z. With zero angles (0, 0, -1)
    // becomes (0, 0, 1).
    image.rotation.col(1) = -image.rotation.col(1);
    image.rotation.col(2) = -image.rotation.col(2);
    if (viewpoint) {
        const std::array<double, kViewpointNumbers> &vp = *viewpoint;
        // The first three numbers go into viewpoint_matrix as they are, the last two are angles in
        // degrees. The product stands on the left, so it acts in the camera frame after the
        // image's own rotation.
        image.rotation = rotation_x(degrees_to_radians(vp[4])) * rotation_y(degrees_to_radians(vp[3])) *
                         viewpoint_matrix(vp[0], vp[1], vp[2]) * image.rotation;
    }
}

// The member of an image that an "i" line's reference copies, or nullptr for a letter that
// has none.
double *referenced_member(pt_image &image, char letter)
{
    // Source and target of a copy both go through this switch, so a letter cannot pair two
    // different members. g and t are copied as read; complete_image divides them by the copying
    // image's own crop size.
    switch (letter) {
    case 'a': return &image.radial(0);
    case 'b': return &image.radial(1);
    case 'c': return &image.radial(2);
    case 'd': return &image.shift(0);
    case 'e': return &image.shift(1);
    case 'g': return &image.shear(0);
    case 't': return &image.shear(1);
    case 'v': return &image.hfov;
    default: return nullptr;
    }
}

} // namespace

void pt_cal::read_panorama_line(const std::vector<std::string_view> &tokens)
{
    // The size starts again at 0 with each "p" line, while projection and field of view keep their
    // former values if the line lacks them.
    panorama_size_ = {0.0, 0.0};
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        const std::string_view value = tokens[k].substr(1, kMaxValueLength);
        switch (tokens[k][0]) {
        case 'w': panorama_size_[0] = whole_number_or_nan(value); break;
        case 'h': panorama_size_[1] = whole_number_or_nan(value); break;
        case 'f': panorama_projection_ = leading_int(value); break;
        case 'v': panorama_hfov_ = degrees_to_radians(whole_number_or_nan(value)); break;
        default: break;
        }
    }
}

int pt_cal::read_image_line(const std::vector<std::string_view> &tokens, bool project_form, ReadState &state)
{
    pt_image image;
    if (project_form) {
        // Only these five values carry over from the previous image line; size, lens coefficients,
        // shift and shear start at 0 in the fresh record.
        image.projection = state.previous.projection;
        image.hfov = state.previous.hfov;
        image.yaw = state.previous.yaw;
        image.pitch = state.previous.pitch;
        image.roll = state.previous.roll;
    } else {
        // Lens values come from the "#-dummyimage" record if one was read, but size and angles are
        // replaced at once and never come from it.
        image = state.defaults;
        image.size = Eigen::Vector2d(state.file_width, state.file_height);
        image.yaw = image.pitch = image.roll = 0.0;
    }

    Crop crop;
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        const char letter = tokens[k][0];
        const std::string_view value = tokens[k].substr(1, kMaxValueLength);
        // In the script form "=0" leaves the value from the defaults in place.
        if (!project_form && value == "=0")
            continue;
        if (project_form && !value.empty() && value[0] == '=') {
            if (double *member = referenced_member(image, letter)) {
                if (images_.empty())
                    return 7;
                *member = *referenced_member(images_.front(), letter);
                continue;
            }
        }
        // A value that is not one number text reads as not-a-number, which the checks refuse.
        const double number = whole_number_or_nan(value);
        switch (letter) {
        case 'w': image.size(0) = number; break;
        case 'h': image.size(1) = number; break;
        case 'f':
            // Not-a-number equals none of the three codes, so an unreadable value is refused here
            // too.
            if (!supported_projection(number)) {
                std::cout << "Image projection " << number << " not supported (only 0,2,3)\n";
                return 7;
            }
            image.projection = number;
            break;
        case 'v': image.hfov = degrees_to_radians(number); break;
        case 'y': image.yaw = degrees_to_radians(number + kAngleOffsetDegrees); break;
        case 'p': image.pitch = degrees_to_radians(number + kAngleOffsetDegrees); break;
        case 'r': image.roll = degrees_to_radians(number + kAngleOffsetDegrees); break;
        case 'a': image.radial(0) = number; break;
        case 'b': image.radial(1) = number; break;
        case 'c': image.radial(2) = number; break;
        case 'd': image.shift(0) = number; break;
        case 'e': image.shift(1) = number; break;
        case 'g': image.shear(0) = number; break;
        case 't': image.shear(1) = number; break;
        case 'C':
            if (!read_crop(value, crop)) {
                std::cout << "C parameter incorrectly defined - expect (2,2) got: " << tokens[k] << "\n";
                return 5;
            }
            break;
        default: break;
        }
    }

    state.previous = image;
    if (!project_form && state.dummy) {
        // The defaults keep the raw record. Taken after complete_image, its shift would already
        // hold a crop offset, which would then be passed on to the images built from it.
        state.defaults = image;
        state.dummy = false;
        return 0;
    }
    complete_image(image, crop, project_form ? nullptr : &state.viewpoint);
    images_.push_back(image);
    return 0;
}

int pt_cal::load(const char *path)
{
    std::vector<std::string> lines;
    if (path == nullptr || !read_text_lines(path, lines)) {
        std::cout << "Couldn't open: " << (path ? path : "") << "\n";
        return 3;
    }
    // Fresh for each call, whereas images_ and the panorama values survive from one load to the
    // next.
    ReadState state;
    for (const std::string &line : lines) {
        const std::vector<std::string_view> tokens = split_tokens(line);
        if (tokens.empty())
            continue;
        const std::string_view kind = tokens[0];
        int result = 0;
        if (kind == "p") {
            read_panorama_line(tokens);
        } else if (kind == "o") {
            if (!state.project_form)
                result = read_image_line(tokens, false, state);
        } else if (kind == "i") {
            result = read_image_line(tokens, true, state);
            state.project_form = true;
        } else if (kind == "#-dummyimage") {
            state.dummy = true;
        } else if (kind == "#-viewpoint") {
            // A viewpoint stays in force for the following "o" lines until another such line
            // replaces it.
            result = read_viewpoint(tokens, state.viewpoint);
        } else if (kind == "#-imgfile") {
            state.file_width = tokens.size() > 1 ? whole_number_or_nan(tokens[1]) : 0;
            state.file_height = tokens.size() > 2 ? whole_number_or_nan(tokens[2]) : 0;
        }
        if (result != 0)
            return result;
    }
    return 0;
}

std::uint64_t pt_cal::cam_count() const
{
    return images_.size();
}

int pt_cal::cam_width(std::uint64_t camera) const
{
    if (!has_camera(camera, "pt_cal::cam_width() invalid camera id: "))
        return -1;
    return truncate_to_int(images_[camera].size(0));
}

int pt_cal::cam_height(std::uint64_t camera) const
{
    if (!has_camera(camera, "pt_cal::cam_height() invalid camera id: "))
        return -1;
    return truncate_to_int(images_[camera].size(1));
}

int pt_cal::cam_lens(std::uint64_t camera) const
{
    if (has_camera(camera, "pt_cal::cam_lens() invalid camera id: "))
        std::cout << "pt_cal::cam_lens() function not implemented: \n";
    return -1;
}

int pt_cal::cam_hfov(std::uint64_t camera) const
{
    if (has_camera(camera, "pt_cal::cam_hfov() invalid camera id: "))
        std::cout << "pt_cal::cam_hfov() function not implemented: \n";
    return -1;
}

double pt_cal::panorama_scale() const
{
    // The scale cancels out of the projection; a project without a usable panorama line
    // projects at one pixel per radian.
    const double scale = panorama_size_[0] / panorama_hfov_;
    // A width of 7200 over 360 degrees gives about 1145.9. A field of view of 0 makes the quotient
    // infinite or not-a-number and ends in the fallback.
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

bool pt_cal::has_projection_camera(std::uint64_t camera) const
{
    if (camera < cam_count())
        return true;
    std::cout << "Number cameras must be in range 0.." << cam_count() << ", got: " << camera << "\n";
    return false;
}

int pt_cal::world_to_image(const PointBlocks &world, std::uint64_t camera, PointBlocks &image) const
{
    if (!has_projection_camera(camera))
        return 7;
    // Holds a reference to the record, so it must not outlive a change to images_.
    const PtProjection projection(images_[camera], panorama_scale());
    PointBlocks projected(world.size());
    for (std::size_t b = 0; b < world.size(); ++b)
        for (std::size_t m = 0; m < point_block_size; ++m)
            projected[b][m] = projection.world_to_image(world[b][m]);
    // Appended only when all blocks are projected, so an exception from the projection leaves
    // image as it was.
    image.insert(image.end(), std::make_move_iterator(projected.begin()), std::make_move_iterator(projected.end()));
    return 0;
}

int pt_cal::image_to_world(Eigen::MatrixXd &world, const Eigen::MatrixXd &image, std::uint64_t camera) const
{
    if (!has_projection_camera(camera))
        return 7;
    // Replaces world, unlike world_to_image, which appends to its output.
    world = PtProjection(images_[camera], panorama_scale()).image_to_world(image);
    return 0;
}

} // namespace panocalib
