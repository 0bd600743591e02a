// Rows of calcRgbIrConvert: the RGB-IR to Bayer conversion, its configuration check, the hardware
// model it runs and its version text.
#include "sweep.h"

#include "rgbir_cvt.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Side of the default square frame and also the lowest side the first two frame-size domains allow
// (128 to 8192), so a smaller value would put the defaults outside their own domain. The hardware
// row allocates its frames at this size whatever width and height it sweeps.
constexpr int kSide = 128;

// The base configuration of the configuration check and the conversion row. Each call builds a new
// one and overwrites just the fields it sweeps, so a swept value never leaks into the next call
// and the other fields keep the values given here.
rgbir4x4_cvt_cfg Config()
{
    rgbir4x4_cvt_cfg cfg;
    // Zeroes what is not assigned below, among it both patterns, out_blc_enable and the reserved
    // fields.
    std::memset(&cfg, 0, sizeof(cfg));
    // The three are set together because the stride has to equal the width.
    cfg.width = cfg.height = cfg.stride = kSide;
    cfg.in_bits = cfg.out_bits = 12;
    cfg.exp_ctrl[0] = 1500;
    cfg.exp_ctrl[1] = 75;
    // Gains count in 256ths, so 256 is a gain of 1.
    cfg.gain[0] = cfg.gain[1] = 256;
    // Thousandths in three groups of four: each group has one 1000 (places 0, 5 and 10) and ends
    // in -1000, a weight of 1 and one of -1 that sum to 0. The rows repeat places 0 and 11 as the
    // defaults of conv_matrix[0] and conv_matrix[11], so a change here belongs there too.
    const int16_t minusIr[12] = {1000, 0, 0, -1000, 0, 1000, 0, -1000, 0, 0, 1000, -1000};
    std::memcpy(cfg.conv_matrix, minusIr, sizeof(minusIr));
    cfg.in_blc_enable = 1;
    // The loop takes a reference, since a copy would leave the levels at 0. The value is also the
    // default of the black levels the two rows sweep.
    for (uint16_t &level : cfg.channel_black_level)
        level = 256;
    return cfg;
}

// A repeatable pattern that depends on the sample's index alone. Index 0 gives 300, 1 gives 337
// and 55 gives 335, as 2035 wraps to 35. As 37 and 2000 share no factor, 2000 samples in a row
// take each value from 300 to 2299 once, all within 12 bits.
double Scene(std::size_t i)
{
    return 300.0 + double((i * 37) % 2000);
}

// The Bayer and the IR outputs hold 12-bit samples.
void CheckPlane(sweep::Call &c, const std::vector<uint16_t> &plane, const char *what)
{
    // The limit is 12 bits, at most 4095, even when a row sweeps out_bits to another width,
    // because that field is only carried along.
    for (uint16_t v : plane)
        c.inField(v, 12, what);
}

// Reason given for leaving out probes the cast would disguise. INT_MIN cast to the 8-bit
// in_pattern has low bits of 0 and would arrive as the valid pattern 0; -1 cast to a 32-bit size
// would arrive as 4294967295.
constexpr const char *kUnsigned =
    "the field is unsigned: a negative value, or one beyond its width, is another value there";

// The same for narrow fields: 256 in an 8-bit field arrives as 0, and so does INT_MIN in a 16-bit
// one, so the callee would judge a different value from the one the row names.
constexpr const char *kNarrow =
    "the field is 8 or 16 bits wide: a value beyond its width is another value there";

// The fields the configuration carries into the frame descriptors and that no stage reads.
void CarriedFields(sweep::Row &row)
{
    // Shared by the two rows that pass an rgbir4x4_cvt_cfg; the hardware row has another structure
    // and declares its own reserved field.
    row.unsweptFields({"reserved", "spare"}, sweep::kFieldReserved);
}

} // namespace

SWEEP_ROW(calcRgbIrConvert, "isp_rgbir4x4_cvt_version")
{
    // Any buffer size in an unsigned 32-bit number (0 stands for 128).
    row.whole("size", sweep::Kind::Buffer, 16).domain(0, UINT32_MAX)
        .because("any length of the caller's buffer: 0 stands for 128, any other cuts the text")
        .without({"-1", "INT_MIN", "below low bound", "above high bound"}, kUnsigned);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        char text[128];
        // With no zero byte in the buffer beforehand, the string comparison below can end at the
        // right place only if the call wrote the terminator itself.
        std::memset(text, 'x', sizeof(text));
        c.output(text, "version");
        // Size 0 stands for 128; the text takes 7 bytes, so a size beyond the buffer writes no more.
        if (isp_rgbir4x4_cvt_version(text, uint32_t(a.whole("size"))) != 0)
            return c.refused("isp_rgbir4x4_cvt_version: size too small for the version text");
        // Reached only after a return of 0, so a text that was cut short yet reported as a success
        // fails here.
        c.expect(std::string(text) == "V2.0.0", "V2.0.0");
        return c.accepted();
    };
}

