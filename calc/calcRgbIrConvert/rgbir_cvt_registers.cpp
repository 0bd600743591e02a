#include "rgbir_cvt_model.h"

#include "boundscheck.h"

#include <stdio.h>

#include <string>

namespace {
// 14-bit black levels become 12-bit ones (>> 2); 16380 and above would leave no signal below 4095.
constexpr long long kLargestBlackLevel = 16379;
} // namespace

namespace rgbircvt {

void DeriveRegisters(const rgbir4x4_cvt_cfg &cfg, rgbir4x4_hw_regs &regs)
{
    regs = rgbir4x4_hw_regs{};
    regs.reserved = cfg.reserved;
    regs.width = static_cast<uint16_t>(cfg.width);
    regs.height = static_cast<uint16_t>(cfg.height);
    regs.in_pattern = cfg.in_pattern;
    regs.out_pattern = cfg.out_pattern;
    regs.in_blc_enable = cfg.in_blc_enable;
    regs.out_blc_enable = cfg.out_blc_enable;
    regs.g_gain[0] = cfg.gain[0];
    regs.g_gain[1] = cfg.gain[1];
    regs.ext_x = regs.ext_y = 4;
    regs.dir_margin_v = regs.dir_margin_h = 100;
    for (int i = 0; i < 12; ++i)
        regs.conv_matrix[i] = static_cast<int16_t>(static_cast<float>(cfg.conv_matrix[i]) * 64.0f / 1000.0f);
    uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) {
        regs.channel_black_level[i] = static_cast<uint16_t>(cfg.channel_black_level[i] >> 2);
        sum += cfg.channel_black_level[i];
    }
    const uint32_t average = (sum + 2) >> 2;
    for (int j = 0; j < 2; ++j) {
        const uint32_t s = cfg.exp_ctrl[j] + average;
        if (s < 2045) {
            regs.ir_range[j] = static_cast<uint16_t>(4095 - s);
            regs.ir_gain[j] = static_cast<uint16_t>((regs.ir_range[j] / 2 + 1048320u) / regs.ir_range[j]);
        } else {
            regs.ir_range[j] = 2050;
            regs.ir_gain[j] = 511;
        }
    }
}

} // namespace rgbircvt

namespace {

/* The first configuration value outside its range, as a text naming the field; empty when
 * every value is in range. The frames are read with rows width samples apart, so the stride
 * must be the width; a black level must leave room below the 12-bit full scale. */
std::string ConfigFault(const rgbir4x4_cvt_cfg &cfg)
{
    return rgbircvt::FirstOutOfRange({{"width", cfg.width, 128, 8192},
                                      {"height", cfg.height, 128, 8192},
                                      {"in_pattern", cfg.in_pattern, 0, 7},
                                      {"out_pattern", cfg.out_pattern, 0, 3},
                                      {"in_bits", cfg.in_bits, 0, 16},
                                      {"out_bits", cfg.out_bits, 0, 16},
                                      {"in_blc_enable", cfg.in_blc_enable, 0, 1},
                                      {"out_blc_enable", cfg.out_blc_enable, 0, 1},
                                      {"stride", cfg.stride, cfg.width, cfg.width},
                                      {"exp_ctrl[0]", cfg.exp_ctrl[0], 0, 2048},
                                      {"exp_ctrl[1]", cfg.exp_ctrl[1], 0, 2048},
                                      {"gain[0]", cfg.gain[0], 0, 4096},
                                      {"gain[1]", cfg.gain[1], 0, 4096},
                                      {"channel_black_level[0]", cfg.channel_black_level[0], 0, kLargestBlackLevel},
                                      {"channel_black_level[1]", cfg.channel_black_level[1], 0, kLargestBlackLevel},
                                      {"channel_black_level[2]", cfg.channel_black_level[2], 0, kLargestBlackLevel},
                                      {"channel_black_level[3]", cfg.channel_black_level[3], 0, kLargestBlackLevel}});
}

} // namespace

int32_t isp_rgbir4x4_cvt_version(char *version, uint32_t size)
{
    static const char kVersion[] = "V2.0.0";
    // A buffer too short for the text is refused before anything is written into it.
    if (version == nullptr || (size != 0 && size < sizeof(kVersion)))
        return -1;
    // Size 0 stands for 128; the text takes 7 bytes, so a larger buffer is written no further.
    const size_t room = size == 0 || size > 16 ? 16 : size;
    return snprintf_s(version, room, room - 1, "%s", kVersion) < 0 ? -1 : 0;
}

int32_t zx_isp_rgbir4x4_input_check(const rgbir4x4_cvt_cfg *cfg)
{
    if (cfg == nullptr) {
        printf("NULL pointer !\n");
        return -1;
    }
    const std::string fault = ConfigFault(*cfg);
    if (fault.empty())
        return 0;
    printf("zx_isp_rgbir4x4_input_check: %s\n", fault.c_str());
    return -1;
}

int32_t isp_rgbir4x4_func(uint16_t *in, uint16_t *bayer_out, uint16_t *ir_out, const rgbir4x4_cvt_cfg *cfg)
{
    if (in == nullptr || bayer_out == nullptr || ir_out == nullptr || cfg == nullptr) {
        printf("NULL pointer !\n");
        return -1;
    }
    if (zx_isp_rgbir4x4_input_check(cfg) != 0) {
        printf("Parameter ERROR !\n");
        return -1;
    }
    rgbir4x4_image input = {cfg->width, cfg->height, cfg->in_bits, cfg->stride, cfg->out_pattern, in};
    rgbir4x4_image bayer = {cfg->width, cfg->height, cfg->out_bits, cfg->stride, cfg->out_pattern, bayer_out};
    rgbir4x4_image ir = {cfg->width, cfg->height, cfg->out_bits, cfg->stride, cfg->out_pattern, ir_out};
    rgbir4x4_hw_regs regs;
    rgbircvt::DeriveRegisters(*cfg, regs);
    return zx_isp_rgbir4x4_hw(&input, &bayer, &ir, &regs) == 0 ? 0 : -1;
}
