/*
 * Renders a scene into raw frames, a noise-free image and a record of the true values behind them.
 * Patch colours become sensor values per region, which are sampled at each pixel, multiplied by
 * the gain, raised by the black level, and finally given noise and rounded to codes. SceneRenderer
 * must be prepared before its other public methods run; after that its state is only read, which
 * lets rows be computed on several threads. RenderPlane uses the same sampling but gives one
 * colour at every pixel, without black level or noise.
 */
#include "SceneRenderer.h"

#include "Colorimetry.h"
#include "SeededRandom.h"
#include "TargetImage.h"
#include "tb_parallel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

namespace synthcap {

namespace {

// Gauss-Legendre points on [0, 1], weights summing to 1.
struct Quadrature
{
    std::vector<double> nodes;
    std::vector<double> weights;
};

// Finds the roots of the Legendre polynomial of degree n by Newton steps from a cosine estimate,
// then maps them from [-1, 1] to [0, 1]. For n = 1 this gives node 0.5 with weight 1, for n = 2
// nodes near 0.211 and 0.789 with weight 0.5 each.
Quadrature GaussLegendre(int n)
{
    Quadrature q;
    for (int i = 1; i <= n; ++i) {
        double x = std::cos(kPi * (i - 0.25) / (n + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0;
            double p1 = x;
            // The three-term recurrence leaves the polynomial of degree n at x in p1 and that of
            // degree n - 1 in p0; the derivative below needs both.
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = n == 1 ? 1.0 : n * (x * p1 - p0) / (x * x - 1.0);
            const double step = p1 / derivative;
            x -= step;
            if (std::fabs(step) < 1e-15)
                break;
        }
        q.nodes.push_back(0.5 * (x + 1.0));
        // The usual weight has 2 in the numerator; it is 1 here because the interval is half as
        // long.
        q.weights.push_back(1.0 / ((1.0 - x * x) * derivative * derivative));
    }
    return q;
}

// Runs work(firstRow, endRow) over all rows on a few threads. Every row's
// result depends on the row alone, so the split does not change the output.
void ParallelRows(int rows, const std::function<void(int, int)> &work)
{
    // No more threads than rows, and at most 8.
    const int threads = std::min({tb_parallel::UsableProcessors(), 8, rows});
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    // Rounded up so that the blocks cover all rows: 10 rows on 4 threads give blocks of 3, 3, 3
    // and 1.
    const int block = (rows + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
        const int first = t * block;
        const int end = std::min(rows, first + block);
        // Rounding up can use up the rows early: 9 rows on 8 threads make blocks of 2, and the
        // last three threads would get nothing.
        if (first < end)
            pool.emplace_back(work, first, end);
    }
    // Joining before returning is required, as the workers use the caller's local variables by
    // reference.
    for (std::thread &thread : pool)
        thread.join();
}

int ChartCols(SceneKind kind) { return kind == SceneKind::Chart140 ? 14 : 6; }
int ChartRows(SceneKind kind) { return kind == SceneKind::Chart140 ? 10 : 4; }
bool IsChart(SceneKind kind)
{
    return kind == SceneKind::Chart24 || kind == SceneKind::Chart140 || kind == SceneKind::Grey24;
}

std::string RoiFileName(const SensorFormat &format, const std::string &name)
{
    return std::to_string(format.width) + "x" + std::to_string(format.height) + "_COARSE_ROI_" + name + ".txt";
}

Vec3 NeutralXyz(double reflectance)
{
    return {kWhiteD65[0] * reflectance, kWhiteD65[1] * reflectance, kWhiteD65[2] * reflectance};
}

// A unit step blurred by a Gaussian of sigma, minus the sharp step: the
// correction near one edge.
double BlurredStepCorrection(double d, double sigma)
{
    // The blurred step is (1 + erf) / 2 and the sharp one (1 + sign) / 2, so their difference is
    // half of erf minus sign. One sigma to the right of the edge it is about -0.16, and it fades
    // to 0 further away.
    const double sharp = d > 0 ? 1.0 : d < 0 ? -1.0 : 0.0;
    return 0.5 * (std::erf(d / (sigma * std::sqrt(2.0))) - sharp);
}

// Holds what is derived from one scene and computes samples from it. Call Prepare once and go on
// only if it returns true; RenderIdeal then supplies the arrays that RenderFrames and FillTruth
// take.
class SceneRenderer
{
public:
    explicit SceneRenderer(const SceneSpec &scene) : m_scene(scene), m_format(scene.format) {}

    bool Prepare(std::string &error);
    // Signal (DN above black, gain included) of a colour at a sample position.
    double Signal(int colour, int channel, int x, int y) const;
    void RenderIdeal(std::vector<double> &ideal, std::vector<double> &signal) const;
    void RenderFrames(const std::vector<double> &ideal, const std::vector<double> &signal, Capture &out) const;
    void FillTruth(const std::vector<double> &ideal, Capture &out) const;

private:
    void PlaceRegions();
    bool MakeTarget(std::string &error);
    void ComputeSensorValues();
    int RegionAt(int x, int y) const;
    double SceneValue(int colour, double x, double y) const;
    double CheckerReflectance(double x, double y) const;
    double SquareWave(double u, double origin) const;
    Vec4 SceneSignal(const PatchColour &colour) const;
    PatchTruth MakePatchTruth(int patch, const std::vector<double> &ideal) const;
    std::string MakeRoiText() const;

    // A reference, not a copy: the scene must outlive the renderer and stay unchanged while it is
    // in use.
    const SceneSpec &m_scene;
    const SensorFormat &m_format;
    Illuminant m_light;
    // Takes XYZ under D65, in which patch colours are stored, to XYZ under the scene's light.
    Mat3 m_adaptation{};
    // Codes per unit of camera signal; 0 for a black scene, which darkens every region at once.
    double m_signalScale = 0.0;
    Quadrature m_quadrature;
    // Set when a pixel has to be averaged over its area instead of looked up in one region.
    bool m_integrate = false;

    // Region 0 is the surround (or the whole flat surface), region p + 1 chart patch p.
    std::vector<PatchColour> m_colours;
    // Signal before IR leakage, where negative values are kept; m_sensorDn is the same after
    // leakage with negatives raised to 0.
    std::vector<Vec4> m_sceneDn;
    std::vector<Vec4> m_sensorDn;
    // Marks regions where a sensor value was raised to 0, so the truth can report them as clipped.
    std::vector<bool> m_negative;
    Vec4 m_neutralDn{}; // sensor DN of a unit neutral reflectance (checker)

    std::vector<PatchPlacement> m_places; // chart patches, or the flat scene's central part
    std::vector<int> m_colOf; // patch column of each frame column, -1 between patches
    std::vector<int> m_rowOf;
    // Stays 0 without a chart, which RegionAt takes as "everything is region 0".
    int m_cols = 0;

    TargetImage m_target;
    std::vector<Vec3> m_target8; // decoded target means per patch
};

// The order of the steps matters: PlaceRegions fills the colours, MakeTarget may replace them by
// what the target image decodes to, and ComputeSensorValues turns the final colours into codes.
bool SceneRenderer::Prepare(std::string &error)
{
    if (!MakeIlluminant(m_scene.light, m_scene.cct, m_light)) {
        error = "unknown light";
        return false;
    }
    m_adaptation = BradfordAdaptation(kWhiteD65, m_light.White());
    const double whiteG = Mul(m_scene.cameraMatrix, m_light.White())[1];
    // Dividing by the white's green response makes a perfect white give exposure times full scale
    // in G: 0.8 at 12 bits is 0.8 * 4095 = 3276.
    m_signalScale = m_scene.kind == SceneKind::Black ? 0.0 : m_scene.exposure * m_format.MaxCode() / whiteG;
    // Patch borders lie on whole pixels, so without aberration a chart pixel belongs to one region
    // and a single lookup is exact. Soft checker edges and shifted colours need the average.
    m_integrate = m_scene.kind == SceneKind::Checker || m_scene.aberration.enabled;
    if (m_integrate)
        m_quadrature = GaussLegendre(m_scene.quadrature);
    PlaceRegions();
    if (!MakeTarget(error))
        return false;
    ComputeSensorValues();
    return true;
}

void SceneRenderer::PlaceRegions()
{
    const int width = m_format.width;
    const int height = m_format.height;
    m_colours.assign(1, {NeutralXyz(m_scene.kind == SceneKind::Flat ? m_scene.flatReflectance : m_scene.surround),
                         m_scene.kind == SceneKind::Flat ? m_scene.flatReflectance : m_scene.surround});
    if (!IsChart(m_scene.kind)) {
        PatchPlacement centre;
        centre.patch = {0, 0, width - 1, height - 1};
        // The middle half in each direction is measured: for 640 x 480 that is columns 160 to 479
        // and rows 120 to 359, ends included.
        centre.inner = {width / 4, height / 4, width * 3 / 4 - 1, height * 3 / 4 - 1};
        // A checker gets no place, so its truth lists no patches.
        if (m_scene.kind != SceneKind::Checker)
            m_places.push_back(centre);
        return;
    }
    m_cols = ChartCols(m_scene.kind);
    m_places = PlacePatches(width, height, m_cols, ChartRows(m_scene.kind), m_scene.geometry);
    std::vector<PatchColour> patches = m_scene.patches;
    if (patches.empty())
        patches = m_scene.kind == SceneKind::Chart24    ? ReferenceChart24()
                  : m_scene.kind == SceneKind::Chart140 ? GeneratedChart140()
                                                        : GreySteps24();
    // Appended after the surround, so chart patch p becomes region p + 1.
    m_colours.insert(m_colours.end(), patches.begin(), patches.end());
    m_colOf.assign(width, -1);
    m_rowOf.assign(height, -1);
    // Columns are read from the first row of patches and rows from the first patch of each row.
    // This relies on the places being stored row by row on a straight grid, and lets two short
    // tables replace a map of the whole frame.
    for (int c = 0; c < m_cols; ++c)
        for (int x = m_places[c].patch.left; x <= m_places[c].patch.right; ++x)
            m_colOf[x] = c;
    for (size_t p = 0; p < m_places.size(); p += m_cols)
        for (int y = m_places[p].patch.top; y <= m_places[p].patch.bottom; ++y)
            m_rowOf[y] = static_cast<int>(p / m_cols);
}

// Paints each region in its encoded 8-bit colour, encodes the image and measures the decoded
// pixels inside each patch. A scene without a target leaves the colours as they are.
bool SceneRenderer::MakeTarget(std::string &error)
{
    const TargetSpec &spec = m_scene.target;
    if (!spec.enabled)
        return true;
    const std::vector<double> table = EncodingTable(spec);
    std::vector<std::array<std::uint8_t, 3>> regionBytes;
    // Encoding per region rather than per pixel is enough, since a region has one colour.
    for (const PatchColour &colour : m_colours) {
        const Vec3 rgb = XyzToLinearSrgb(colour.xyz);
        std::array<std::uint8_t, 3> bytes{};
        for (int k = 0; k < 3; ++k)
            bytes[k] = static_cast<std::uint8_t>(std::lround(255.0 * EncodeValue(table, rgb[k])));
        regionBytes.push_back(bytes);
    }
    const int width = m_format.width;
    const int height = m_format.height;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto &bytes = regionBytes[RegionAt(x, y)];
            std::copy(bytes.begin(), bytes.end(), pixels.begin() + (static_cast<size_t>(y) * width + x) * 3);
        }
    }
    if (!EncodeTargetImage(pixels, width, height, spec, m_target, error))
        return false;
    // Averages the decoded image, not the painted bytes, so that rounding and JPEG losses are part
    // of the means.
    for (size_t p = 0; p < m_places.size(); ++p) {
        const Rect &r = m_places[p].inner;
        Vec3 sum{};
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                for (int k = 0; k < 3; ++k)
                    sum[k] += m_target.rgb[(static_cast<size_t>(y) * width + x) * 3 + k];
        const double n = double(r.Width()) * r.Height();
        const Vec3 mean = {sum[0] / n, sum[1] / n, sum[2] / n};
        m_target8.push_back(mean);
        if (spec.drivesRaw) {
            const Vec3 linear = {DecodeValue(table, mean[0] / 255.0), DecodeValue(table, mean[1] / 255.0),
                                 DecodeValue(table, mean[2] / 255.0)};
            // A flat scene has its one colour in region 0. For a chart the surround is not
            // replaced, and the IR value of a colour is kept in either case.
            const size_t region = IsChart(m_scene.kind) ? p + 1 : 0;
            m_colours[region].xyz = LinearSrgbToXyz(linear);
        }
    }
    return true;
}

Vec4 SceneRenderer::SceneSignal(const PatchColour &colour) const
{
    // The colour is adapted to the scene's light first, because the camera matrix expects XYZ
    // under that light.
    const Vec3 camera = Mul(m_scene.cameraMatrix, Mul(m_adaptation, colour.xyz));
    // IR has its own path past the matrix, scaled by the same factor as the visible channels; an
    // IR-cut filter removes it before leakage can spread it.
    const double ir = m_scene.ir.irCut ? 0.0 : m_scene.ir.level * colour.ir;
    return {m_signalScale * camera[0], m_signalScale * camera[1], m_signalScale * camera[2], m_signalScale * ir};
}

void SceneRenderer::ComputeSensorValues()
{
    for (size_t region = 0; region < m_colours.size(); ++region) {
        Vec4 scene = SceneSignal(m_colours[region]);
        if (region == 0 && m_scene.kind == SceneKind::Flat && m_scene.useFlatSignal) {
            // flatSignal is already relative to the white's G, so it is scaled by exposure and
            // full scale without dividing by the green response.
            const double whiteScale = m_scene.exposure * m_format.MaxCode();
            for (int k = 0; k < 4; ++k)
                scene[k] = whiteScale * m_scene.flatSignal[k];
            if (m_scene.ir.irCut)
                scene[3] = 0.0;
        }
        // Leakage mixes the channels after the scene signal is complete. With 0.30 of IR leaking
        // into R, an R of 1000 and an IR of 400 give a sensor R of 1120.
        Vec4 sensor = Mul(m_scene.ir.leakage, scene);
        bool negative = false;
        // Saturated colours can come out of the matrix negative, but a sensor cannot collect less
        // than no light.
        for (double &v : sensor) {
            if (v < 0.0) {
                negative = true;
                v = 0.0;
            }
        }
        m_sceneDn.push_back(scene);
        m_sensorDn.push_back(sensor);
        m_negative.push_back(negative);
    }
    m_neutralDn = Mul(m_scene.ir.leakage, SceneSignal({NeutralXyz(1.0), 1.0}));
    for (double &v : m_neutralDn)
        v = std::max(v, 0.0);
}

int SceneRenderer::RegionAt(int x, int y) const
{
    // Aberration can ask for positions outside the frame; these show the surround. Testing first
    // also keeps the table lookups below in range.
    if (m_cols == 0 || x < 0 || y < 0 || x >= m_format.width || y >= m_format.height)
        return 0;
    const int col = m_colOf[x];
    const int row = m_rowOf[y];
    // With 6 columns, row 1 and column 2 give region 1 + 6 + 2 = 9, which is patch 8.
    return col < 0 || row < 0 ? 0 : 1 + row * m_cols + col;
}

// Gives a wave that is +1 in even cells and -1 in odd ones, with its edges softened by adding a
// correction for each edge near u.
double SceneRenderer::SquareWave(double u, double origin) const
{
    const double square = m_scene.checker.square;
    const double t = (u - origin) / square;
    const double cell = std::floor(t);
    // Left of the origin an odd cell has a remainder of -1, so the test compares with 0 rather
    // than 1.
    double value = (static_cast<long long>(cell) % 2 == 0) ? 1.0 : -1.0;
    const double sigma = m_scene.checker.blurSigma;
    if (sigma <= 0.0)
        return value;
    // Edges within reach of the blur: each flips the sign.
    const int reach = static_cast<int>(std::ceil(8.0 * sigma / square)) + 1;
    for (int k = -reach; k <= reach + 1; ++k) {
        const double edge = origin + (cell + k) * square;
        const double d = u - edge;
        if (std::fabs(d) > 8.0 * sigma)
            continue;
        // Sign just right of this edge: +1 for even cells.
        const double right = (static_cast<long long>(cell + k) % 2 == 0) ? 1.0 : -1.0;
        // The wave jumps by 2 at an edge, hence the factor. Just right of an edge into an even
        // cell the correction nears -0.5, so the value nears 1 - 1 = 0, the middle of the jump.
        value += 2.0 * right * BlurredStepCorrection(d, sigma);
    }
    return value;
}

double SceneRenderer::CheckerReflectance(double x, double y) const
{
    const CheckerSpec &c = m_scene.checker;
    const double ox = c.originX < 0 ? m_format.width * 0.5 : c.originX;
    const double oy = c.originY < 0 ? m_format.height * 0.5 - 0.5 * c.square : c.originY;
    const double sx = SquareWave(x, ox);
    const double sy = SquareWave(y, oy);
    // Equal signs give high and opposite signs low. On the middle of an edge the product is 0 and
    // the result is their mean, 0.44 for 0.08 and 0.8.
    return c.low + (c.high - c.low) * 0.5 * (1.0 + sx * sy);
}

double SceneRenderer::SceneValue(int colour, double x, double y) const
{
    if (m_scene.kind == SceneKind::Checker)
        return CheckerReflectance(x, y) * m_neutralDn[colour];
    // floor rather than a plain cast: -0.5 must become -1, outside the frame, where a cast would
    // give 0 and pick the first column or row.
    return m_sensorDn[RegionAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)))][colour];
}

