/*
 * Converts the lens linearity L to LAMBDA, the variable the optimiser steps, and back, and prints
 * a camera's model from a table that fixes the order and punctuation of its lines.
 */
#include "model/camera_parameters.h"

#include <cmath>
#include <iostream>

namespace panocalib {

double linearity_to_lambda(double linearity)
{
    // The result keeps the sign of the input, which lets lambda_to_linearity pick the matching
    // branch: 2 gives 4 and -2 gives -2.
    return linearity >= 0.0 ? linearity * linearity : -0.5 * linearity * linearity;
}

RigParameters with_lambda_from_linearity(const RigParameters &models)
{
    RigParameters params = models;
    // A model without L gains L = 0.0 here, and so LAMBDA = 0.0.
    for (CameraParameters &model : params)
        model[LAMBDA] = linearity_to_lambda(model[L]);
    return params;
}

double lambda_to_linearity(double lambda)
{
    return lambda >= 0.0 ? std::sqrt(lambda) : -std::sqrt(-2.0 * lambda);
}

namespace {

struct ModelLine {
    const char *open;                 // text before the first label
    std::array<parameter_name, 3> keys;
    int count;
    const char *close;                // text after the last value
};

// Unused key slots repeat a neighbour, and count stops the printing loop before them.
const ModelLine kModelLines[] = {
    {"{", {C_0, C_1, C_2}, 3, ""},
    {" ", {A_th, A_ph, A_ph}, 2, ""},
    {" ", {H_0, H_1, H_2}, 3, ""},
    {" ", {V_0, V_1, V_2}, 3, ""},
    {" ", {O_th, O_ph, O_ph}, 2, ""},
    {" ", {rho_0, rho_1, rho_2}, 3, ""},
    {" ", {L, L, L}, 1, "}"},
};

} // namespace

void print_camera_model(const CameraParameters &model, std::ostream &out)
{
    for (const ModelLine &line : kModelLines) {
        out << line.open;
        for (int i = 0; i < line.count; ++i) {
            out << (i ? ", '" : "'") << parameter_names[line.keys[i]] << "': ";
            out << model.at(line.keys[i]);
        }
        out << line.close << std::endl;
    }
}

void print_camera_model(const CameraParameters &model)
{
    print_camera_model(model, std::cout);
}

} // namespace panocalib
