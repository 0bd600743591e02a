#pragma once

/* calcMeshShading is built with hidden visibility; only what carries this macro is exported. */
#define CALC_MESH_SHADING_EXPORT __attribute__((visibility("default")))
