#pragma once

// Results of the stitching model's operations. The model guards its own arithmetic with
// invariants; a violated one prints the failed expression and gives internal_error, which the
// run entry turns into a result code (the model is hosted by the application and must never
// end the process).

namespace stitchmodel {

enum class model_status : int {
    ok = 0,
    internal_error,   // a violated invariant of the model's own arithmetic (message printed)
    invalid_argument, // a missing record or buffer
    file_missing,     // a file that cannot be opened
    file_short,       // a file with less data than the record needs
    image_too_small,  // an input image smaller than the frame it fills
    transform_failed, // the output projection cannot be mapped onto the cube
};

// Prints "Stitching model internal error: <expression>" and returns internal_error.
model_status internal_error(const char *expression);

} // namespace stitchmodel

// Returns internal_error, quoting the expression, from the enclosing function when it is false.
#define STITCH_MODEL_REQUIRE(expression)                                                                               \
    do {                                                                                                               \
        if (!(expression))                                                                                             \
            return ::stitchmodel::internal_error(#expression);                                                         \
    } while (0)
