/*
 * Renders one camera's view of a scene into an 8-bit BGR image. CameraRenderer traces a grid of
 * rays per pixel into a FloatImage of doubles, which is then blurred if asked, given noise, and
 * rounded to bytes only at the end. Each stage runs over the rows in parallel and finishes before
 * the next one starts. Within a stage a row writes only its own pixels and shares nothing else
 * that changes, so the picture does not depend on the number of threads.
 */
#include "rigrender/Renderer.h"

#include "rigrender/SeededRandom.h"
#include "ParallelRows.h"
#include "SceneTracer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace rigrender {

// With both values at 0, renderImage skips the blur and the noise; the other settings keep their
// defaults.
RenderSettings RenderSettings::clean()
{
    RenderSettings settings;
    settings.blurSigma = 0.0;
    settings.noiseSigma = 0.0;
    return settings;
}

namespace {

// Linear-light image of doubles being built: three channels (r, g, b) and the share of each
// pixel's area that has a viewing ray.
struct FloatImage
{
    int width = 0;
    int height = 0;
    std::vector<double> rgb;
    std::vector<double> coverage;

    FloatImage(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0.0),
        coverage(static_cast<size_t>(w) * h, 0.0) {}
    // Points to three consecutive doubles: in an image 4 wide, pixel(1, 2) starts at index (2 * 4
    // + 1) * 3 = 27.
    double *pixel(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Shared by all threads, so everything called while rendering is const. The projector and the
// tracer are built once per image rather than per row. The camera and settings are references and
// must outlive the renderer.
class CameraRenderer
{
public:
    CameraRenderer(const RigCamera &camera, const Scene &scene, const RenderSettings &settings)
        : camera_(camera), projector_(CameraProjector::forManyRays(camera.model)), tracer_(scene), settings_(settings)
    {
    }

    void renderRow(FloatImage &image, int row) const
    {
        for (int col = 0; col < image.width; ++col)
            renderPixel(image, col, row);
    }

private:
    struct Accumulator
    {
        double sum[3] = {0.0, 0.0, 0.0};
        // Start beyond any real colour value, so the first sample sets both limits.
        double lo[3] = {1e300, 1e300, 1e300};
        double hi[3] = {-1e300, -1e300, -1e300};
        int rays = 0;
        int samples = 0;

        bool differs(double threshold) const
        {
            for (int c = 0; c < 3; ++c)
                if (hi[c] - lo[c] > threshold)
                    return true;
            return false;
        }
    };

    // Takes a coarse grid first and a finer one only where the colours differ by more than the
    // threshold or some samples have no ray. With samples = 2 and edgeSamples = 4, a flat pixel
    // costs 4 samples and an edge pixel 4 + 16. The fine grid replaces the coarse result, which
    // keeps all samples equally weighted.
    void renderPixel(FloatImage &image, int col, int row) const
    {
        Accumulator acc = sampleGrid(col, row, std::max(1, settings_.samples));
        if (settings_.edgeSamples > settings_.samples && (acc.differs(settings_.edgeThreshold) || (acc.rays > 0 && acc.rays < acc.samples)))
            acc = sampleGrid(col, row, settings_.edgeSamples);
        double *out = image.pixel(col, row);
        for (int c = 0; c < 3; ++c)
            out[c] = acc.sum[c] / acc.samples;
        // A pixel on the image circle with rays for 3 of its 4 samples has a coverage of 0.75.
        image.coverage[static_cast<size_t>(row) * image.width + col] = static_cast<double>(acc.rays) / acc.samples;
    }

    Accumulator sampleGrid(int col, int row, int n) const
    {
        Accumulator acc;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Pixel centres are whole numbers, so column 10 spans 9.5 to 10.5. Two samples per
                // side fall on 9.75 and 10.25, a single one on 10.
                const Vec2 at{col - 0.5 + (i + 0.5) / n, row - 0.5 + (j + 0.5) / n};
                Rgb colour;
                if (sample(at, &colour))
                    ++acc.rays;
                const double values[3] = {colour.r, colour.g, colour.b};
                for (int c = 0; c < 3; ++c) {
                    acc.sum[c] += values[c];
                    acc.lo[c] = std::min(acc.lo[c], values[c]);
                    acc.hi[c] = std::max(acc.hi[c], values[c]);
                }
                ++acc.samples;
            }
        return acc;
    }

    // Returns false, leaving colour untouched, outside the image circle or where the camera model
    // has no ray.
    bool sample(Vec2 at, Rgb *colour) const
    {
        if (camera_.circleRadiusPx > 0.0 && norm(at - camera_.principal) > camera_.circleRadiusPx)
            return false;
        Vec3 direction;
        if (!projector_.backProject(at, &direction))
            return false;
        *colour = tracer_.trace(projector_.centre(), direction).colour;
        return true;
    }

    const RigCamera &camera_;
    CameraProjector projector_;
    SceneTracer tracer_;
    const RenderSettings &settings_;
};

std::vector<double> gaussianKernel(double sigma)
{
    // Three sigmas to each side: sigma 0.5 gives radius 2 and five weights. Sigma must be above 0,
    // which renderImage checks before blurring.
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = std::exp(-0.5 * i * i / (sigma * sigma));
    // Weights that add up to 1 leave the brightness of flat areas unchanged.
    for (double &k : kernel)
        k /= sum;
    return kernel;
}

// Separable Gaussian blur, borders replicated.
void blur(FloatImage &image, double sigma, int threads)
{
    const std::vector<double> kernel = gaussianKernel(sigma);
    const int radius = static_cast<int>(kernel.size() / 2);
    const int w = image.width, h = image.height;
    // The horizontal result needs its own buffer, because neighbouring pixels still read the
    // unblurred values. The vertical pass reads rows written by other threads, so it may start
    // only when the first pass is complete.
    std::vector<double> pass(image.rgb.size());
    forEachRow(h, threads, [&](int y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[k + radius] * image.rgb[(static_cast<size_t>(y) * w + std::clamp(x + k, 0, w - 1)) * 3 + c];
                pass[(static_cast<size_t>(y) * w + x) * 3 + c] = sum;
            }
    });
    forEachRow(h, threads, [&](int y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int k = -radius; k <= radius; ++k)
                    sum += kernel[k + radius] * pass[(static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w + x) * 3 + c];
                image.rgb[(static_cast<size_t>(y) * w + x) * 3 + c] = sum;
            }
    });
}

} // namespace

