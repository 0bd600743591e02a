#include "acs_internal.h"

#include "boundscheck.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>

namespace acs {

namespace {

using MapArray = Eigen::Map<Eigen::ArrayXd>;
using ConstMapArray = Eigen::Map<const Eigen::ArrayXd>;

constexpr int kModelNum = 25;

MapArray AsArray(double *map, size_t n) { return MapArray(map, static_cast<Eigen::Index>(n)); }
ConstMapArray AsArray(const double *map, size_t n) { return ConstMapArray(map, static_cast<Eigen::Index>(n)); }

/* Slots of a light list that are present, in slot order; an empty list takes them all. */
std::vector<int> EffectiveLights(const isp_acs_calibration_cfg *cfg, const std::vector<acs_light_list> &list)
{
    std::vector<int> slots;
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        if (IsPresent(cfg, slot) && (list.empty() || std::find(list.begin(), list.end(), slot) != list.end()))
            slots.push_back(slot);
    }
    return slots;
}

/* A copy of src into dst unless both are the same buffer. */
void CopyMap(double *dst, const double *src, size_t n)
{
    if (dst != src)
        memcpy_s(dst, n * sizeof(double), src, n * sizeof(double));
}

/* prof = per-pixel maximum over the listed maps, every present map divided by it, avg =
 * mean of the listed divided maps. Without listed maps both stay neutral (1.0). */
void FuseColour(const isp_acs_calibration_cfg *cfg, double *const maps[ACS_LIGHT_NUM], const std::vector<int> &profLights,
                const std::vector<int> &avgLights, double *prof, double *avg)
{
    const size_t n = PlaneSize(cfg);
    MapArray profArray = AsArray(prof, n);
    MapArray avgArray = AsArray(avg, n);
    if (profLights.empty()) {
        profArray.setOnes();
    } else {
        profArray = AsArray(maps[profLights.front()], n);
        for (int slot : profLights)
            profArray = profArray.max(AsArray(maps[slot], n));
    }
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        if (IsPresent(cfg, slot))
            AsArray(maps[slot], n) /= profArray;
    }
    if (avgLights.empty()) {
        avgArray.setOnes();
        return;
    }
    avgArray.setZero();
    for (int slot : avgLights)
        avgArray += AsArray(maps[slot], n);
    avgArray /= static_cast<double>(avgLights.size());
}

/* Whether every light list names slots 0 to 9 only; a line naming the list when not. */
bool ListsNameSlots(const acs_src_valid *valid)
{
    const struct {
        const char *name;
        const std::vector<acs_light_list> &lights;
    } lists[] = {{"avg_rg_lights", valid->avg_rg_lights},
                 {"avg_bg_lights", valid->avg_bg_lights},
                 {"prof_rg_lights", valid->prof_rg_lights},
                 {"prof_bg_lights", valid->prof_bg_lights},
                 {"y_lights", valid->y_lights}};
    for (const auto &list : lists) {
        for (acs_light_list slot : list.lights) {
            if (slot < 0 || slot >= ACS_LIGHT_NUM) {
                ACS_REPORT("acs_multi_light_fusion", "%s: LINE: %d invalid %s: slot %d outside 0 to %d\n", list.name,
                           static_cast<int>(slot), ACS_LIGHT_NUM - 1);
                return false;
            }
        }
    }
    return true;
}

/* Sum of a map at the plane elements (0, 0), (0, q - 1), (q - 1, 0), (q - 1, q - 1). */
double CornerSum(const isp_acs_calibration_cfg *cfg, const double *map)
{
    const size_t cols = static_cast<size_t>(PlaneCols(cfg));
    const size_t q = static_cast<size_t>(cfg->img_height / 4);
    return map[0] + map[q - 1] + map[(q - 1) * cols] + map[(q - 1) * cols + (q - 1)];
}

/* gain = max(map) / map per pixel. */
void GainFromMap(const double *map, double *gain, size_t n)
{
    const ConstMapArray source = AsArray(map, n);
    AsArray(gain, n) = source.maxCoeff() / source;
}

/* The model (of the 25 given by the strengths min + i step) nearest to map, where model i
 * = (avg s + 1 - s) prof and the distance is the sum of absolute differences. map null
 * stands for the constant 1.0. The lowest number wins ties. */