double SceneRenderer::Signal(int colour, int channel, int x, int y) const
{
    // Optical black rows get no light, and the gain is not applied to them.
    if (m_scene.black.IsOpticalBlack(y))
        return 0.0;
    double value = 0.0;
    if (!m_integrate) {
        value = m_sensorDn[RegionAt(x, y)][colour];
    } else {
        const size_t n = m_quadrature.nodes.size();
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) {
                double sx, sy;
                // Each colour asks for its own source position, which is how aberration shifts the
                // colour planes against each other. The nodes spread the points over the pixel's
                // square from x to x + 1 and y to y + 1.
                m_scene.aberration.SourcePosition(colour, x + m_quadrature.nodes[j], y + m_quadrature.nodes[i],
                                                  m_format.width, m_format.height, sx, sy);
                value += m_quadrature.weights[i] * m_quadrature.weights[j] * SceneValue(colour, sx, sy);
            }
        }
    }
    // The gain belongs to the place on the sensor, so it uses the sample's own position and not
    // the shifted one.
    return value * m_scene.gain.AtSample(channel, x, y, m_format.width, m_format.height);
}

void SceneRenderer::RenderIdeal(std::vector<double> &ideal, std::vector<double> &signal) const
{
    const int width = m_format.width;
    ideal.assign(m_format.SamplesPerFrame(), 0.0);
    signal.assign(m_format.SamplesPerFrame(), 0.0);
    ParallelRows(m_format.height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            for (int x = 0; x < width; ++x) {
                const int channel = m_format.Channel(x, y);
                const double s = Signal(m_format.ChannelColour(channel), channel, x, y);
                const size_t i = static_cast<size_t>(y) * width + x;
                signal[i] = s;
                // Not clamped or rounded, so that FillTruth can still see values beyond the code
                // range. The signal is kept separately because shot noise depends on the light
                // alone, without the black level.
                ideal[i] = m_scene.black.At(channel, x, y, width, m_format.height) + s;
            }
        }
    });
}