cv::Mat renderImage(const Rig &rig, int camera, const Scene &scene, const RenderSettings &settings)
{
    if (camera < 0 || camera >= rig.size())
        throw std::out_of_range("camera index out of range: " + std::to_string(camera));
    const RigCamera &cam = rig.cameras[camera];
    FloatImage image(cam.width(), cam.height());
    const int threads = rowThreadCount(settings.threads);
    const CameraRenderer renderer(cam, scene, settings);
    forEachRow(image.height, threads, [&](int row) { renderer.renderRow(image, row); });
    if (settings.blurSigma > 0.0)
        blur(image, settings.blurSigma, threads);

    cv::Mat out(image.height, image.width, CV_8UC3);
    forEachRow(image.height, threads, [&](int row) {
        // One random stream per row, chosen by seed, camera and row number, gives the same noise
        // whichever thread takes the row.
        SeededRandom random = SeededRandom::forStream(settings.seed, static_cast<std::uint64_t>(camera), row);
        cv::Vec3b *dst = out.ptr<cv::Vec3b>(row);
        for (int col = 0; col < image.width; ++col) {
            const double *rgb = image.pixel(col, row);
            // Pixels without any ray get no noise, so the area outside the image circle stays
            // even.
            const bool covered = image.coverage[static_cast<size_t>(row) * image.width + col] > 0.0;
            for (int c = 0; c < 3; ++c) {
                double value = rgb[c];
                // Added after the blur, which would otherwise smooth the noise and weaken it.
                if (settings.noiseSigma > 0.0 && covered)
                    value += settings.noiseSigma * random.gaussian();
                // OpenCV stores blue first, so red (c = 0) goes to index 2.
                dst[col][2 - c] = static_cast<uchar>(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    });
    return out;
}

} // namespace rigrender
