/*
 * Turns raw frames of flat fields under several lights into the shading tables and light
 * coordinates of an ISP record. The colour path averages each light, fuses the averages, finds the
 * nearest model per light, resamples to the grid and checks the tables; the Y path does the same
 * with two G maps only. Both entry points check their pointers and the configuration first, then
 * run under Guarded, which turns allocation and OpenCV exceptions into -1. Results are built in a
 * working copy, so a failed run leaves the caller's record as it was.
 */
#include "acs_internal.h"

#include "boundscheck.h"

#include <opencv2/core.hpp>

#include <Eigen/Core>

#include <algorithm>
#include <new>

namespace acs {

namespace {

constexpr int kRequiredFirst = ACS_LIGHT_A;
constexpr int kRequiredLast = ACS_LIGHT_CWF;
// Seven valid lights pass and six do not, whichever they are; the required range is checked
// separately.
constexpr int kLeastLights = 7;

/* The maps of one colour calibration: three per present slot (the fusion works on them in
 * place) and six fused maps. */
struct CalibrationMaps {
    Plane avg[ACS_LIGHT_NUM][3];
    Plane fused[6];

    // Slots without a light keep empty planes, which Bind later hands on as null pointers. On a
    // failure the planes already made are released with the struct.
    bool Allocate(const isp_acs_calibration_cfg *cfg)
    {
        for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
            if (!IsPresent(cfg, slot))
                continue;
            for (Plane &map : avg[slot]) {
                map = AllocPlane(cfg);
                if (!map)
                    return false;
            }
        }
        for (Plane &map : fused) {
            map = AllocPlane(cfg);
            if (!map)
                return false;
        }
        return true;
    }

    // averages and fusion get the same rg and bg buffers, so acs_multi_light_fusion copies nothing
    // and divides the averages in place: afterwards they hold maps relative to the profile. The
    // struct keeps ownership and must outlive both records.
    void Bind(acs_light_avg averages[ACS_LIGHT_NUM], acs_light_fusion *fusion) const
    {
        for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
            averages[slot] = {avg[slot][0].get(), avg[slot][1].get(), avg[slot][2].get()};
            fusion->rg_map[slot] = averages[slot].rg_map;
            fusion->bg_map[slot] = averages[slot].bg_map;
        }
        // These must be the slots LightLists names in y_lights, in slot order. The fusion then
        // finds each G map already in place; with other slots it would copy one light's map over
        // another's.
        fusion->y_g_map[0] = averages[ACS_LIGHT_A].g_map;
        fusion->y_g_map[1] = averages[ACS_LIGHT_D50].g_map;
        fusion->avg_rg = fused[0].get();
        fusion->avg_bg = fused[1].get();
        fusion->prof_rg = fused[2].get();
        fusion->prof_bg = fused[3].get();
        fusion->y_gain_high = fused[4].get();
        fusion->y_gain_low = fused[5].get();
    }
};

int CheckLights(const isp_acs_calibration_cfg *cfg)
{
    int count = 0;
    for (int32_t valid : cfg->light_valid)
        count += valid == 1 ? 1 : 0;
    if (count < kLeastLights) {
        printf("Input light source must be more than 7!\n");
        return -1;
    }
    for (int slot = kRequiredFirst; slot <= kRequiredLast; ++slot) {
        if (cfg->light_valid[slot] != 1) {
            printf("One or more of the light A, D50, D65, TL84, D75, CWF is missing!\n");
            return -1;
        }
    }
    return 0;
}

// The averaging lists depend on which lights exist: U30 is preferred, U35 is used only without it,
// and with neither the mean is taken over three maps instead of four. The profile lists stay
// empty, which the fusion reads as every present light.
acs_src_valid LightLists(const isp_acs_calibration_cfg *cfg)
{
    acs_src_valid lists;
    lists.y_lights = {ACS_LIGHT_A, ACS_LIGHT_D50};
    if (cfg->light_valid[ACS_LIGHT_U30] == 1) {
        lists.avg_rg_lights = {ACS_LIGHT_A, ACS_LIGHT_D50, ACS_LIGHT_D65, ACS_LIGHT_U30};
        lists.avg_bg_lights = {ACS_LIGHT_A, ACS_LIGHT_D50, ACS_LIGHT_U30, ACS_LIGHT_TL84};
    } else if (cfg->light_valid[ACS_LIGHT_U35] == 1) {
        lists.avg_rg_lights = {ACS_LIGHT_A, ACS_LIGHT_D50, ACS_LIGHT_D65, ACS_LIGHT_U35};
        lists.avg_bg_lights = {ACS_LIGHT_A, ACS_LIGHT_D50, ACS_LIGHT_U35, ACS_LIGHT_TL84};
    } else {
        lists.avg_rg_lights = {ACS_LIGHT_A, ACS_LIGHT_D50, ACS_LIGHT_D65};
        lists.avg_bg_lights = {ACS_LIGHT_A, ACS_LIGHT_D50, ACS_LIGHT_TL84};
    }
    return lists;
}