// Passes a configuration without any frames and judges the verdict alone: a nonzero return is a
// refusal, and a return of 0 must mean that the fields tested at the end are in range.
SWEEP_ROW(calcRgbIrConvert, "zx_isp_rgbir4x4_input_check")
{
    row.size("size", kSide, kSide).field({"width", "height", "stride"}).domain(128, 8192);
    // The frames are unpadded: the stride is the width.
    row.whole("stride", sweep::Kind::Whole, kSide).domain(128, 8192).without({"INT_MIN"}, kUnsigned);
    // INT_MIN is left out because its low 8 bits are 0, which is a valid pattern.
    row.whole("in_pattern", sweep::Kind::Choice, 0).upTo(7).codes(0, 7).without({"INT_MIN"}, kUnsigned);
    // A 14-bit black level that leaves a signal below the 12-bit full scale once shifted.
    row.whole("channel_black_level[0]", sweep::Kind::Whole, 256).field({"channel_black_level"}).domain(0, 16379)
        .without({"INT_MIN"}, kUnsigned);
    row.flag("in_blc_enable", 1);
    row.flag("out_blc_enable", 0);
    row.whole("out_pattern", sweep::Kind::Choice, 0).upTo(3).codes(0, 3);
    // Carried into the frame descriptors (the model works on 12-bit samples): the widths the
    // configuration allows.
    row.whole("in_bits", sweep::Kind::BitDepth, 12).domain(0, 16);
    row.whole("out_bits", sweep::Kind::BitDepth, 12).domain(0, 16);
    // This row sweeps the second entry and the conversion row the first; gain is split the same
    // way, and conv_matrix and channel_black_level are swept at one place in each row.
    row.whole("exp_ctrl[1]", sweep::Kind::Whole, 75).field({"exp_ctrl"}).domain(0, 2048).without({"INT_MIN"}, kNarrow);
    row.whole("gain[1]", sweep::Kind::Whole, 256).field({"gain"}).domain(0, 4096).without({"INT_MIN"}, kNarrow);
    row.whole("conv_matrix[11]", sweep::Kind::Whole, -1000).field({"conv_matrix"}).domain(-32768, 32767)
        .without({"INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"},
                 "the coefficient is a signed 16-bit number: the row cannot pass one outside it");
    CarriedFields(row);
    // A rule over two parameters, which their separate domains can't express: a stride of 256 is
    // in its domain, yet it fits only a size whose width is 256. The height plays no part.
    row.group("stride is the width", {"size", "stride"},
              [](const sweep::Args &a) { return a.whole("stride") == a.extent("size").width; });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        rgbir4x4_cvt_cfg cfg = Config();
        cfg.width = uint32_t(a.extent("size").width);
        cfg.height = uint32_t(a.extent("size").height);
        // Taken from its own parameter and not copied from the width, so that a stride unlike the
        // width reaches the check.
        cfg.stride = uint32_t(a.whole("stride"));
        cfg.in_pattern = uint8_t(a.whole("in_pattern"));
        cfg.channel_black_level[0] = uint16_t(a.whole("channel_black_level[0]"));
        cfg.in_blc_enable = uint32_t(a.whole("in_blc_enable"));
        cfg.out_blc_enable = uint32_t(a.whole("out_blc_enable"));
        cfg.out_pattern = uint32_t(a.whole("out_pattern"));
        cfg.in_bits = uint32_t(a.whole("in_bits"));
        cfg.out_bits = uint32_t(a.whole("out_bits"));
        cfg.exp_ctrl[1] = uint16_t(a.whole("exp_ctrl[1]"));
        cfg.gain[1] = uint16_t(a.whole("gain[1]"));
        cfg.conv_matrix[11] = int16_t(a.whole("conv_matrix[11]"));
        if (zx_isp_rgbir4x4_input_check(&cfg) != 0)
            return c.refused();
        // Tests the fields as stored, after the casts, against the same limits as the domains
        // above. The black level limit follows from the shift from 14 to 12 bits: 16379 >> 2 is
        // 4094, one below full scale, while 16380 >> 2 is 4095 and leaves no signal.
        c.expect(cfg.width >= 128 && cfg.width <= 8192 && cfg.height >= 128 && cfg.height <= 8192 &&
                     cfg.stride == cfg.width && cfg.in_pattern <= 7 && cfg.channel_black_level[0] < 16380 &&
                     cfg.out_pattern <= 3 && cfg.in_bits <= 16 && cfg.out_bits <= 16 && cfg.exp_ctrl[1] <= 2048 &&
                     cfg.gain[1] <= 4096,
                 "the configuration is in range");
        return c.accepted();
    };
}

