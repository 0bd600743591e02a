/*
 * Checks the parameter names against their enum values, the conversion between linearity and
 * lambda, and the dictionary text that print_camera_model writes. The printing tests also fix how
 * much text has reached the stream when a parameter is missing.
 */
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace panotest;

TEST(PanoCameraParameters, NamesFollowTheParameterValues)
{
    ASSERT_EQ(parameter_names.size(), 18u);
    EXPECT_STREQ(parameter_names[C_0], "C_0");
    EXPECT_STREQ(parameter_names[A_ph], "A_ph");
    EXPECT_STREQ(parameter_names[V_2], "V_2");
    EXPECT_STREQ(parameter_names[rho_1], "rho_1");
    EXPECT_STREQ(parameter_names[L], "L");
    EXPECT_STREQ(parameter_names[LAMBDA], "LAMBDA");
    EXPECT_EQ(int(LAMBDA), 17);
    // The pose parameters continue the numbering right after LAMBDA but have no entry in
    // parameter_names, so they must not be used to index it.
    EXPECT_EQ(int(ROD_0), 18);
    EXPECT_EQ(int(TRANS_2), 23);
}

TEST(PanoCameraParameters, LambdaAndLinearityConvertBothWays)
{
    struct Case {
        double linearity, lambda;
    };
    // The pairs follow two branches: the square for positive linearity (0.5 gives 0.25) and minus
    // half the square for negative (-0.5 gives -0.125).
    const Case cases[] = {{-0.5, -0.125}, {1.0, 1.0}, {0.0, 0.0}, {0.5, 0.25}, {-2.0, -2.0}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(linearity_to_lambda(c.linearity), c.lambda) << c.linearity;
        EXPECT_DOUBLE_EQ(lambda_to_linearity(c.lambda), c.linearity) << c.lambda;
    }
}

TEST(PanoCameraParameters, PrintsSevenDictionaryLinesWithoutLambda)
{
    CameraParameters model;
    // Each value encodes its own key, so a swapped or shifted entry shows up in the text.
    for (int key = 0; key < parameter_count; ++key)
        model[parameter_name(key)] = key + 0.5;
    // These two values exercise the number format: six significant digits, and an exponent for
    // small values.
    model[A_th] = M_PI;
    model[rho_1] = -1.25e-7;
    std::ostringstream out;
    print_camera_model(model, out);
    EXPECT_EQ(out.str(),
              "{'C_0': 0.5, 'C_1': 1.5, 'C_2': 2.5\n"
              " 'A_th': 3.14159, 'A_ph': 4.5\n"
              " 'H_0': 5.5, 'H_1': 6.5, 'H_2': 7.5\n"
              " 'V_0': 8.5, 'V_1': 9.5, 'V_2': 10.5\n"
              " 'O_th': 11.5, 'O_ph': 12.5\n"
              " 'rho_0': 13.5, 'rho_1': -1.25e-07, 'rho_2': 15.5\n"
              " 'L': 16.5}\n");
}

TEST(PanoCameraParameters, PrintingAModelWithoutLThrowsAfterItsLabel)
{
    CameraParameters model = example_camera();
    model.erase(L);
    std::ostringstream out;
    EXPECT_THROW(print_camera_model(model, out), std::out_of_range);
    const std::string text = out.str();
    // The text is written piece by piece, so the six lines before L are complete and the label of
    // L is already out when the lookup throws.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(text.substr(text.size() - 7), "\n 'L': ");

    model = example_camera();
    model.erase(H_1);
    // A fresh stream is needed because the first one still holds the text of the failed print.
    std::ostringstream partial;
    EXPECT_THROW(print_camera_model(model, partial), std::out_of_range);
    EXPECT_EQ(partial.str().substr(partial.str().rfind('\n')), "\n 'H_0': 500, 'H_1': ");
}