int16_t acs_nearest_model(const double *avg, const double *prof, const double *map, double min, double step, size_t n)
{
    double strength[kModelNum];
    for (int i = 0; i < kModelNum; ++i)
        strength[i] = min + i * step;
    double dist[kModelNum] = {};
    for (size_t p = 0; p < n; ++p) {
        const double target = map != nullptr ? map[p] : 1.0;
        for (int i = 0; i < kModelNum; ++i) {
            const double model = (avg[p] * strength[i] + 1.0 - strength[i]) * prof[p];
            dist[i] += std::fabs(model - target);
        }
    }
    int16_t best = 0;
    printf("dist:\n");
    for (int i = 0; i < kModelNum; ++i) {
        printf("%f ", dist[i]);
        if (dist[i] < dist[best])
            best = static_cast<int16_t>(i);
    }
    printf("\nindex:%d\n", best);
    return best;
}

} // namespace

} // namespace acs

using namespace acs;

int acs_single_light_average(const isp_acs_calibration_cfg *cfg, acs_light_avg avg[ACS_LIGHT_NUM], int light_num)
{
    if (cfg == nullptr || avg == nullptr) {
        ACS_REPORT("acs_single_light_average", "%s: LINE: %d acs_table is null pointer!\n");
        return -1;
    }
    if (light_num < ACS_LIGHT_NUM) {
        ACS_REPORT("acs_single_light_average", "%s: LINE: %d invalid light_num %d: at least %d\n", light_num,
                   ACS_LIGHT_NUM);
        return -1;
    }
    // The pieces are exported on their own: the Bayer order indexes and the size reads.
    if (isp_acs_check_cfg(cfg) != 0)
        return -1;
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        if (IsPresent(cfg, slot) && (avg[slot].rg_map == nullptr || avg[slot].bg_map == nullptr || avg[slot].g_map == nullptr)) {
            ACS_REPORT("acs_single_light_average", "%s: LINE: %d acs_table is null pointer!\n");
            return -1;
        }
    }
    Plane r = AllocPlane(cfg);
    Plane g = r ? AllocPlane(cfg) : Plane();
    Plane b = g ? AllocPlane(cfg) : Plane();
    if (!b)
        return -1;

    const size_t n = PlaneSize(cfg);
    const size_t centre = CentreIndex(cfg);
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        if (!IsPresent(cfg, slot))
            continue;
        if (acs_read_raw(cfg, slot, r.get(), g.get(), b.get()) != 0) {
            printf("read raw files failed!\n");
            return -1;
        }
        printf("processing %d image!\n", slot);
        // The planes are smoothed before their ratios and each map is taken relative to its centre
        // after that: a ratio of noisy samples is biased by their relative variance (more where
        // the field is darker), and one sample's noise at the centre would scale a whole map; both
        // move a light's model by several steps at a high ISO. Noise-free maps change by the
        // smoothing's curvature terms only.
        for (double *plane : {r.get(), g.get(), b.get()})
            acs_smooth_map(cfg, plane);
        const ConstMapArray rArray = AsArray(static_cast<const double *>(r.get()), n);
        const ConstMapArray gArray = AsArray(static_cast<const double *>(g.get()), n);
        const ConstMapArray bArray = AsArray(static_cast<const double *>(b.get()), n);
        AsArray(avg[slot].rg_map, n) = (rArray / gArray) / (r[centre] / g[centre]);
        AsArray(avg[slot].bg_map, n) = (bArray / gArray) / (b[centre] / g[centre]);
        AsArray(avg[slot].g_map, n) = gArray / g[centre];
    }
    return 0;
}

