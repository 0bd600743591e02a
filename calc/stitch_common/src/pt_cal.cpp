/*
 * Reads a panorama project text into cameras and projects directions into their pixels. parse
 * feeds the lines to a project_parser, which carries state from line to line (defaults, viewpoint,
 * file size) and derives a camera's remaining values in finish before appending it. The projection
 * calls then build one setup per call from a camera, the panorama width and an optional
 * adjustment, and run the point sets through it. A text that is not a number does not fail parse;
 * projection_parameter_fault reports it, so it belongs between parsing and projecting.
 */
#include "pt_cal.h"

#include "text_values.h"

#include <unsupported/Eigen/Polynomials>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <iostream>
#include <string>

namespace stitchcommon {

namespace {

constexpr double kPi = 3.141592653589793;

struct viewpoint {
    // The first three go to viewpoint_matrix; the fourth and fifth are degrees about y and x. All
    // zeros leave a camera as it is.
    double vp[5] = {0, 0, 0, 0, 0};
};

// Real roots (imaginary part below 1e-12) of the polynomial with ascending coefficients; the
// last coefficient is non-zero.
std::vector<double> real_roots(const Eigen::VectorXd &coefficients)
{
    std::vector<double> roots;
    if (coefficients.size() == 2) {
        roots.push_back(-coefficients[0] / coefficients[1]);
        return roots;
    }
    Eigen::PolynomialSolver<double, Eigen::Dynamic> solver;
    solver.compute(coefficients);
    for (Eigen::Index k = 0; k < solver.roots().size(); ++k)
        if (std::fabs(solver.roots()[k].imag()) < 1e-12)
            roots.push_back(solver.roots()[k].real());
    return roots;
}

bool present(double coefficient, bool inclusive)
{
    return inclusive ? std::fabs(coefficient) >= 1e-9 : std::fabs(coefficient) > 1e-9;
}

double nonzero_or_one(double value)
{
    return std::fabs(value) < 1e-9 ? 1.0 : value;
}

// Truncated toward zero; sizes beyond the int32 range take its nearest limit.
std::int32_t size_of(double value)
{
    // NaN fails this comparison too and comes out as 0, so the cast below sees only values that
    // int32 can hold.
    if (!(value > -2147483648.0))
        return value < 0 ? INT32_MIN : 0;
    return value < 2147483647.0 ? static_cast<std::int32_t>(value) : INT32_MAX;
}

// The state of one parse: defaults of "o" lines, viewpoint, image-file size and flags.
class project_parser
{
public:
    explicit project_parser(std::vector<pt_camera> &cameras) : cameras_(cameras) { defaults_ = initial_defaults(); }

    int line(const std::string &text, std::vector<double> &pano_size, std::int32_t &pano_projection,
             double &pano_hfov);

    // The first value text of the project that is not a number, with its line; empty when none.
    const std::string &fault() const { return fault_; }

private:
    // The number of a value text, 0 for one that is not a number (kept as the fault when first).
    double number_of(const std::string &text, const std::string &what);
    template <typename T>
    void read_into(const std::string &text, const std::string &what, T &target);
    std::string camera_value(char letter) const;
    static pt_camera initial_defaults();
    int o_line(const std::vector<std::string> &tokens);
    int i_line(const std::vector<std::string> &tokens);
    int parameter(const std::string &token, pt_camera &camera, bool i_line);
    int read_crop(const std::string &token);
    void finish(pt_camera &camera, bool o_line) const;