void SceneRenderer::RenderFrames(const std::vector<double> &ideal, const std::vector<double> &signal,
                                 Capture &out) const
{
    const int width = m_format.width;
    const double maxCode = m_format.MaxCode();
    const bool noisy = m_scene.noise.enabled;
    const double k = noisy ? m_scene.noise.K(m_scene.iso) : 0.0;
    // B is a variance, so its root is the spread of the read noise in codes.
    const double readSigma = noisy ? std::sqrt(m_scene.noise.B(m_scene.iso)) : 0.0;
    out.frames.assign(m_format.frames, std::vector<std::uint16_t>(m_format.SamplesPerFrame()));
    for (int f = 0; f < m_format.frames; ++f) {
        std::vector<std::uint16_t> &frame = out.frames[f];
        ParallelRows(m_format.height, [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                // Each row of each frame has a random stream of its own, so the noise does not
                // depend on how rows are split among threads. Within a row the order of draws,
                // shot before read noise, is part of the result.
                SeededRandom random = SeededRandom::Stream(m_scene.seed, static_cast<std::uint64_t>(f),
                                                           static_cast<std::uint64_t>(y));
                for (int x = 0; x < width; ++x) {
                    const size_t i = static_cast<size_t>(y) * width + x;
                    double value = ideal[i];
                    if (noisy) {
                        const double mu = signal[i];
                        double shot = mu;
                        // A Poisson count of mean mu / k scaled by k has mean mu and variance k *
                        // mu. With mu = 1000 and k = 0.5 it draws around 2000 counts and spreads
                        // by about 22 codes.
                        if (k > 0.0 && mu > 0.0)
                            shot = k * static_cast<double>(random.Poisson(mu / k));
                        // Only the deviation from the mean is added, as ideal already contains the
                        // signal.
                        value += shot - mu;
                        if (readSigma > 0.0)
                            value += readSigma * random.Normal();
                    }
                    // Rounds to the nearest code and clamps before the cast, because converting an
                    // out-of-range double to a 16-bit integer is undefined.
                    frame[i] = static_cast<std::uint16_t>(std::clamp(std::floor(value + 0.5), 0.0, maxCode));
                }
            }
        });
    }
}

