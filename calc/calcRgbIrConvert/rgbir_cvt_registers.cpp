#include "rgbir_cvt_model.h"

#include "boundscheck.h"

#include <stdio.h>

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

int32_t isp_rgbir4x4_cvt_version(char *version, uint32_t size)
{
    if (version == nullptr)
        return -1;
    const size_t room = size == 0 ? 128 : size;
    return snprintf_s(version, room, room - 1, "V2.0.0") < 0 ? -1 : 0;
}

int32_t zx_isp_rgbir4x4_input_check(const rgbir4x4_cvt_cfg *cfg)
{
    if (cfg == nullptr) {
        printf("NULL pointer !\n");
        return -1;
    }
    bool ok = cfg->width >= 128 && cfg->width <= 8192 && cfg->height >= 128 && cfg->height <= 8192 &&
              cfg->in_pattern <= 7 && cfg->out_pattern <= 3 && cfg->in_bits <= 16 && cfg->out_bits <= 16 &&
              cfg->stride <= 8192;
    for (int j = 0; j < 2; ++j)
        ok = ok && cfg->exp_ctrl[j] <= 2048 && cfg->gain[j] <= 4096;
    for (uint16_t level : cfg->channel_black_level)
        ok = ok && level <= 16384;
    return ok ? 0 : -1;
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
