// RAW layouts, sample coding and capture names.

#include "SynthCapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace synthcap;
using synthcap::testing::Clean;

namespace {

// A flat scene that sends light of one sensor colour only (R, G, B, IR).
SceneSpec OneColour(int colour, const SensorFormat &format)
{
    // Only one colour carries signal and the black level is zero, so a site that does not see that
    // colour reads exactly 0 and any value above 0 marks a lit site. The IR cut is off because it
    // would remove the signal when the chosen colour is IR.
    SceneSpec scene = Clean(SceneKind::Flat);
    // This replaces the whole format, size included, so the caller's format decides everything
    // about the mosaic.
    scene.format = format;
    scene.useFlatSignal = true;
    scene.flatSignal = {};
    scene.flatSignal[colour] = 0.5;
    scene.ir.irCut = false;
    scene.black.levels = {};
    return scene;
}

// Lit sites of a frame as a string of 0/1 over one 4 x 4 tile, row by row.
std::string LitTile(const Capture &capture)
{
    // Reading only the top-left tile is enough for comparing a layout; the RGB-IR test checks
    // separately that it repeats.
    std::string tile;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tile += capture.frames[0][static_cast<size_t>(y) * capture.format.width + x] > 0 ? '1' : '0';
    return tile;
}

} // namespace

TEST(SynthCapFormat, FramesEncodeAsHeaderlessLittleEndianSamples)
{
    // Up to 8 bits, a sample takes one byte and is stored unchanged.
    const std::vector<std::uint16_t> frame8 = {0, 1, 2, 127, 128, 200, 254, 255};
    EXPECT_EQ(EncodeFrame(frame8, 8), (std::vector<std::uint8_t>{0, 1, 2, 127, 128, 200, 254, 255}));

    const std::vector<std::uint16_t> frame12 = {0x000, 0x001, 0x0FF, 0x100, 0xABC, 0x7FF, 0x800, 0xFFF};
    // The low byte comes first, so 0xABC becomes BC 0A.
    EXPECT_EQ(EncodeFrame(frame12, 12),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x01, 0x00, 0xFF, 0x00, 0x00, 0x01, 0xBC, 0x0A, 0xFF, 0x07, 0x00,
                                         0x08, 0xFF, 0x0F}));
    // Samples keep to their low bits.
    EXPECT_EQ(EncodeFrame({0x1FFF}, 12), (std::vector<std::uint8_t>{0xFF, 0x0F}));
}

// Each Bayer order is rendered with red light only, and every sample must be lit exactly where the
// table places the red site.
TEST(SynthCapFormat, RedLightsExactlyTheRedSitesOfEachBayerOrder)
{
    // Column and row of the R site in the top-left 2 x 2 cell of RGGB, GRBG, GBRG, BGGR.
    const int red[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int bayer = 0; bayer < 4; ++bayer) {
        SensorFormat format;
        format.width = 32;
        format.height = 16;
        format.bayer = bayer;
        const Capture capture = MustRender(OneColour(0, format));
        for (int y = 0; y < format.height; ++y) {
            for (int x = 0; x < format.width; ++x) {
                // The cell repeats every two pixels, so parity decides. For order 1 (GRBG) the red
                // site is column 1, row 0: odd x and even y.
                const bool isRed = (x % 2) == red[bayer][0] && (y % 2) == red[bayer][1];
                const std::uint16_t v = capture.frames[0][static_cast<size_t>(y) * format.width + x];
                ASSERT_EQ(v > 0, isRed) << BayerName(bayer) << " at " << x << "," << y;
            }
        }
    }
}

