#pragma once

// One fixed run of the full model (two cameras into a 512 x 256 panorama) and every byte it
// produces, for comparing builds of the model made with different optimisation.

#include <string>

namespace modeltest {

std::string repro_run_bytes();

} // namespace modeltest
