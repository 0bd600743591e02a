/*
 * Checks the FIR and IIR band tables three ways: by known rows, by lookup and, for the IIR rows,
 * by the frequency response that their parameters give. Both tables are expected to list bands by
 * lower edge and then by upper edge, with the upper edge above the lower, so a running index in a
 * double loop has to meet each row in turn. Lookup results are pointers into the tables, which the
 * helpers turn into indexes. The tests share only constant data and can run in any order.
 */
#include "TbxAFTables.h"

#include "af_calib.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Negating the second and fourth taps mirrors a response about the middle of the range, which
// pairs the sets: A for 0 to 0.1 becomes N for 0.9 to 1.0, and G becomes K. A changed set usually
// needs the same change in its partner.
const std::map<char, std::array<int, 5>> FIR_SETS = {
    {'A', {20, 16, 0, -16, -20}},   {'B', {17, 20, 0, -20, -17}}, {'C', {13, 24, 0, -24, -13}},
    {'D', {12, 25, 0, -25, -12}},   {'E', {-10, -27, 0, 27, 10}}, {'F', {11, 23, -23, -23, 11}},
    {'G', {3, -18, -24, 18, 22}},   {'H', {16, 0, -31, 0, 16}},   {'I', {-10, 27, 0, -27, 10}},
    {'J', {12, -25, 0, 25, -12}},   {'K', {3, 18, -24, -18, 22}}, {'L', {13, -24, 0, 24, -13}},
    {'M', {17, -20, 0, 20, -17}},   {'N', {20, -16, 0, 16, -20}},
};
// The set of each band, by lower edge (rows) and upper edge from the lower edge + 0.1.
const char *const FIR_MAP[10] = {"AAAABCDEFF", "AAABCDEFF", "GGGGHFII", "GGHHFJJ", "HHHKLL",
                                 "HKKMM",      "KKNN",      "KNN",      "NN",      "N"};

// The subtraction is only defined for a pointer into kAFFIRTable; null becomes -1, which is no
// valid index.
int FirIndex(const TbxAFFIRTableEntry *entry)
{
    return entry ? int(entry - kAFFIRTable) : -1;
}

int IirIndex(const TbxAFIIRTableEntry *entry)
{
    return entry ? int(entry - kAFIIRTable) : -1;
}

std::array<int, 5> Taps(const TbxAFFIRTableEntry &entry)
{
    std::array<int, 5> taps;
    std::memcpy(taps.data(), entry.taps, sizeof entry.taps);
    return taps;
}

TEST(AFFIRTable, LookupAndSets)
{
    EXPECT_EQ(FirIndex(FindFIRTableEntry(0.1f, 0.2f)), 10);
    EXPECT_EQ(FirIndex(FindFIRTableEntry(0.1f, 1.0f)), 18);
    EXPECT_EQ(FirIndex(FindFIRTableEntry(0.9f, 1.0f)), 54);
    const TbxAFFIRTableEntry *paged = FindFIRTableEntry(0.105f, 0.205f);
    ASSERT_NE(paged, nullptr);
    EXPECT_EQ(paged->low, 0.1);
    EXPECT_EQ(paged->high, 0.2);
    EXPECT_EQ(Taps(*paged), FIR_SETS.at('A'));
    EXPECT_EQ(FirIndex(FindFIRTableEntry(0.905f, 1.0f)), 54);
    EXPECT_EQ(Taps(kAFFIRTable[54]), FIR_SETS.at('N'));
    // Both edges belong to the 0.1 step at 0.5, and no row has equal edges, so the lookup has to
    // return null.
    EXPECT_EQ(FindFIRTableEntry(0.5f, 0.54f), nullptr);

    int index = 0;
    for (int l = 0; l < 10; ++l) {
        ASSERT_EQ(std::strlen(FIR_MAP[l]), size_t(10 - l));
        for (int h = l + 1; h <= 10; ++h, ++index) {
            const TbxAFFIRTableEntry &entry = kAFFIRTable[index];
            // The string for l starts at the upper edge l + 1, hence the - l - 1: l = 1, h = 5
            // reads FIR_MAP[1][3], which is B.
            EXPECT_EQ(Taps(entry), FIR_SETS.at(FIR_MAP[l][h - l - 1])) << l << "," << h;
            EXPECT_DOUBLE_EQ(entry.low, l / 10.0);
            EXPECT_DOUBLE_EQ(entry.high, h / 10.0);
            // Narrowing to float can land just under the step: float(0.7) is about 0.69999999, so
            // a lookup that merely cut off digits would return the row below.
            EXPECT_EQ(FindFIRTableEntry(float(entry.low), float(entry.high)), &entry) << index;
            for (int tap : entry.taps) {
                EXPECT_GE(tap, -32);
                EXPECT_LE(tap, 31);
            }
        }
    }
    EXPECT_EQ(index, AF_FIR_TABLE_SIZE);
}