// Each layout is lit with IR, red and blue in turn and the lit sites are compared with the letters
// of the table. In a 4 x 4 tile IR has 4 sites and red and blue 2 each; the other 8 are green.
TEST(SynthCapFormat, InfraredLightsTheIrQuarterAndRedTheRedEighthOfEachRgbIrLayout)
{
    // The eight 4 x 4 layouts, row by row.
    const char *layouts[8] = {"GRGBIGIGGBGRIGIG", "RGBGGIGIBGRGGIGI", "GBGRIGIGGRGBIGIG", "BGRGGIGIRGBGGIGI",
                              "IGIGGRGBIGIGGBGR", "GIGIRGBGGIGIBGRG", "GIGIBGRGGIGIRGBG", "IGIGGBGRIGIGGRGB"};
    const char *names[8] = {"GRGBI", "RGBGI", "GBGRI", "BGRGI", "IGRGB", "IRGBG", "IBGRG", "IGBGR"};
    for (int pattern = 0; pattern < 8; ++pattern) {
        SensorFormat format;
        format.width = 16;
        format.height = 16;
        format.mosaic = Mosaic::RgbIr;
        format.irPattern = pattern;
        // The name is the tile's first row without IR sites plus an I, which stands in front when
        // the tile starts with an IR row and behind otherwise. Layout 0 starts GRGB, IGIG and is
        // GRGBI; layout 4 starts IGIG, GRGB and is IGRGB.
        EXPECT_EQ(format.LayoutName(), names[pattern]);
        for (const auto &[colour, site] : {std::pair<int, char>{3, 'I'}, {0, 'R'}, {2, 'B'}}) {
            const Capture capture = MustRender(OneColour(colour, format));
            std::string expected;
            for (const char *s = layouts[pattern]; *s; ++s)
                expected += *s == site ? '1' : '0';
            EXPECT_EQ(LitTile(capture), expected) << names[pattern] << " " << site;
            // The tile repeats over the frame.
            const std::string tile = LitTile(capture);
            // Coordinates wrap every four pixels: sample (13, 6) must match tile entry 2 * 4 + 1 =
            // 9.
            for (int y = 0; y < format.height; ++y)
                for (int x = 0; x < format.width; ++x)
                    ASSERT_EQ(capture.frames[0][y * format.width + x] > 0, tile[(y % 4) * 4 + x % 4] == '1');
        }
    }
}

// An overexposed chart must reach the highest code of each bit depth without passing it, and frame
// sizes outside the permitted set must be refused.
TEST(SynthCapFormat, SamplesStayWithinTheirBitsAndSizesAreChecked)
{
    for (int bits : {8, 10, 12, 14, 16}) {
        SceneSpec scene = BasicScene(SceneKind::Chart24, "clip");
        ChangeBits(scene, bits);
        scene.format.width = 64;
        scene.format.height = 48;
        scene.exposure = 3.0; // bright patches clip
        const Capture capture = MustRender(scene);
        // For 10 bits this is 1023. Frames are held in 16-bit samples, so for smaller depths a
        // missing clip would show as a larger value.
        const int maxCode = (1 << bits) - 1;
        const auto top = *std::max_element(capture.frames[0].begin(), capture.frames[0].end());
        EXPECT_EQ(top, maxCode) << bits;
        // Index 18 is the white patch in the usual order of a 24-patch chart, so it is the first
        // to clip.
        EXPECT_TRUE(capture.truth.patches[18].clipped);
    }
    // The first two sizes are no multiples of 8. The last two are, with 8 = 8 x 1 and 8200 = 8 x
    // 1025, but are refused for their width, and the same message covers both rules.
    for (const auto &[width, height] : {std::pair<int, int>{644, 480}, {640, 484}, {8, 480}, {8200, 480}}) {
        SceneSpec scene = Clean(SceneKind::Flat);
        scene.format.width = width;
        scene.format.height = height;
        Capture capture;
        std::string error;
        EXPECT_FALSE(Render(scene, capture, error)) << width << "x" << height;
        EXPECT_NE(error.find("multiple of 8"), std::string::npos) << error;
    }
}

// Each row is a round trip: the scene settings must give the expected name, and the name readers
// must get the light and ISO back from it.
TEST(SynthCapNames, CaptureNamesReadBackByTheImportRules)
{
    struct Case
    {
        const char *prefix;
        const char *light;
        // Zero takes the temperature of the named light, so A gives 2856K. A value above zero is
        // used directly, as in awb_5200K, which has no light.
        double cct;
        // These flags choose which parts enter the name. The ISO value may be set on the scene
        // without appearing there.
        bool withLight, withCct, withIso;
        int iso;
        const char *role;
        const char *expected;
        int lightIndex; // by the colour shading rule; 10: none
    };
    const Case cases[] = {
        {"nr", "D65", 0, false, false, true, 800, "bright", "nr_iso800_bright", 10},
        {"nr", "D65", 0, false, false, true, 100, "dark", "nr_iso100_dark", 10},
        {"blc", "D65", 0, false, false, true, 3200, "black", "blc_iso3200_black", 10},
        {"flat", "D65", 0, true, false, false, 100, "", "flat_D65", 3},
        {"flat", "A", 0, true, true, false, 100, "", "flat_A_2856K", 1},
        {"flat", "H", 0, true, true, false, 100, "", "flat_H_2300K", 0},
        {"flat", "TL84", 0, true, true, true, 200, "", "flat_TL84_4000K_iso200", 4},
        {"acs", "10K", 0, true, true, false, 100, "", "acs_10K_10000K", 9},
        {"acs", "U35", 0, true, false, false, 100, "", "acs_U35", 8},
        {"awb", "", 5200, false, true, false, 100, "", "awb_5200K", 10},
        {"cc24", "CWF", 0, true, true, true, 1600, "bright", "cc24_CWF_4150K_iso1600_bright", 6},
    };
    for (const Case &c : cases) {
        SceneSpec scene = Clean(SceneKind::Flat);
        scene.light = c.light;
        scene.cct = c.cct;
        scene.iso = c.iso;
        // The order is prefix, light, temperature, ISO and role, which is also their order in the
        // name.
        scene.nameParts = {c.prefix, c.withLight, c.withCct, c.withIso, c.role};
        EXPECT_EQ(CaptureName(scene), c.expected);
        EXPECT_EQ(ValidateScene(scene), "") << c.expected;
        EXPECT_EQ(LightIndexFromName(c.expected), c.lightIndex) << c.expected;
        // Without an ISO part there is nothing to read back, so the two ISO readers are only asked
        // when the name has one.
        if (c.withIso) {
            EXPECT_EQ(IsoFromName(c.expected), c.iso) << c.expected;
            EXPECT_EQ(IsoFromUpperName(c.expected), c.iso) << c.expected;
        }
    }
}