// Runs the whole conversion from a configuration: it allocates an input and two output frames to
// fit the swept size, then checks each output sample's width if the call accepts.
SWEEP_ROW(calcRgbIrConvert, "isp_rgbir4x4_func")
{
    row.frame("in", 12); // any frame is converted: it measures no scene
    // The frames the row allocates are of this size.
    row.size("size", kSide, kSide).field({"width", "height"}).domain(128, 8192);
    // The frames are unpadded: the stride is their width.
    row.whole("stride", sweep::Kind::Whole, kSide).domain(128, 8192).without({"INT_MIN"}, kUnsigned)
        .within({"size"}, "the width", [](const sweep::Args &a) {
            // Lower and upper bound are the same, so the one valid stride moves with the size: a
            // width of 256 gives the range 256 to 256.
            const double width = double(a.extent("size").width);
            return sweep::Bounds{width, width};
        });
    row.whole("in_pattern", sweep::Kind::Choice, 0).upTo(7).codes(0, 7).without({"INT_MIN"}, kUnsigned);
    row.whole("out_pattern", sweep::Kind::Choice, 0).upTo(3).codes(0, 3);
    row.whole("in_bits", sweep::Kind::BitDepth, 12).domain(0, 16);
    row.whole("out_bits", sweep::Kind::BitDepth, 12).domain(0, 16);
    row.whole("exp_ctrl[0]", sweep::Kind::Whole, 1500).field({"exp_ctrl"}).domain(0, 2048).without({"INT_MIN"}, kNarrow);
    CarriedFields(row);
    // In 256ths: up to 16x.
    row.whole("gain[0]", sweep::Kind::Whole, 256).field({"gain"}).domain(0, 4096).without({"INT_MIN"}, kUnsigned);
    // Thousandths in a signed 16-bit field.
    row.whole("conv_matrix[0]", sweep::Kind::Whole, 1000).field({"conv_matrix"}).domain(-32768, 32767)
        .without({"INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"},
                 "the coefficient is a signed 16-bit number: the row cannot pass one outside it");
    row.whole("channel_black_level[3]", sweep::Kind::Whole, 256).field({"channel_black_level"}).domain(0, 16379)
        .without({"INT_MIN"}, kUnsigned);
    row.flag("in_blc_enable", 1);
    // On by default here, although Config() leaves it at 0, so the default call runs with both
    // flags set.
    row.flag("out_blc_enable", 1);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        rgbir4x4_cvt_cfg cfg = Config();
        cfg.in_blc_enable = uint32_t(a.whole("in_blc_enable"));
        cfg.out_blc_enable = uint32_t(a.whole("out_blc_enable"));
        cfg.stride = uint32_t(a.whole("stride"));
        cfg.gain[0] = uint16_t(a.whole("gain[0]"));
        cfg.conv_matrix[0] = int16_t(a.whole("conv_matrix[0]"));
        cfg.channel_black_level[3] = uint16_t(a.whole("channel_black_level[3]"));
        const sweep::Extent size = a.extent("size");
        cfg.width = uint32_t(size.width);
        cfg.height = uint32_t(size.height);
        cfg.in_pattern = uint8_t(a.whole("in_pattern"));
        cfg.out_pattern = uint32_t(a.whole("out_pattern"));
        cfg.in_bits = uint32_t(a.whole("in_bits"));
        cfg.out_bits = uint32_t(a.whole("out_bits"));
        cfg.exp_ctrl[0] = uint16_t(a.whole("exp_ctrl[0]"));
        // The caller allocates its frames by the size it gives (no length goes with the pointers);
        // a size beyond the configuration's range gets frames of the valid size, past which the
        // guard page lies.
        const bool allocatable = size.width >= 128 && size.width <= 8192 && size.height >= 128 && size.height <= 8192;
        // A size of 256 x 128 gives 32768 samples. One of 64 x 128 is out of range and gets the
        // 16384 samples of the default frame, while cfg still carries 64 x 128 for the call to
        // judge.
        const std::size_t samples = allocatable ? std::size_t(size.width * size.height) : std::size_t(kSide * kSide);
        const std::vector<uint16_t> samplesIn = sweep::SamplesAs<uint16_t>(a.fill("in"), samples, 12, Scene);
        // Buffer sizes are in bytes, two for each 16-bit sample.
        sweep::GuardedBuffer in(samples * 2), bayer(samples * 2, 7), ir(samples * 2, 7);
        // The call reads from the guarded buffer and not from the vector, so that a read past the
        // end of the input meets the guard page too.
        std::copy(samplesIn.begin(), samplesIn.end(), in.as<uint16_t>());
        c.output(bayer.data(), bayer.size(), "bayer_out");
        c.output(ir.data(), ir.size(), "ir_out");
        if (isp_rgbir4x4_func(in.as<uint16_t>(), bayer.as<uint16_t>(), ir.as<uint16_t>(), &cfg) != 0)
            return c.refused();
        // Frames have no padding, so the samples form one unbroken run and the whole plane can be
        // checked. After a refusal the outputs are not looked at.
        CheckPlane(c, std::vector<uint16_t>(bayer.as<uint16_t>(), bayer.as<uint16_t>() + samples), "bayer_out");
        CheckPlane(c, std::vector<uint16_t>(ir.as<uint16_t>(), ir.as<uint16_t>() + samples), "ir_out");
        return c.accepted();
    };
}

