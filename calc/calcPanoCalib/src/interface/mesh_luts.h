#pragma once

// Mesh lookup tables of the stitching hardware: for every sample of the six faces of a cube
// around the rig, the position in one camera's image that the sample's direction projects to,
// and a blend weight from the camera's mask.
//
// A face is sampled on 256 x 256 points u_k = (k - 128) / s, s = (F - 1) / 2 for the face
// size F (129 or 253), so that the face edges -1 and 1 fall at k = 128 -/+ s. Grid point
// (row r, column c) of each face is the direction
//   face 0 (1, u_c, u_r)   face 1 (-1, u_c, u_r)   face 2 (u_c, 1, u_r)
//   face 3 (u_c, -1, u_r)  face 4 (u_c, u_r, 1)    face 5 (u_c, u_r, -1)
//
// Cell (64 bits): bits 37..63 x and bits 10..36 y, the image position in 1/8192 pixel as
// 27-bit two's complement, bits 0..9 the weight. File: 4,194,304 bytes of little-endian cells
// without a header, a 1024 x 512 grid in the tile order of mesh_layout.h; faces 0, 1, 2 take
// columns 0..767 of rows 0..255, faces 3, 4, 5 those of rows 256..511, columns 768..1023 stay 0.

#include "interface/cal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panocalib {

class MaskWeights;

constexpr int kSmallCubeFace = 129;
constexpr int kLargeCubeFace = 253;
constexpr int kCubeFaces = 6;
constexpr int kFaceSamples = 256;

// The six faces' grid points (not normalised) as six blocks, one per face in face order;
// matrix r of a block holds the 256 points of row r in column order. face_size 129 or 253.
PointBlocks cube_face_directions(int face_size);

// Empty when the projected table can serve as the camera's of width x height: the check every
// stitching library makes of its LUTs (lut_check.h; a position that is not a number is stored
// as 0, so it counts as outside); else the reason.
std::string mesh_table_fault(const PointBlocks &projected, int width, int height);

// The cell of an image position (x, y): the weight of the mask pixel (trunc(y), trunc(x)) when
// that lies in the mask, else 0; the position clamped to -8192..8191 and rounded to 1/8192 px
// (a coordinate that is not a number is stored as 0).
std::uint64_t mesh_cell(double x, double y, const MaskWeights &weights);

// The whole mesh file of one camera: projected holds per face the 256 matrices of 256 x 2
// image positions that cube_face_directions gives through the camera.
std::string mesh_file_bytes(const PointBlocks &projected, const MaskWeights &weights);

// Writes "<output_prefix>_<i>.bin" for every camera i of the calibration at cal_path (the
// key-value file for a non-zero key_value_format, else a PTGui project), with mask_paths[i]
// (an image of the camera's size) as its mask. Result 0; 7 for a face size other than 129 or
// 253, a mask count other than the camera count or, for a key-value file, a convergence
// distance that is not a positive finite number; 5 for a calibration that fails the check of
// every stitching library (calibration_fault.h: a value that is not a number or lies beyond
// its kind, a missing parameter, camera lines that do not match the models) or a camera whose
// table cannot serve (mesh_table_fault), nothing written in these cases;
// 4 when a file cannot be created or written; otherwise the failing step's result (loading,
// projection, mask). Every table is made and checked before any file is written, and the
// files replace their targets only once all are written: a failing call leaves them as they
// were.
int write_mesh_luts(const char *cal_path, const std::vector<const char *> &mask_paths, const char *output_prefix,
                    float convergence_distance, int face_size, int key_value_format);

// write_mesh_luts with the masks "<mask_prefix>_<i>.png" of every camera of the calibration.
int mesh_luts_from_calibration(const char *cal_path, const char *mask_prefix, const char *output_prefix,
                               float convergence_distance, int face_size, int key_value_format);

} // namespace panocalib