PatchTruth SceneRenderer::MakePatchTruth(int patch, const std::vector<double> &ideal) const
{
    const size_t region = IsChart(m_scene.kind) ? static_cast<size_t>(patch) + 1 : 0;
    // Read after MakeTarget, so with drivesRaw this is the colour decoded from the target image.
    const PatchColour &colour = m_colours[region];
    PatchTruth t;
    t.index = patch;
    t.rect = m_places[patch].inner;
    t.patch = m_places[patch].patch;
    t.xyzD65 = colour.xyz;
    t.xyzLight = Mul(m_adaptation, colour.xyz);
    // Lab values for D50 need the colour adapted from D65 first; the D65 values below do not.
    t.labD50 = XyzToLab(Mul(BradfordAdaptation(kWhiteD65, kWhiteD50), colour.xyz), kWhiteD50);
    t.labD65 = XyzToLab(colour.xyz, kWhiteD65);
    t.srgbLinear = XyzToLinearSrgb(colour.xyz);
    t.ir = colour.ir;
    t.scene = m_sceneDn[region];
    t.clipped = m_negative[region];
    if (static_cast<size_t>(patch) < m_target8.size())
        t.target8 = m_target8[patch];
    const double maxCode = m_format.MaxCode();
    Vec4 sum{};
    Vec4 count{};
    for (int y = t.rect.top; y <= t.rect.bottom; ++y) {
        for (int x = t.rect.left; x <= t.rect.right; ++x) {
            const double v = ideal[static_cast<size_t>(y) * m_format.width + x];
            // One sample outside the code range marks the whole patch, in addition to colours that
            // went negative on the sensor.
            if (v < 0.0 || v > maxCode)
                t.clipped = true;
            const int channel = m_format.Channel(x, y);
            // Clamped before averaging, so the means describe what the codes can hold, though
            // without rounding.
            sum[channel] += std::clamp(v, 0.0, maxCode);
            count[channel] += 1.0;
        }
    }
    for (int c = 0; c < 4; ++c)
        t.means[c] = count[c] > 0 ? sum[c] / count[c] : 0.0;
    return t;
}