void FillCalibration(const isp_acs_calibration_cfg *cfg, const acs_light_fusion &fusion, const int16_t *index,
                     isp_cmos_acs *acs, isp_acs_light_coordinate *coordinate)
{
    acs->acs_attr.en = 1;
    acs->acs_attr.y_strength = 256;
    acs->acs_attr.run_interval = 2;
    acs->acs_attr.lock_en = 0;
    isp_acs_calib_param &param = acs->acs_calib_param;
    param.model_ar_min = static_cast<float>(cfg->model_ar_min);
    param.model_ar_step = static_cast<float>(cfg->model_ar_step);
    param.model_ab_min = static_cast<float>(cfg->model_ab_min);
    param.model_ab_step = static_cast<float>(cfg->model_ab_step);
    param.light_type_g_high = fusion.light_type_g_high;
    param.light_type_g_low = fusion.light_type_g_low;
    for (int i = 0; i < ACS_LIGHT_INDEX_NUM; ++i)
        param.light_index[i] = index[i];
    // index holds the rg models from 0 and the bg models from 32, and a coordinate is written bg
    // first: slot 3 gets {index[35], index[3]}. An absent slot gets -1 for both.
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot)
        coordinate->light_coord[slot] = {index[32 + slot], index[slot]};
    // The extra entry after the last light is the model nearest to a flat map of 1.0, kept at 31
    // for rg and 63 for bg.
    coordinate->light_coord[ACS_LIGHT_NUM] = {index[63], index[31]};
}

/* A working copy of the caller's record, so that results reach the caller only once every
 * step has succeeded; null (after "malloc failed!") when it cannot be made. */
std::unique_ptr<isp_cmos_acs> WorkingCopy(const isp_cmos_acs *acs)
{
    std::unique_ptr<isp_cmos_acs> copy(new (std::nothrow) isp_cmos_acs(*acs));
    if (!copy)
        printf("malloc failed!\n");
    return copy;
}

int ColourCalibration(const isp_acs_calibration_cfg *cfg, isp_cmos_acs *acs, isp_acs_light_coordinate *coordinate)
{
    CalibrationMaps maps;
    if (!maps.Allocate(cfg))
        return -1;
    acs_light_avg averages[ACS_LIGHT_NUM] = {};
    acs_light_fusion fusion = {};
    maps.Bind(averages, &fusion);

    // CheckLights has to pass before the fusion, because without A or D50 a G map bound above
    // would be null.
    if (acs_single_light_average(cfg, averages, ACS_LIGHT_NUM) != 0 || CheckLights(cfg) != 0)
        return -1;

    const acs_src_valid lists = LightLists(cfg);
    acs_multi_light_fusion(cfg, averages, &lists, &fusion, ACS_LIGHT_NUM);
    int16_t index[ACS_LIGHT_INDEX_NUM];
    if (acs_calc_light_index(cfg, &fusion, index, ACS_LIGHT_INDEX_NUM) != 0)
        return -1;
    isp_lsc_grid_step grid = {};
    acs_calc_grid_step(cfg, &grid);

    std::unique_ptr<isp_cmos_acs> result = WorkingCopy(acs);
    if (!result || resample_image(cfg, &fusion, &grid, result.get()) != 0)
        return -1;
    // This is the last step that can fail. The coordinates are also filled in a local record, so
    // both outputs are written together or not at all.
    if (CheckTables(*result, true) != 0)
        return -1;
    isp_acs_light_coordinate points = {};
    FillCalibration(cfg, fusion, index, result.get(), &points);
    *acs = *result;
    *coordinate = points;
    return 0;
}

int YShadingCalibration(const isp_acs_calibration_cfg *cfg, isp_cmos_acs *acs)
{
    Plane high = AllocPlane(cfg);
    // The second plane is tried only after the first succeeds, so testing low alone covers both.
    Plane low = high ? AllocPlane(cfg) : Plane();
    if (!low)
        return -1;
    int16_t highType = -1;
    int16_t lowType = -1;
    if (y_shading_calibration(cfg, high.get(), low.get(), highType, lowType) != 0)
        return -1;
    isp_lsc_grid_step grid = {};
    acs_calc_grid_step(cfg, &grid);
    std::unique_ptr<isp_cmos_acs> result = WorkingCopy(acs);
    if (!result || resample_y_image(cfg, high.get(), low.get(), &grid, result.get()) != 0 ||
        CheckTables(*result, false) != 0)
        return -1;
    // Only the Y table and its two light types are taken over; colour tables from an earlier
    // calibration in the same record stay as they are.
    acs->acs_y_shading_lut = result->acs_y_shading_lut;
    acs->acs_calib_param.light_type_g_high = highType;
    acs->acs_calib_param.light_type_g_low = lowType;
    return 0;
}

/* Runs a calculation that may meet a failed allocation inside OpenCV or Eigen. */
template <typename Function>
int Guarded(Function function)
{
    // Planes and working copies held by the function are released while the exception unwinds, so
    // returning -1 leaks nothing of theirs.
    try {
        return function();
    } catch (const std::bad_alloc &) {
        printf("malloc failed!\n");
    } catch (const cv::Exception &error) {
        printf("opencv error: %s\n", error.what());
    }
    return -1;
}

} // namespace

} // namespace acs

