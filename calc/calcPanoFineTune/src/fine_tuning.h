#pragma once

// The fine tuning's configuration check and the order in which it takes the camera pairs.

#include "pano_fine_tune.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace panofinetune {

// The first failing rule of the configuration, printed; true when none fails.
bool fine_tuning_config_valid(const avs_auto_fine_tuning_cfg &config);

// The pair stitches' own check of the pair configuration, made before anything is written:
// 0 when it passes (or there is no pair), else the code a failing pair stitch returns (printed).
int pair_stitch_refusal(const avs_auto_fine_tuning_cfg &config);

// The stitching positions (reference, corrected) of the n - 1 pairs: from the anchor down to
// position 0, then from the anchor up to position n - 1.
std::vector<std::pair<std::uint32_t, std::uint32_t>> pair_positions(std::uint32_t n, std::uint32_t anchor);

// The configuration of the pair images: destination size, centre and window scaled by
// dScaleRatio (truncated), the ratio 1, two cameras at positions 0 and 1 with the rotations of
// the pair's positions.
avs_auto_fine_tuning_cfg pair_config_of(const avs_auto_fine_tuning_cfg &config, std::uint32_t reference_position,
                                        std::uint32_t corrected_position);

} // namespace panofinetune
