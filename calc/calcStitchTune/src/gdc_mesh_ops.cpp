/*
 * Combines the two meshes of a LUT in place: mesh 0 is only read and mesh 1 receives the result.
 * Composition treats each point of mesh 1 as a position in mesh 0's output and looks mesh 0 up
 * there with the interpolation the warp itself uses. Mixing works point by point and needs no
 * geometry.
 */
#include "gdc_mesh_ops.h"

#include "gdc_warp.h"

#include <algorithm>
#include <cstdio>

namespace stitchtune {

namespace {

void print_assertion(int line, const char *condition)
{
    // File, function and line are fixed text, so the message stays the same when this code moves.
    std::printf("\nASSERT failed at:\n  >File name: %s\n  >Function : %s\n  >Line No. : %d\n  >Condition: %s\n",
                "../src/gdc/gdc_localwarping.cpp", "lut_fusion", line, condition);
}

bool usable(const gdc_global_mesh &mesh)
{
    return mesh.points && mesh.stMeshSize.u32Width > 0 && mesh.stMeshSize.u32Height > 0;
}

} // namespace

int lut_connect(gdc_mesh_lut *lut)
{
    if (!lut) {
        std::printf("Empty lut_connect parameter.\n");
        return -1;
    }
    const gdc_global_mesh &first = lut->GlblMesh[0];
    gdc_global_mesh &second = lut->GlblMesh[1];
    mesh_geometry g;
    // Mesh 0 may hold more points than its output needs, but not fewer, or the interpolation would
    // read past its end. Mesh 1 only supplies positions, so its cells and output size are not
    // checked.
    if (!usable(first) || !usable(second)
        || !make_mesh_geometry(first.out_width, first.out_height, first.cell_width, first.cell_height, g)
        || std::uint32_t(g.columns) > first.stMeshSize.u32Width || std::uint32_t(g.rows) > first.stMeshSize.u32Height) {
        std::printf("lut_connect: the meshes cannot be composed.\n");
        return -1;
    }
    // Two int32 per point make 8 bytes; the stride follows the stored width, not g.columns.
    const std::int64_t row_stride = std::int64_t(first.stMeshSize.u32Width) * 8;
    // Positions beyond the output extend the edge cells by at most one cell.
    const std::int64_t min_x = -16ll * g.cell_width, max_x = 16ll * (g.width - 1 + g.cell_width);
    const std::int64_t min_y = -16ll * g.cell_height, max_y = 16ll * (g.height - 1 + g.cell_height);
    const std::size_t count = std::size_t(second.stMeshSize.u32Width) * second.stMeshSize.u32Height;
    for (std::size_t k = 0; k < count; ++k) {
        std::int32_t *p = second.points + 2 * k;
        // The cell comes from the nearest pixel inside the output, while the position itself may
        // lie outside it, which extrapolates the edge cell. With width 1920 and 16-pixel cells, x
        // is held to -256..30960.
        const std::int32_t cell_x = std::clamp(p[0] >> 4, 0, g.width - 1);
        const std::int32_t cell_y = std::clamp(p[1] >> 4, 0, g.height - 1);
        // The 4 scale bits bring the cell corners to the 1/16 pixel units of p.
        const mesh_position q = interpolate_mesh_point(g, first.points, row_stride, cell_x, cell_y,
                                                       std::clamp<std::int64_t>(p[0], min_x, max_x),
                                                       std::clamp<std::int64_t>(p[1], min_y, max_y), 4);
        p[0] = std::int32_t(q.x);
        p[1] = std::int32_t(q.y);
    }
    return 0;
}

int lut_fusion(gdc_mesh_lut *lut)
{
    if (!lut) {
        std::printf("Empty lut_fusion parameter.\n");
        return -1;
    }
    const gdc_global_mesh &first = lut->GlblMesh[0];
    gdc_global_mesh &second = lut->GlblMesh[1];
    if (first.stMeshSize.u32Width != second.stMeshSize.u32Width)
        print_assertion(541, "pstGdcMeshLUT->GlblMesh[0].stMeshSize.u32Width == "
                             "pstGdcMeshLUT->GlblMesh[1].stMeshSize.u32Width");
    if (first.stMeshSize.u32Height != second.stMeshSize.u32Height)
        print_assertion(542, "pstGdcMeshLUT->GlblMesh[0].stMeshSize.u32Height == "
                             "pstGdcMeshLUT->GlblMesh[1].stMeshSize.u32Height");
    // A mesh without points counts as success and leaves mesh 1 as it was.
    if (!first.points || !second.points)
        return 0;
    const std::uint32_t columns = std::min(first.stMeshSize.u32Width, second.stMeshSize.u32Width);
    const std::uint32_t rows = std::min(first.stMeshSize.u32Height, second.stMeshSize.u32Height);
    const std::int64_t weight = lut->fusion_weight;
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = 0; j < columns; ++j) {
            const std::int32_t *m0 = first.points + 2 * (std::size_t(i) * first.stMeshSize.u32Width + j);
            std::int32_t *m1 = second.points + 2 * (std::size_t(i) * second.stMeshSize.u32Width + j);
            // Weight 0 gives mesh 0 and 32768 keeps mesh 1; 16384 between 100 and 200 gives 150.
            // The division truncates toward zero, which a right shift would not do for negative
            // differences.
            for (int axis = 0; axis < 2; ++axis)
                m1[axis] = std::int32_t(m0[axis] + weight * (std::int64_t(m1[axis]) - m0[axis]) / 32768);
        }
    return 0;
}

} // namespace stitchtune