void acs_multi_light_fusion(const isp_acs_calibration_cfg *cfg, const acs_light_avg avg[ACS_LIGHT_NUM],
                            const acs_src_valid *valid, acs_light_fusion *fusion, int light_num)
{
    if (cfg == nullptr || avg == nullptr || valid == nullptr || fusion == nullptr) {
        ACS_REPORT("acs_multi_light_fusion", "%s: LINE: %d acs_table is null pointer!\n");
        return;
    }
    if (light_num < ACS_LIGHT_NUM) {
        ACS_REPORT("acs_multi_light_fusion", "%s: LINE: %d invalid light_num %d: at least %d\n", light_num,
                   ACS_LIGHT_NUM);
        return;
    }
    if (isp_acs_check_cfg(cfg) != 0 || !ListsNameSlots(valid))
        return;
    const size_t n = PlaneSize(cfg);
    int yCount = 0;
    int ySlots[2] = {-1, -1};
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        if (!IsPresent(cfg, slot))
            continue;
        printf("* Processing data : %s\n", cfg->raw_path[slot]);
        CopyMap(fusion->rg_map[slot], avg[slot].rg_map, n);
        CopyMap(fusion->bg_map[slot], avg[slot].bg_map, n);
        const std::vector<acs_light_list> &yLights = valid->y_lights;
        if (yCount < 2 && (yLights.empty() || std::find(yLights.begin(), yLights.end(), slot) != yLights.end()))
        {
            ySlots[yCount] = slot;
            CopyMap(fusion->y_g_map[yCount++], avg[slot].g_map, n);
        }
    }

    FuseColour(cfg, fusion->rg_map, EffectiveLights(cfg, valid->prof_rg_lights), EffectiveLights(cfg, valid->avg_rg_lights),
               fusion->prof_rg, fusion->avg_rg);
    FuseColour(cfg, fusion->bg_map, EffectiveLights(cfg, valid->prof_bg_lights), EffectiveLights(cfg, valid->avg_bg_lights),
               fusion->prof_bg, fusion->avg_bg);

    fusion->light_type_g_high = -1;
    fusion->light_type_g_low = -1;
    if (yCount < 2)
        return;
    const double *first = fusion->y_g_map[0];
    const double *second = fusion->y_g_map[1];
    if (CornerSum(cfg, first) <= CornerSum(cfg, second)) {
        GainFromMap(first, fusion->y_gain_high, n);
        GainFromMap(second, fusion->y_gain_low, n);
        fusion->light_type_g_high = static_cast<int16_t>(ySlots[0]);
        fusion->light_type_g_low = static_cast<int16_t>(ySlots[1]);
    } else {
        GainFromMap(second, fusion->y_gain_high, n);
        GainFromMap(first, fusion->y_gain_low, n);
        fusion->light_type_g_high = static_cast<int16_t>(ySlots[1]);
        fusion->light_type_g_low = static_cast<int16_t>(ySlots[0]);
    }
}

int acs_calc_light_index(const isp_acs_calibration_cfg *cfg, const acs_light_fusion *fusion,
                         int16_t light_index[ACS_LIGHT_INDEX_NUM], int index_num)
{
    if (index_num < ACS_LIGHT_INDEX_NUM) {
        ACS_REPORT("acs_calc_light_index", "%s: LINE: %d invalid index_num %d: at least %d\n", index_num,
                   ACS_LIGHT_INDEX_NUM);
        return -1;
    }
    if (cfg == nullptr || fusion == nullptr || light_index == nullptr) {
        ACS_REPORT("acs_calc_light_index", "%s: LINE: %d acs_table is null pointer!\n");
        return -1;
    }
    if (isp_acs_check_cfg(cfg) != 0)
        return -1;
    const size_t n = PlaneSize(cfg);
    Plane undivided = AllocPlane(cfg);
    if (!undivided)
        return -1;
    int16_t index[ACS_LIGHT_INDEX_NUM];
    std::fill(index, index + ACS_LIGHT_INDEX_NUM, static_cast<int16_t>(-1));
    MapArray work = AsArray(undivided.get(), n);
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        if (!IsPresent(cfg, slot))
            continue;
        work = AsArray(static_cast<const double *>(fusion->rg_map[slot]), n) *
               AsArray(static_cast<const double *>(fusion->prof_rg), n);
        index[slot] = acs_nearest_model(fusion->avg_rg, fusion->prof_rg, undivided.get(), cfg->model_ar_min,
                                        cfg->model_ar_step, n);
        work = AsArray(static_cast<const double *>(fusion->bg_map[slot]), n) *
               AsArray(static_cast<const double *>(fusion->prof_bg), n);
        index[32 + slot] = acs_nearest_model(fusion->avg_bg, fusion->prof_bg, undivided.get(), cfg->model_ab_min,
                                             cfg->model_ab_step, n);
    }
    index[31] = acs_nearest_model(fusion->avg_rg, fusion->prof_rg, nullptr, cfg->model_ar_min, cfg->model_ar_step, n);
    index[63] = acs_nearest_model(fusion->avg_bg, fusion->prof_bg, nullptr, cfg->model_ab_min, cfg->model_ab_step, n);

    printf("light_index:\n");
    for (int i = 0; i < ACS_LIGHT_INDEX_NUM; ++i) {
        printf("%d, ", index[i]);
        if (i == 31 || i == 63)
            printf("\n");
    }
    std::copy(index, index + ACS_LIGHT_INDEX_NUM, light_index);
    return 0;
}