TEST(AFIIRTable, LookupRoundingAndGivenRows)
{
    const struct {
        float low, high;
        // Expected position, or -2 to skip that check. A position is the length of the rows before
        // it plus h - l - 1: 0.04 to 0.10 gives 100 + 99 + 98 + 97 + 5 = 399.
        int index;
    } lookups[] = {{0.00f, 0.04f, 3},     {0.04f, 0.10f, 399},     {0.20f, 0.40f, 1829},
                   {0.88f, 0.92f, 4975},  {0.99f, 1.00f, 5049},    {0.00005f, 0.04005f, 3},
                   {0.08015f, 0.92005f, -2}, {0.12f, 0.92f, -2}};
    for (const auto &c : lookups) {
        const TbxAFIIRTableEntry *entry = FindIIRTableEntry(c.low, c.high);
        ASSERT_NE(entry, nullptr) << c.low << "," << c.high;
        if (c.index >= 0) {
            EXPECT_EQ(IirIndex(entry), c.index);
        }
        // The entry must hold the nearest hundredth of what was asked: 0.08015 gives 0.08 and
        // 0.92005 gives 0.92.
        EXPECT_NEAR(entry->low, std::round(double(c.low) * 100) / 100, 1e-12);
        EXPECT_NEAR(entry->high, std::round(double(c.high) * 100) / 100, 1e-12);
    }
    EXPECT_EQ(FindIIRTableEntry(0.12005f, 0.12005f), nullptr);

    const struct {
        double low, high;
        // Same order as the entry's params. In the rows where elements 3 and 4 are both 0, element
        // 12 is 0 too, as for 0.08 to 0.20.
        std::array<int, 14> params;
    } given[] = {
        {0.00, 0.04, {115, 482, -467, 502, -495, 479, -451, 7, 1, 4, 2, 1, 1, 1}},
        {0.04, 0.10, {136, 459, -424, 493, -483, 459, -450, 7, 1, 3, 2, 1, 1, 1}},
        {0.08, 0.20, {203, 451, -427, 0, 0, 368, -360, 7, 0, 0, 1, 1, 0, 1}},
        {0.10, 0.50, {173, 215, -81, 432, -401, 18, -232, 4, 1, 0, 1, 1, 1, 1}},
        {0.20, 0.40, {204, 335, -357, 0, 0, 162, -303, 5, 0, 0, 2, 1, 0, 1}},
        {0.50, 0.90, {255, -18, -232, -215, -81, -432, -401, 4, 2, 0, 1, 1, 1, 1}},
        {0.88, 0.92, {115, -482, -486, -461, -476, -459, -451, 7, 3, 4, 0, 1, 1, 1}},
    };
    for (const auto &row : given) {
        const TbxAFIIRTableEntry *entry = FindIIRTableEntry(float(row.low), float(row.high));
        ASSERT_NE(entry, nullptr);
        std::array<int, 14> params;
        std::memcpy(params.data(), entry->params, sizeof entry->params);
        EXPECT_EQ(params, row.params) << row.low << "," << row.high;
    }
}