// One line per patch in patch order as left, top, right, bottom of the inner rectangle, the last
// two included.
std::string SceneRenderer::MakeRoiText() const
{
    std::string text;
    for (const PatchPlacement &p : m_places)
        text += "[" + std::to_string(p.inner.left) + ", " + std::to_string(p.inner.top) + ", " +
                std::to_string(p.inner.right) + ", " + std::to_string(p.inner.bottom) + "]\r\n";
    return text;
}

void SceneRenderer::FillTruth(const std::vector<double> &ideal, Capture &out) const
{
    CaptureTruth &t = out.truth;
    // File names are derived from out.name, so the caller has to set it before this call.
    t.name = out.name;
    t.kind = SceneKindName(m_scene.kind);
    t.rawFile = out.name + ".raw";
    t.format = m_format;
    t.iso = m_scene.iso;
    t.seed = m_scene.seed;
    t.light = m_light;
    t.exposure = m_scene.exposure;
    t.fullScale = m_format.MaxCode();
    t.signalScale = m_signalScale;
    t.cameraMatrix = m_scene.cameraMatrix;
    t.adaptation = m_adaptation;
    if (IsChart(m_scene.kind)) {
        t.chartCols = m_cols;
        t.chartRows = ChartRows(m_scene.kind);
        t.roiFile = RoiFileName(m_format, out.name);
        out.roiText = MakeRoiText();
    }
    for (size_t p = 0; p < m_places.size(); ++p)
        t.patches.push_back(MakePatchTruth(static_cast<int>(p), ideal));

    WhiteTruth &w = t.white;
    w.xyz = m_light.White();
    w.sensor = Mul(m_scene.cameraMatrix, w.xyz);
    w.rg = w.sensor[0] / w.sensor[1];
    w.bg = w.sensor[2] / w.sensor[1];
    // The white balance gains are the reciprocals of the ratios above: an R/G of 0.5 asks for a
    // red gain of 2.
    w.gainR = w.sensor[1] / w.sensor[0];
    w.gainB = w.sensor[1] / w.sensor[2];
    w.signalG = m_scene.kind == SceneKind::Black ? 0.0 : m_scene.exposure * m_format.MaxCode();
    const Mat3 toCamera = Mul(m_scene.cameraMatrix, m_adaptation);
    // Its diagonal is the light's white as the camera sees it, since rg times G is R again. It
    // undoes the white balance.
    const Mat3 unbalance = Diagonal3({w.rg * w.sensor[1], w.sensor[1], w.bg * w.sensor[1]});
    // Applied from right to left: balanced camera RGB goes back to raw camera RGB, then to XYZ
    // under D65, then to linear sRGB. A balanced white of (1, 1, 1) therefore stays (1, 1, 1). IR
    // leakage has no part in this matrix.
    t.ccm = Mul(Mul(Inverse(SrgbToXyzMatrix()), Inverse(toCamera)), unbalance);

    t.gain = m_scene.gain;
    t.black = m_scene.black;
    t.noise = m_scene.noise;
    t.aberration = m_scene.aberration;
    t.ir = m_scene.ir;
    t.checker = m_scene.checker;
    t.target = m_scene.target;
    if (t.target.enabled) {
        // Stores the table that was used, so the record does not depend on an empty table meaning
        // sRGB.
        t.target.gamma = EncodingTable(m_scene.target);
        t.targetFile = out.name + "_target." + m_scene.target.format;
        out.targetFile = m_target.file;
        out.targetRgb = m_target.rgb;
    }
}

} // namespace

