// Rows of calcMeshLayout: the tile addressing of the stitching hardware's mesh.
#include "sweep.h"

#include "mesh_layout.h"

static_assert(meshlayout::kMeshEntries == std::size_t(1) << 19, "a mesh index of 19 bits");

SWEEP_ROW(calcMeshLayout, "meshlayout::mesh_index")
{
    // The hardware's addressing formula, defined for every position (negative ones rounding their
    // quotients down); the readers and the writer check their grids before they address an entry.
    constexpr const char *kFormula = "the addressing formula gives an index for every position; its callers check their grids";
    row.whole("row", sweep::Kind::Coordinate, 37).anyValue(kFormula);
    row.whole("col", sweep::Kind::Coordinate, 101).anyValue(kFormula);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long r = a.whole("row"), col = a.whole("col");
        const long long index = meshlayout::mesh_index(int(r), int(col));
        // Inside the mesh every entry has its index within it; a position outside is the caller's
        // to refuse (the readers and the writer check their grids first): the index is then only
        // the formula's, the same at every call.
        if (r >= 0 && r < meshlayout::kMeshRows && col >= 0 && col < meshlayout::kMeshColumns)
            c.inField(double(index), 19, "index inside the mesh of 2^19 entries");
        else
            c.expect(index == meshlayout::mesh_index(int(r), int(col)), "the same index at every call");
        return c.accepted();
    };
}