    // Borrowed from the pt_cal that parses; finished cameras are appended, so its size is the
    // index of the camera being read.
    std::vector<pt_camera> &cameras_;
    pt_camera defaults_;
    viewpoint viewpoint_;
    // From the last #-imgfile line, -1 while unknown; it stays in force for the o lines that
    // follow.
    int file_width_ = -1;
    int file_height_ = -1;
    // Set by an i line; from then on o lines are ignored for the rest of the parse.
    bool skip_o_ = false;
    bool dummy_ = false;
    bool cropped_ = false;
    double crop_[4] = {0, 0, 0, 0};
    std::size_t line_number_ = 0;
    std::string fault_;
};

template <typename T>
void project_parser::read_into(const std::string &text, const std::string &what, T &target)
{
    if (!read_value(text, target) && fault_.empty())
        fault_ = "line " + std::to_string(line_number_) + ": " + what + " '" + text + "' is not a number";
}

double project_parser::number_of(const std::string &text, const std::string &what)
{
    double value = 0.0;
    read_into(text, what, value);
    return value;
}

std::string project_parser::camera_value(char letter) const
{
    return "camera " + std::to_string(cameras_.size()) + " parameter " + std::string(1, letter);
}

pt_camera project_parser::initial_defaults()
{
    pt_camera camera;
    camera.image_size = {2000, 1000};
    camera.lens_projection = 2;
    camera.hfov = 2 * kPi;
    return camera;
}

int project_parser::line(const std::string &text, std::vector<double> &pano_size, std::int32_t &pano_projection,
                         double &pano_hfov)
{
    ++line_number_;
    std::vector<std::string> tokens;
    for_each_token(text, [&](const std::string &token) {
        tokens.push_back(token);
        return true;
    });
    if (tokens.empty())
        return 0;
    const std::string &kind = tokens[0];
    if (kind == "p") {
        // Both sizes start at 0 on a p line: one without w leaves a width of 0, which
        // projection_for turns down.
        pano_size.assign(2, 0.0);
        for (std::size_t k = 1; k < tokens.size(); ++k) {
            const std::string value = tokens[k].substr(1);
            switch (tokens[k][0]) {
            case 'w': read_into(value, "panorama parameter w", pano_size[0]); break;
            case 'h': read_into(value, "panorama parameter h", pano_size[1]); break;
            case 'f': read_into(value, "panorama parameter f", pano_projection); break;
            case 'v': pano_hfov = number_of(value, "panorama parameter v") * kPi / 180.0; break;
            default: break;
            }
        }
    } else if (kind == "o" && !skip_o_) {
        return o_line(tokens);
    } else if (kind == "#-dummyimage") {
        dummy_ = true;
    } else if (kind == "#-viewpoint") {
        for (int k = 0; k < 5; ++k)
            viewpoint_.vp[k] = k + 1 < int(tokens.size()) ? number_of(tokens[k + 1], "#-viewpoint value") : 0.0;
    } else if (kind == "#-imgfile") {
        file_width_ = -1;
        file_height_ = -1;
        if (tokens.size() > 1)
            read_into(tokens[1], "#-imgfile width", file_width_);
        if (tokens.size() > 2)
            read_into(tokens[2], "#-imgfile height", file_height_);
    } else if (kind == "i") {
        return i_line(tokens);
    }
    return 0;
}

int project_parser::o_line(const std::vector<std::string> &tokens)
{
    pt_camera camera = defaults_;
    camera.image_size = {double(file_width_), double(file_height_)};
    cropped_ = false;
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        // A token like v=0 keeps the value the camera started with, so the lens values of a dummy
        // line carry over.
        if (tokens[k].compare(1, std::string::npos, "=0") == 0)
            continue;
        if (const int result = parameter(tokens[k], camera, false))
            return result;
    }
    if (dummy_) {
        // Stored as read, without finish; a crop's shift would otherwise be added to lens_shift
        // and carried into later cameras.
        defaults_ = camera;
    } else {
        finish(camera, true);
        cameras_.push_back(camera);
    }
    skip_o_ = false;
    dummy_ = false;
    return 0;
}

int project_parser::i_line(const std::vector<std::string> &tokens)
{
    pt_camera camera;
    camera.lens_projection = 0;
    cropped_ = false;
    for (std::size_t k = 1; k < tokens.size(); ++k)
        if (const int result = parameter(tokens[k], camera, true))
            return result;
    finish(camera, false);
    cameras_.push_back(camera);
    skip_o_ = true;
    return 0;
}

int project_parser::parameter(const std::string &token, pt_camera &camera, bool i_line)
{
    const char letter = token[0];
    const std::string value = token.substr(1);
    // On an i line v=0 copies the first camera's angle, already in radians, so no conversion
    // follows. Without an earlier camera the line fails with 7.
    if (i_line && !value.empty() && value[0] == '=' && std::string("vabcdegt").find(letter) != std::string::npos) {
        if (cameras_.empty())
            return 7;
        const pt_camera &first = cameras_.front();
        switch (letter) {
        case 'v': camera.hfov = first.hfov; break;
        case 'a': camera.radial[0] = first.radial[0]; break;
        case 'b': camera.radial[1] = first.radial[1]; break;
        case 'c': camera.radial[2] = first.radial[2]; break;
        case 'd': camera.lens_shift[0] = first.lens_shift[0]; break;
        case 'e': camera.lens_shift[1] = first.lens_shift[1]; break;
        case 'g': camera.shear[0] = first.shear[0]; break;
        default: camera.shear[1] = first.shear[1]; break;
        }
        return 0;
    }
    if (letter == 'C')
        return read_crop(token);
    if (std::string("whfvyprabcdegt").find(letter) == std::string::npos)
        return 0;
    if (value.empty()) { // a key without its number is no value: kept as the fault, nothing taken
        number_of(value, camera_value(letter));
        return 0;
    }
    const double number = number_of(value, camera_value(letter));
    switch (letter) {
    case 'w': camera.image_size[0] = number; break;
    case 'h': camera.image_size[1] = number; break;
    case 'f':
        if (std::fabs(number) >= 1e-9 && std::fabs(number - 2) >= 1e-9 && std::fabs(number - 3) >= 1e-9) {
            std::cout << "Image projection " << number << " not supported (only 0,2,3)" << std::endl;
            return 7;
        }
        camera.lens_projection = number;
        break;
    case 'v': camera.hfov = number * kPi / 180.0; break;
    case 'y': camera.yaw = (number + 1e-10) * kPi / 180.0; break;
    case 'p': camera.pitch = (number + 1e-10) * kPi / 180.0; break;
    case 'r': camera.roll = (number + 1e-10) * kPi / 180.0; break;
    case 'a': camera.radial[0] = number; break;
    case 'b': camera.radial[1] = number; break;
    case 'c': camera.radial[2] = number; break;
    case 'd': camera.lens_shift[0] = number; break;
    case 'e': camera.lens_shift[1] = number; break;
    case 'g': camera.shear[0] = number; break;
    default: camera.shear[1] = number; break;
    }
    return 0;
}

// Splits C500,3300,0,2000 at its commas into left, right, top and bottom. They take effect in
// finish, once the whole line and its w and h are read.
int project_parser::read_crop(const std::string &token)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 1;
    while (true) {
        const std::string::size_type comma = token.find(',', start);
        pieces.push_back(token.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (pieces.size() != 4) {
        std::cout << "C parameter incorrectly defined - expect (2,2) got: " << token << std::endl;
        return 5;
    }
    for (int k = 0; k < 4; ++k)
        crop_[k] = number_of(pieces[k], camera_value('C'));
    cropped_ = true;
    return 0;
}

void project_parser::finish(pt_camera &camera, bool o_line) const
{
    Eigen::Vector4d &radial = camera.radial;
    // The four coefficients add up to 1, so a point at normalised radius 1 stays in place: a =
    // 0.1, b = -0.2, c = 0 give 1.1 here. The limit below depends on this value and must come
    // after it.
    radial[3] = 1.0 - radial[0] - radial[1] - radial[2];
    camera.radial_limit = radial_limit_of(radial, !o_line);
    camera.ref_size = camera.image_size;
    if (cropped_) {
        // Moves the lens centre to the middle of the crop: width 4000 with a crop from 500 to 3300
        // shifts x by (3800 - 4000) / 2 = -100, and the reference width becomes 2800.
        camera.lens_shift[0] += (crop_[0] + crop_[1] - camera.image_size[0]) / 2.0;
        camera.lens_shift[1] += (crop_[2] + crop_[3] - camera.image_size[1]) / 2.0;
        camera.ref_size = {crop_[1] - crop_[0], crop_[3] - crop_[2]};
    }
    // A zero reference size leaves no shear rather than 0 / 0.
    const double g = camera.ref_size[1] == 0.0 ? 0.0 : camera.shear[0] / camera.ref_size[1];
    const double t = camera.ref_size[0] == 0.0 ? 0.0 : camera.shear[1] / camera.ref_size[0];
    // With g = 100 and a reference height of 1000, x moves by 0.1 for each unit of y.
    camera.shear_matrix = make_shear_matrix(g, t);
    // On column vectors this turns by yaw, then pitch, then roll; negating columns 1 and 2 flips
    // the incoming y and z before any of them.
    camera.cam_rotation = rot_z(camera.roll) * rot_x(camera.pitch) * rot_y(camera.yaw);
    camera.cam_rotation.col(1) *= -1.0;
    camera.cam_rotation.col(2) *= -1.0;
    if (o_line) {
        const double *vp = viewpoint_.vp;
        // The viewpoint acts after the camera's own turn. It can shift and scale, so cam_rotation
        // need not be a pure rotation, nor its transpose the inverse.
        camera.cam_rotation = rot_x(vp[4] * kPi / 180.0) * rot_y(vp[3] * kPi / 180.0) *
                              viewpoint_matrix(vp[0], vp[1], vp[2]) * camera.cam_rotation;
    }
}

} // namespace

Eigen::Matrix3d rot_x(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Eigen::Matrix3d m;
    m << 1, 0, 0, 0, c, s, 0, -s, c;
    return m;
}

Eigen::Matrix3d rot_y(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Eigen::Matrix3d m;
    m << c, 0, -s, 0, 1, 0, s, 0, c;
    return m;
}

Eigen::Matrix3d rot_z(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Eigen::Matrix3d m;
    m << c, s, 0, -s, c, 0, 0, 0, 1;
    return m;
}

// Takes (x, y, z) to (s (x - a z), s (y + b z), z) with s = exp(-c). With a = 0.5 and b = c = 0,
// (0, 0, 1) becomes (-0.5, 0, 1).
Eigen::Matrix3d viewpoint_matrix(double a, double b, double c)
{
    const double s = std::exp(-c);
    Eigen::Matrix3d m;
    m << s, 0, -a * s, 0, s, b * s, 0, 0, 1;
    return m;
}

Eigen::Matrix2d make_shear_matrix(double p, double q)
{
    Eigen::Matrix2d m;
    m << 1, p, q, 1;
    return m;
}

double radial_limit_of(const Eigen::Vector4d &radial, bool inclusive)
{
    const double a = radial[0], b = radial[1], c = radial[2], d = radial[3];
    const int degree = present(a, inclusive) ? 3 : present(b, inclusive) ? 2 : present(c, inclusive) ? 1 : 0;
    double limit = 1000.0;
    if (degree < 1)
        return limit;
    const Eigen::Vector4d derivative(d, 2 * c, 3 * b, 4 * a);
    for (double root : real_roots(derivative.head(degree + 1)))
        if (root > 0.0 && root < limit)
            limit = root;
    return limit;
}

// Near zero the limit 1 replaces a division by almost nothing. The tangent is taken in single
// precision; using double would change projected positions slightly.
double tan_ratio(double x)
{
    return x > 1e-5 ? static_cast<double>(std::tan(static_cast<float>(x))) / x : 1.0;
}

double atan_ratio(double x)
{
    return x > 1e-5 ? std::atan(x) / x : 1.0;
}

// Maps a direction to radius scale * theta, theta being its angle from the z axis. The length of
// the direction cancels out: (1, 0, 0) and (2, 0, 0) at scale 100 both land at x = 157.08.
image_point_set equidistant_project(const point_set &directions, double scale)
{
    image_point_set points(directions.rows(), 2);
    for (Eigen::Index i = 0; i < directions.rows(); ++i) {
        const double x = directions(i, 0), y = directions(i, 1), z = directions(i, 2);
        const double rho = std::sqrt(x * x + y * y);
        const double theta = std::atan2(rho, z);
        // On the axis the ratio theta / rho tends to 1 / z: the point lands at the centre.
        const double factor = rho == 0.0 ? 0.0 : theta * scale / rho;
        points(i, 0) = x * factor;
        points(i, 1) = y * factor;
    }
    return points;
}

// Reads the radius over scale as the angle from z. Within 1e-5 of the centre x and y become 0,
// which avoids dividing by a zero radius.
point_set equidistant_unproject(const image_point_set &points, double scale)
{
    const double p = nonzero_or_one(scale);
    point_set directions(points.rows(), 3);
    for (Eigen::Index i = 0; i < points.rows(); ++i) {
        const double u = points(i, 0), v = points(i, 1);
        const double rho = std::sqrt(u * u + v * v);
        const double theta = rho / p;
        const double s = rho <= 1e-5 ? 0.0 : std::sin(theta) / rho;
        directions.row(i) << u * s, v * s, std::cos(theta);
    }
    return directions;
}

void equidistant_to_rectilinear(image_point_set &points, double scale)
{
    const double p = nonzero_or_one(scale);
    for (Eigen::Index i = 0; i < points.rows(); ++i) {
        const double theta = std::min(points.row(i).norm() / p, kPi / 2.0);
        points.row(i) *= tan_ratio(theta);
    }
}

void rectilinear_to_equidistant(image_point_set &points, double scale)
{
    const double p = nonzero_or_one(scale);
    for (Eigen::Index i = 0; i < points.rows(); ++i)
        points.row(i) *= atan_ratio(points.row(i).norm() / p);
}

// The polynomial takes the distance from the centre in units of radius. With a = b = 0, c = -0.1,
// d = 1.1 and radius 1000, a point at 2000 has r = 2, factor 0.9 and moves to 1800.
void apply_radial(image_point_set &points, const Eigen::Vector4d &radial, double radius, double radial_limit)
{
    const double r0 = nonzero_or_one(radius);
    for (Eigen::Index i = 0; i < points.rows(); ++i) {
        const double r = points.row(i).norm() / r0;
        // Past the limit the polynomial could fold outer points back into the picture, so the
        // factor 1000 throws them far out. A NaN radius fails the comparison and takes the same
        // branch.
        const double factor =
            r < radial_limit ? ((radial[0] * r + radial[1]) * r + radial[2]) * r + radial[3] : 1000.0;
        points.row(i) *= factor;
    }
}

// Solves a x^4 + b x^3 + c x^2 + d x = r for the undistorted radius x and scales the point by x /
// r. Without a solvable equation or a real root the point stays as it is.
void remove_radial(image_point_set &points, const Eigen::Vector4d &radial, double radius)
{
    const double r0 = nonzero_or_one(radius);
    const double a = radial[0], b = radial[1], c = radial[2], d = radial[3];
    const int degree = present(a, true) ? 4 : present(b, true) ? 3 : present(c, true) ? 2 : 1;
    for (Eigen::Index i = 0; i < points.rows(); ++i) {
        const double r = points.row(i).norm() / r0;
        const Eigen::Matrix<double, 5, 1> full(-r, d, c, b, a);
        if (degree == 1 && d == 0.0)
            continue;
        const std::vector<double> roots = real_roots(full.head(degree + 1));
        if (roots.empty())
            continue;
        // Several radii can distort to the same r, and the root nearest to r is taken: for c =
        // -0.1, d = 1.1 and r = 1.8 the roots are 2 and 9, and 2 undoes the example of
        // apply_radial.
        double best = roots.front();
        for (double root : roots)
            if (std::fabs(root - r) < std::fabs(best - r))
                best = root;
        points.row(i) *= std::fabs(r) < 1e-9 ? best : best / r;
    }
}

// Null data or a length below 1 counts as an empty text and adds no camera. A failing line gives
// its code, 5 for a malformed crop and 7 otherwise; cameras appended before it stay in the list.
int pt_cal::parse(const char *data, std::int32_t length)
{
    const std::string text = data && length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string();
    project_parser parser(cameras_);
    int result = 0;
    for_each_line(text, [&](const std::string &line) {
        result = parser.line(line, pano_size_, pano_projection_, pano_hfov_);
        return result == 0;
    });
    text_fault_ = parser.fault();
    if (const std::string zero = zero_byte_fault(text); !zero.empty())
        text_fault_ = zero;
    return result;
}

// Checks derived values as well as those read, since one infinite number can spread: a bad w also
// reaches ref_size. An empty pano_size_ passes here; projection_for turns it down.
std::string pt_cal::projection_parameter_fault() const
{
    if (!text_fault_.empty())
        return text_fault_;
    if (!std::all_of(pano_size_.begin(), pano_size_.end(), [](double v) { return std::isfinite(v); }))
        return "panorama parameter w or h is not a finite number";
    if (!std::isfinite(pano_hfov_))
        return "panorama parameter v is not a finite number";
    for (std::size_t id = 0; id < cameras_.size(); ++id) {
        const pt_camera &c = cameras_[id];
        const std::pair<const char *, bool> values[] = {
            {"w or h", c.image_size.allFinite()},
            {"C", c.ref_size.allFinite()},
            {"v", std::isfinite(c.hfov)},
            {"y, p or r", std::isfinite(c.yaw) && std::isfinite(c.pitch) && std::isfinite(c.roll)},
            {"a, b or c", c.radial.allFinite() && std::isfinite(c.radial_limit)},
            {"d or e", c.lens_shift.allFinite()},
            {"g or t", c.shear_matrix.allFinite()},
            {"y, p, r or the viewpoint", c.cam_rotation.allFinite()},
        };
        for (const auto &[name, finite] : values)
            if (!finite)
                return "camera " + std::to_string(id) + " parameter " + name + " is not a finite number";
        // A field of view is a part of a turn; the text may give none at all ("vnan" reads as 0).
        if (!(c.hfov > 0.0 && c.hfov <= 2.0 * kPi))
            return "camera " + std::to_string(id) + " parameter v must be in (0, 360] degrees, got: " +
                   std::to_string(c.hfov * 180.0 / kPi);
    }
    return std::string();
}

std::int32_t pt_cal::cam_width(std::uint64_t id) const
{
    if (id < camera_count())
        return size_of(cameras_[id].image_size[0]);
    std::cout << "pt_cal::cam_width() invalid camera id: " << id << std::endl;
    return -1;
}

std::int32_t pt_cal::cam_height(std::uint64_t id) const
{
    if (id < camera_count())
        return size_of(cameras_[id].image_size[1]);
    std::cout << "pt_cal::cam_height() invalid camera id: " << id << std::endl;
    return -1;
}

// The per-call values of one camera's projection.
struct pt_cal::projection {
    // Points into cameras_, so a setup holds only as long as that vector is unchanged; each
    // projection call builds its own.
    const pt_camera *camera = nullptr;
    Eigen::Matrix3d rotation; // applied to row vectors from the right
    double pano_scale = 0.0;
    double focal_scale = 0.0;
    double radius = 0.0;
    Eigen::Vector2d offset = Eigen::Vector2d::Zero();