// Drives the model through its registers directly, without a configuration. The frames stay at
// kSide x kSide while the registers' width and height are swept, so the row can ask for more than
// the buffers hold.
SWEEP_ROW(calcRgbIrConvert, "zx_isp_rgbir4x4_hw")
{
    row.frame("in", 12); // any frame is converted: it measures no scene
    row.whole("in_pattern", sweep::Kind::Choice, 2).upTo(7).codes(0, 7).without({"INT_MIN"}, kUnsigned);
    row.whole("out_pattern", sweep::Kind::Choice, 1).upTo(3).codes(0, 3);
    // A threshold T0 of the 12-bit IR samples.
    row.whole("ir_range[0]", sweep::Kind::Whole, 2339).field({"ir_range"}).domain(0, 4095).without({"INT_MIN"}, kUnsigned);
    // The registers' size against the frames of kSide x kSide the row allocates (their descriptors).
    row.whole("width", sweep::Kind::Whole, kSide).domain(4, 8192).allocation(kSide).without({"INT_MIN"}, kNarrow);
    // The domain reaches 8192 but the buffers have only 128 lines; allocation() states that
    // second, lower limit.
    row.whole("height", sweep::Kind::Whole, kSide).domain(4, 8192).allocation(kSide).without({"INT_MIN"}, kNarrow);
    // The border the interpolation reads beyond the frame: 4 in every configuration, up to 64.
    row.whole("ext_x", sweep::Kind::Whole, 4).domain(4, 64).without({"INT_MIN"}, kNarrow);
    row.whole("ext_y", sweep::Kind::Whole, 4).domain(4, 64).without({"INT_MIN"}, kNarrow);
    // Margins of the direction choice: every value of the 8-bit register is one.
    row.whole("dir_margin_v", sweep::Kind::Whole, 100).domain(0, 255)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kNarrow);
    // The domain fills the register, so a probe outside it would wrap to a valid margin: -1 would
    // arrive as 255.
    row.whole("dir_margin_h", sweep::Kind::Whole, 100).domain(0, 255)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kNarrow);
    // 64ths in a signed 16-bit field.
    row.whole("conv_matrix[4]", sweep::Kind::Whole, 0).field({"conv_matrix"}).domain(-32768, 32767)
        .without({"INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"},
                 "the coefficient is a signed 16-bit number: the row cannot pass one outside it");
    // Both flags are off by default here, unlike in the conversion row.
    row.flag("in_blc_enable", 0);
    row.flag("out_blc_enable", 0);
    // 12-bit black levels.
    row.whole("channel_black_level[0]", sweep::Kind::Whole, 64).field({"channel_black_level"}).domain(0, 4095)
        .without({"INT_MIN"}, kNarrow);
    // Gains in 256ths: the 16-bit registers.
    row.whole("ir_gain[0]", sweep::Kind::Whole, 448).field({"ir_gain"}).domain(0, 65535)
        .because("a 16-bit gain register in 256ths: every value is a gain")
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kNarrow);
    row.whole("g_gain[0]", sweep::Kind::Whole, 256).field({"g_gain"}).domain(0, 65535)
        .because("a 16-bit gain register in 256ths: every value is a gain")
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kNarrow);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.outputFields({"ir_sum"});
    row.unsweptFields({"rgbir4x4_image.width", "rgbir4x4_image.height", "rgbir4x4_image.stride", "rgbir4x4_image.data"},
                      "the caller's statement of its buffer: the row gives each frame the descriptor of the buffer it "
                      "allocates and sweeps the registers' size against it");
    row.unsweptFields({"bits", "pattern"}, "carried for the caller: the model reads 12-bit samples in the registers' patterns");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The braces zero all registers first, so those not assigned below, ir_sum among them,
        // start at 0.
        rgbir4x4_hw_regs regs{};
        regs.width = uint16_t(a.whole("width"));
        regs.height = uint16_t(a.whole("height"));
        regs.ext_x = uint8_t(a.whole("ext_x"));
        regs.ext_y = uint8_t(a.whole("ext_y"));
        regs.in_pattern = uint8_t(a.whole("in_pattern"));
        regs.out_pattern = uint32_t(a.whole("out_pattern"));
        regs.dir_margin_v = uint8_t(a.whole("dir_margin_v"));
        regs.dir_margin_h = uint8_t(a.whole("dir_margin_h"));
        // The same coefficients as in Config(), but in 64ths: 1000 thousandths become 64.
        const int16_t minusIr[12] = {64, 0, 0, -64, 0, 64, 0, -64, 0, 0, 64, -64};
        std::memcpy(regs.conv_matrix, minusIr, sizeof(minusIr));
        // Has to follow the memcpy, which would otherwise put 0 back over the swept value.
        regs.conv_matrix[4] = int16_t(a.whole("conv_matrix[4]"));
        regs.in_blc_enable = uint32_t(a.whole("in_blc_enable"));
        regs.out_blc_enable = uint32_t(a.whole("out_blc_enable"));
        for (uint16_t &level : regs.channel_black_level)
            level = 64;
        // Has to follow the loop for the same reason: the loop writes 64 to each level, this one
        // included.
        regs.channel_black_level[0] = uint16_t(a.whole("channel_black_level[0]"));
        regs.ir_range[0] = uint16_t(a.whole("ir_range[0]"));
        // Fixed while ir_range[0] sweeps up to 4095, so the first threshold can also lie above
        // this second one.
        regs.ir_range[1] = 3764;
        regs.ir_gain[0] = uint16_t(a.whole("ir_gain[0]"));
        // 278 / 256 is about 1.09, against 448 / 256 = 1.75 for the default of ir_gain[0].
        regs.ir_gain[1] = 278;
        regs.g_gain[0] = uint16_t(a.whole("g_gain[0]"));
        regs.g_gain[1] = 256;
        // 128 x 128 samples of 2 bytes make 32768 bytes for each frame.
        constexpr std::size_t kBytes = kSide * kSide * 2;
        const std::vector<uint16_t> samples = sweep::SamplesAs<uint16_t>(a.fill("in"), kSide * kSide, 12, Scene);
        sweep::GuardedBuffer in(kBytes), bayer(kBytes, 7), ir(kBytes, 7);
        std::copy(samples.begin(), samples.end(), in.as<uint16_t>());
        // The values go in by position, so they depend on the order of the members of
        // rgbir4x4_image. The pattern is merely carried, which is why the input can hold
        // out_pattern as well: the model takes the input's order from regs.in_pattern.
        rgbir4x4_image input{kSide, kSide, 12, kSide, regs.out_pattern, in.as<uint16_t>()};
        rgbir4x4_image bayerOut{kSide, kSide, 12, kSide, regs.out_pattern, bayer.as<uint16_t>()};
        rgbir4x4_image irOut{kSide, kSide, 12, kSide, regs.out_pattern, ir.as<uint16_t>()};
        c.output(bayer.data(), bayer.size(), "bayer_out");
        c.output(ir.data(), ir.size(), "ir_out");
        if (zx_isp_rgbir4x4_hw(&input, &bayerOut, &irOut, &regs) != 0)
            return c.refused();
        const std::size_t written = std::size_t(regs.width) * regs.height;
        CheckPlane(c, std::vector<uint16_t>(bayer.as<uint16_t>(), bayer.as<uint16_t>() + written), "bayer_out");
        CheckPlane(c, std::vector<uint16_t>(ir.as<uint16_t>(), ir.as<uint16_t>() + written), "ir_out");
        return c.accepted();
    };
}