using namespace acs;

int mpi_isp_acs_version(char *version)
{
    if (version == nullptr)
        return -1;
    // The buffer must hold ACS_PATH_LEN characters, since that is the size strcpy_s is told.
    return strcpy_s(version, ACS_PATH_LEN, "V1.0.0") == 0 ? 0 : -1;
}

int mpi_isp_acs_calibration(const isp_acs_calibration_cfg *cfg, isp_cmos_acs *acs, isp_acs_light_coordinate *coordinate)
{
    if (cfg == nullptr || acs == nullptr || coordinate == nullptr) {
        ACS_REPORT("mpi_isp_acs_calibration", "%s: LINE: %d acs_table is null pointer!\n");
        return -1;
    }
    if (isp_acs_check_cfg(cfg) != 0)
        return -1;
    return Guarded([&] { return ColourCalibration(cfg, acs, coordinate); });
}

int mpi_isp_y_shading_calibration(const isp_acs_calibration_cfg *cfg, isp_cmos_acs *acs)
{
    if (cfg == nullptr || acs == nullptr) {
        ACS_REPORT("mpi_isp_y_shading_calibration", "%s: LINE: %d acs_table is null pointer!\n");
        return -1;
    }
    if (isp_acs_check_cfg(cfg) != 0)
        return -1;
    return Guarded([&] { return YShadingCalibration(cfg, acs); });
}

// Forms the gain planes of the two y_light_type lights and decides which is high and which is low.
// It repeats the pointer and configuration checks because it can also be called directly, not just
// through YShadingCalibration.
int y_shading_calibration(const isp_acs_calibration_cfg *cfg, double *high, double *low, int16_t &high_type,
                          int16_t &low_type)
{
    if (cfg == nullptr || high == nullptr || low == nullptr) {
        ACS_REPORT("y_shading_calibration", "%s: LINE: %d acs_table is null pointer!\n");
        return -1;
    }
    if (isp_acs_check_cfg(cfg) != 0)
        return -1;
    // The values index the light slots when the frames are read, so they are checked before any
    // file is opened.
    for (int32_t slot : cfg->y_light_type) {
        if (slot < 0 || slot >= ACS_LIGHT_NUM) {
            ACS_REPORT("y_shading_calibration", "%s: LINE: %d invalid value of y_light_type\n");
            return -1;
        }
    }
    // Each G map is formed in a working plane that becomes its gain plane; the caller's planes
    // are written only when both frames have been read.
    Plane first = AllocPlane(cfg);
    Plane second = first ? AllocPlane(cfg) : Plane();
    if (!second)
        return -1;
    double *maps[2] = {first.get(), second.get()};
    const size_t n = PlaneSize(cfg);
    const size_t centre = CentreIndex(cfg);
    for (int k = 0; k < 2; ++k) {
        // Only the G plane is asked for; the null R and B arguments stand for planes not wanted.
        if (acs_read_raw(cfg, cfg->y_light_type[k], nullptr, maps[k], nullptr) != 0) {
            printf("read raw files failed!\n");
            return -1;
        }
        Eigen::Map<Eigen::ArrayXd> map(maps[k], static_cast<Eigen::Index>(n));
        // Relative to its centre each map reads 1.0 there, so the corner sums below compare
        // falloff and not the brightness of the two frames.
        map /= maps[k][centre];
    }
    const size_t cols = static_cast<size_t>(PlaneCols(cfg));
    // With 4 columns and 3 rows, n is 12 and the corners are elements 0, 3, 8 and 11.
    auto cornerSum = [&](const double *map) { return map[0] + map[cols - 1] + map[n - cols] + map[n - 1]; };
    // Darker corners need more gain, so the smaller sum is the high light: 1.6 against 2.0 makes
    // the first one high. A tie also goes to the first.
    const bool firstIsHigh = cornerSum(maps[0]) <= cornerSum(maps[1]);
    for (double *map : maps) {
        Eigen::Map<Eigen::ArrayXd> array(map, static_cast<Eigen::Index>(n));
        // The brightest sample gets gain 1.0 and one at half of it gets 2.0. This has to follow
        // the corner comparison, because the inversion swaps dark and bright.
        array = array.maxCoeff() / array;
    }
    std::copy(maps[firstIsHigh ? 0 : 1], maps[firstIsHigh ? 0 : 1] + n, high);
    std::copy(maps[firstIsHigh ? 1 : 0], maps[firstIsHigh ? 1 : 0] + n, low);
    // The types follow the same choice as the copies above, which keeps each plane paired with its
    // light.
    high_type = static_cast<int16_t>(cfg->y_light_type[firstIsHigh ? 0 : 1]);
    low_type = static_cast<int16_t>(cfg->y_light_type[firstIsHigh ? 1 : 0]);
    return 0;
}
