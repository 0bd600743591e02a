#pragma once

/* calcCameraGeometry is built with hidden visibility; only what carries this macro is exported. */
#define CALC_CAMERA_GEOMETRY_EXPORT __attribute__((visibility("default")))