// The -3 dB edges of an entry's peak-normalised response, in units of half the sampling rate.
bool Edges(const TbxAFIIRTableEntry &entry, double &lower, double &upper)
{
    Eigen::RowVectorXi params(AF_PARAM_COUNT);
    for (int i = 0; i < AF_PARAM_COUNT; ++i)
        params[i] = entry.params[i];
    const Eigen::MatrixXcd h = AF_IIR_Biquad_Direct_2_Freq(params).first;
    const Eigen::ArrayXd magnitude = h.col(0).cwiseAbs().array();
    const double peak = magnitude.maxCoeff();
    // Written as a negation so that a NaN peak is refused along with a zero one.
    if (!(peak > 0))
        return false;
    int first = -1;
    int last = -1;
    for (int i = 0; i < AF_RESPONSE_POINTS; ++i) {
        // -3 dB is a ratio of about 0.708. A zero magnitude gives minus infinity and fails the
        // test. Only the outermost passing points count, so a dip inside the band goes unnoticed.
        if (20 * std::log10(magnitude[i] / peak) >= -3.0) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    lower = first / 4096.0;
    upper = last / 4096.0;
    return first >= 0;
}

TEST(AFIIRTable, EveryEntryKeepsTheInvariantsAndItsBand)
{
    int index = 0;
    std::vector<std::string> outside;
    for (int l = 0; l < 100; ++l) {
        for (int h = l + 1; h <= 100; ++h, ++index) {
            const TbxAFIIRTableEntry &entry = kAFIIRTable[index];
            SCOPED_TRACE(std::to_string(l) + "," + std::to_string(h));
            ASSERT_DOUBLE_EQ(entry.low, l / 100.0);
            ASSERT_DOUBLE_EQ(entry.high, h / 100.0);
            ASSERT_EQ(FindIIRTableEntry(float(entry.low), float(entry.high)), &entry);
            const int *p = entry.params;
            EXPECT_GE(p[0], 29);
            EXPECT_LE(p[0], 255);
            for (int g = 1; g <= 6; ++g) {
                EXPECT_GE(p[g], -504);
                EXPECT_LE(p[g], 502);
            }
            EXPECT_TRUE(p[7] >= 4 && p[7] <= 7);
            EXPECT_TRUE(p[8] >= 0 && p[8] <= 5);
            EXPECT_TRUE(p[9] >= 0 && p[9] <= 6);
            EXPECT_TRUE(p[10] >= 0 && p[10] <= 2);
            EXPECT_EQ(p[11], 1);
            EXPECT_EQ(p[13], 1);
            // Element 12 is 0 exactly when elements 3 and 4 are both 0; one of them alone being 0
            // still needs a 1.
            EXPECT_EQ(p[12] == 0, p[3] == 0 && p[4] == 0);
            EXPECT_TRUE(p[12] == 0 || p[12] == 1);
            // Bands beyond these limits have passed the checks above but skip the response check;
            // 0.88 to 0.92 is the last one measured.
            if (l > 88 || h < 4 || h > 92)
                continue;
            double lower = 0;
            double upper = 0;
            ASSERT_TRUE(Edges(entry, lower, upper));
            const double low = l / 100.0;
            const double high = h / 100.0;
            // Close to zero the lower edge only has an upper limit: for l = 2 anything under 0.06
            // passes, while l = 3 needs about 0.015 to 0.045.
            const bool lowerOk = low < 0.03 ? lower < 0.06 : std::abs(lower - low) <= 0.015;
            if (!lowerOk || std::abs(upper - high) > 0.015)
                outside.push_back(std::to_string(l) + "," + std::to_string(h) + ": " + std::to_string(lower) + ".." +
                                  std::to_string(upper));
        }
    }
    EXPECT_EQ(index, AF_IIR_TABLE_SIZE);
    EXPECT_TRUE(outside.empty()) << outside.size() << " bands, first " << (outside.empty() ? "" : outside[0]);
}

} // namespace