bool Render(const SceneSpec &scene, Capture &out, std::string &error)
{
    // Validation comes before the renderer is built, since Prepare divides and indexes without
    // repeating these checks.
    error = ValidateScene(scene);
    if (!error.empty())
        return false;
    SceneRenderer renderer(scene);
    if (!renderer.Prepare(error))
        return false;
    // Built apart and moved at the end, so out keeps its old content when rendering fails.
    Capture capture;
    capture.name = CaptureName(scene);
    capture.format = scene.format;
    std::vector<double> signal;
    // Frames and truth both start from the ideal image, so it is made first.
    renderer.RenderIdeal(capture.ideal, signal);
    renderer.RenderFrames(capture.ideal, signal, capture);
    renderer.FillTruth(capture.ideal, capture);
    out = std::move(capture);
    return true;
}

// Computes one colour at every pixel, as if the sensor had no mosaic. Gain and aberration are
// included, and optical black rows are 0.
bool RenderPlane(const SceneSpec &scene, int colour, std::vector<double> &plane, std::string &error)
{
    error = ValidateScene(scene);
    if (error.empty() && (colour < 0 || colour > 3))
        error = "colour must be 0 to 3";
    if (error.empty() && colour == 3 && scene.format.mosaic == Mosaic::Bayer)
        error = "a Bayer sensor has no IR plane";
    if (!error.empty())
        return false;
    SceneRenderer renderer(scene);
    if (!renderer.Prepare(error))
        return false;
    const SensorFormat &format = scene.format;
    // The gain is looked up per channel, and a Bayer mosaic has two green ones: blue is channel 3,
    // and green uses channel 1. For RGB-IR the colour and channel numbers are the same.
    const int channel = format.mosaic == Mosaic::Bayer ? (colour == 2 ? 3 : colour) : colour;
    plane.assign(format.SamplesPerFrame(), 0.0);
    ParallelRows(format.height, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < format.width; ++x)
                plane[static_cast<size_t>(y) * format.width + x] = renderer.Signal(colour, channel, x, y);
    });
    return true;
}

} // namespace synthcap
