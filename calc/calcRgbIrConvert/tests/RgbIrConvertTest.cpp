// The conversion library's plain interface: version, configuration check and exports.

#include "rgbir_cvt.h"

#include "ExportedSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Width sits at its lower limit and height at its upper one, so the accepted baseline covers both
// ends. Each case then breaks a single field of a fresh copy.
rgbir4x4_cvt_cfg Valid()
{
    rgbir4x4_cvt_cfg cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.width = 128;
    cfg.height = 8192;
    cfg.stride = 128;
    return cfg;
}

TEST(RgbIrConvertInterface, ConfigurationCheck)
{
    // The text is both the case label and the expected message, so its value and limits have to
    // match what the lambda sets. With width 128 the stride range shrinks to 128..128, so 129 is
    // already refused.
    const std::vector<std::pair<const char *, std::function<void(rgbir4x4_cvt_cfg &)>>> cases = {
        {"out_pattern 4 is outside 0..3", [](rgbir4x4_cvt_cfg &c) { c.out_pattern = 4; }},
        {"in_pattern 8 is outside 0..7", [](rgbir4x4_cvt_cfg &c) { c.in_pattern = 8; }},
        {"width 127 is outside 128..8192", [](rgbir4x4_cvt_cfg &c) { c.width = 127; }},
        {"height 8193 is outside 128..8192", [](rgbir4x4_cvt_cfg &c) { c.height = 8193; }},
        {"in_bits 17 is outside 0..16", [](rgbir4x4_cvt_cfg &c) { c.in_bits = 17; }},
        {"out_bits 17 is outside 0..16", [](rgbir4x4_cvt_cfg &c) { c.out_bits = 17; }},
        {"stride 8193 is outside 128..128", [](rgbir4x4_cvt_cfg &c) { c.stride = 8193; }},
        {"stride 0 is outside 128..128", [](rgbir4x4_cvt_cfg &c) { c.stride = 0; }},
        {"stride 129 is outside 128..128", [](rgbir4x4_cvt_cfg &c) { c.stride = 129; }},
        {"exp_ctrl[1] 2049 is outside 0..2048", [](rgbir4x4_cvt_cfg &c) { c.exp_ctrl[1] = 2049; }},
        {"gain[0] 4097 is outside 0..4096", [](rgbir4x4_cvt_cfg &c) { c.gain[0] = 4097; }},
        {"channel_black_level[3] 16385 is outside 0..16379", [](rgbir4x4_cvt_cfg &c) { c.channel_black_level[3] = 16385; }},
        {"channel_black_level[1] 16380 is outside 0..16379", [](rgbir4x4_cvt_cfg &c) { c.channel_black_level[1] = 16380; }},
    };
    // The unchanged baseline has to pass first; otherwise a -1 below could come from something
    // other than the changed field.
    rgbir4x4_cvt_cfg cfg = Valid();
    EXPECT_EQ(zx_isp_rgbir4x4_input_check(&cfg), 0);
    // One sample serves as all three image buffers, which is enough only while a refused call
    // touches no pixels.
    uint16_t sample = 0;
    for (const auto &[name, change] : cases) {
        cfg = Valid();
        change(cfg);
        testing::internal::CaptureStdout();
        EXPECT_EQ(zx_isp_rgbir4x4_input_check(&cfg), -1) << name;
        EXPECT_EQ(isp_rgbir4x4_func(&sample, &sample, &sample, &cfg), -1);
        // The reason is expected twice, from the direct check and from the conversion call, which
        // then adds its own error line.
        const std::string reason = std::string("zx_isp_rgbir4x4_input_check: ") + name + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), reason + reason + "Parameter ERROR !\n") << name;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(zx_isp_rgbir4x4_input_check(nullptr), -1);
    // cfg still holds the last case's black level of 16380, yet no range message is expected: a
    // null pointer has to be reported ahead of the configuration.
    EXPECT_EQ(isp_rgbir4x4_func(nullptr, &sample, &sample, &cfg), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NULL pointer !\nNULL pointer !\n");
}

TEST(RgbIrConvertInterface, VersionTextAndExports)
{
    char text[128];
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(isp_rgbir4x4_cvt_version(text, 0), 0); // size 0 stands for 128
    EXPECT_STREQ(text, "V2.0.0");
    // Six characters and the terminator fill size 7 exactly; size 6 below lacks room for the
    // terminator.
    EXPECT_EQ(isp_rgbir4x4_cvt_version(text, 7), 0);
    EXPECT_STREQ(text, "V2.0.0");
    // Too short for the text: refused, nothing written.
    for (uint32_t size : {1u, 4u, 6u}) {
        std::memset(text, 'x', sizeof(text));
        EXPECT_EQ(isp_rgbir4x4_cvt_version(text, size), -1) << size;
        // Comparing all 128 bytes also catches a lone terminator written on refusal.
        EXPECT_EQ(std::string(text, sizeof(text)), std::string(sizeof(text), 'x')) << size;
    }
    EXPECT_EQ(isp_rgbir4x4_cvt_version(nullptr, 16), -1);

    QStringList symbols = ExportedSymbols(QStringLiteral(RGBIR_CONVERT_LIBRARY));
    symbols.erase(std::remove_if(symbols.begin(), symbols.end(),
                                 [](const QString &s) { return s.startsWith('_'); }),
                  symbols.end());
    // The list comparison depends on order, so the expected names are kept sorted too.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"isp_rgbir4x4_cvt_version", "isp_rgbir4x4_func", "zx_isp_rgbir4x4_hw",
                                    "zx_isp_rgbir4x4_input_check"}))
        << symbols.join('\n').toStdString();
}

} // namespace