    // The order is fixed: the radial step needs points centred on the lens axis, so lens_shift
    // follows it, and the shear acts on the shifted points. Pixel origin and offset come last and
    // are not sheared.
    image_point_set run(const point_set &directions) const
    {
        const point_set turned = directions * rotation;
        image_point_set points = equidistant_project(turned, pano_scale);
        if (std::fabs(camera->lens_projection) < 1e-9)
            equidistant_to_rectilinear(points, pano_scale);
        points *= focal_scale;
        apply_radial(points, camera->radial, radius, camera->radial_limit);
        points.rowwise() += camera->lens_shift.transpose();
        points = points * camera->shear_matrix.transpose();
        // The middle of the image in pixel-centre coordinates: at width 4000 an axis point without
        // other shifts lands at x = 1999.5.
        const Eigen::RowVector2d shift =
            (camera->image_size / 2.0 + offset - Eigen::Vector2d(0.5, 0.5)).transpose();
        points.rowwise() += shift;
        return points;
    }
};

// Returns 7 before touching setup when the id, the panorama width or a requested adjustment cannot
// serve.
int pt_cal::projection_for(std::uint64_t id, bool adjust, const std::vector<double> &adjustment,
                           projection &setup) const
{
    const std::uint64_t count = camera_count();
    if (id >= count) {
        std::cout << "Number cameras must be in range 0.." << count << ", got: " << id << std::endl;
        return 7;
    }
    if (pano_size_.empty() || pano_size_[0] == 0.0) {
        std::cout << "The project has no panorama width (a \"p\" line with \"w\")" << std::endl;
        return 7;
    }
    if (adjust && adjustment.size() < kAdjustmentValues) {
        std::cout << "adjustment expects " << kAdjustmentValues << " values, got: " << adjustment.size() << std::endl;
        return 7;
    }
    const pt_camera &camera = cameras_[id];
    setup.camera = &camera;
    const double width = pano_size_[0];
    // Pixels per radian, or the width itself when the field of view is 0. focal_scale divides by
    // it again, so it normally cancels out.
    setup.pano_scale = std::fabs(pano_hfov_) < 1e-9 ? width : width / pano_hfov_;
    // A rectilinear lens spans 2 tan(hfov / 2), others the angle itself. At 90 degrees and
    // reference width 2000 the focal length is 1000, so a direction 45 degrees off axis lands 1000
    // from the centre before distortion.
    const double divisor =
        std::fabs(camera.lens_projection) < 1e-9 ? 2.0 * std::tan(camera.hfov / 2.0) : camera.hfov;
    const double focal = std::fabs(divisor) < 1e-9 ? camera.ref_size[0] : camera.ref_size[0] / divisor;
    setup.focal_scale = std::fabs(setup.pano_scale) < 1e-9 ? focal : focal / setup.pano_scale;
    setup.radius = std::min(camera.ref_size[0], camera.ref_size[1]) / 2.0;
    setup.rotation = camera.cam_rotation.transpose();
    if (adjust) {
        // Values 0 to 2 are degrees about x, y and z; 3 and 4 are pixels. Multiplied on the right
        // of a row-vector rotation, the turn acts after the camera's own, z first.
        const Eigen::Matrix3d t = rot_z(adjustment[2] * kPi / 180.0) * rot_y(adjustment[1] * kPi / 180.0) *
                                  rot_x(adjustment[0] * kPi / 180.0);
        setup.rotation = setup.rotation * t;
        setup.offset = {adjustment[3], adjustment[4]};
    }
    return 0;
}

// Appends one result per set and keeps what out already holds; when the setup fails, out is
// untouched.
int pt_cal::project_point_sets(const std::vector<point_set> &sets, std::uint64_t id, bool adjust,
                               const std::vector<double> &adjustment, std::vector<image_point_set> &out) const
{
    projection setup;
    if (const int result = projection_for(id, adjust, adjustment, setup))
        return result;
    for (const point_set &set : sets)
        out.push_back(setup.run(set));
    return 0;
}

int pt_cal::project_point_blocks(const std::vector<point_block> &blocks, std::uint64_t id, bool adjust,
                                 const std::vector<double> &adjustment, std::vector<image_block> &out) const
{
    projection setup;
    if (const int result = projection_for(id, adjust, adjustment, setup))
        return result;
    for (const point_block &block : blocks) {
        out.emplace_back();
        for (std::size_t k = 0; k < kBlockSets; ++k)
            out.back()[k] = setup.run(block[k]);
    }
    return 0;
}

} // namespace stitchcommon