// Hand-written names pin down the matching rules: case, separators, the choice between several
// matches and what each reader returns when it finds nothing.
TEST(SynthCapNames, RuleReadersFollowTheToolExamples)
{
    // Matching ignores case and needs an underscore before the light, so a bare TL84 gives 10,
    // meaning none. The light must also end there: D650 is not D65. In IMG_HX_H the first _H runs
    // on into X, and the later _H does not make up for it.
    const std::pair<const char *, int> lights[] = {{"flat_d65", 3}, {"FLAT_D65_2", 3}, {"flat_10k", 9},
                                                   {"X_A_D65", 1},  {"FLAT_D650", 10}, {"IMG_HX_H", 10},
                                                   {"TL84", 10}};
    for (const auto &[name, index] : lights)
        EXPECT_EQ(LightIndexFromName(name), index) << name;
    EXPECT_EQ(IsoFromName("lab_iso800_bright"), 800);
    EXPECT_EQ(IsoFromName("iso1600"), 1600);
    // This reader only accepts lower-case "iso" and returns 0 when it finds no number.
    EXPECT_EQ(IsoFromName("ISO800"), 0);
    EXPECT_EQ(IsoFromName("isoX_dark"), 0);
    EXPECT_EQ(IsoFromUpperName("black_iso800_a"), 800);
    EXPECT_EQ(IsoFromUpperName("ISO1600"), 1600);
    // The other reader accepts both cases but returns -1 when no digits follow, so the two results
    // for "not found" must not be mixed up.
    EXPECT_EQ(IsoFromUpperName("ISO_100"), -1);
}

// ValidateScene must refuse names that the readers would misread and names that are more than a
// plain file name, each with its own reason.
TEST(SynthCapNames, NamesThatWouldReadBackWronglyOrAreNoPlainFileNamesAreRefused)
{
    SceneSpec scene = Clean(SceneKind::Flat);
    scene.nameParts = {"x_A", true, false, false, ""}; // "_A" comes first: read as light A, not D65
    EXPECT_NE(ValidateScene(scene).find("does not read back"), std::string::npos);
    scene.nameParts = {"biso7", false, false, true, "dark"}; // the first "iso" is the prefix's
    EXPECT_NE(ValidateScene(scene).find("does not read back"), std::string::npos);
    // A role is only allowed after an ISO part, and the ISO flag is off here.
    scene.nameParts = {"ok", false, false, false, "dark"};
    EXPECT_NE(ValidateScene(scene).find("follows the ISO"), std::string::npos);
    // These parts are valid by themselves, so the errors in the loop can only come from the
    // explicit name set there.
    scene.nameParts = {"ok", false, false, false, ""};
    for (const char *bad : {"../up", "a/b", ".hidden", "sp ace", "semi;colon"}) {
        scene.name = bad;
        EXPECT_NE(ValidateScene(scene).find("plain file name"), std::string::npos) << bad;
    }
}

// Every scene of every preset must validate, and names must be unique across all presets, not just
// within one, because several presets can be written into the same folder and equal names would
// collide.
TEST(SynthCapNames, PresetsAreValidAndTheirNamesUnique)
{
    std::set<std::string> names;
    for (const std::string &preset : PresetNames()) {
        std::vector<SceneSpec> scenes;
        ASSERT_TRUE(PresetScenes(preset, scenes));
        EXPECT_FALSE(PresetDescription(preset).empty());
        for (const SceneSpec &scene : scenes) {
            EXPECT_EQ(ValidateScene(scene), "") << preset;
            // The insert reports false in second when the name is already in the set, which makes
            // it the test for a duplicate.
            EXPECT_TRUE(names.insert(CaptureName(scene)).second) << CaptureName(scene);
        }
    }
    std::vector<SceneSpec> none;
    EXPECT_FALSE(PresetScenes("nosuch", none));
}
