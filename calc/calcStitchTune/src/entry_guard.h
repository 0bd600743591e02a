#pragma once

// Runs an entry point's body on an emptied last-error text and turns an escaping exception into
// -1 with a text.

#include "last_error.h"

#include <exception>
#include <new>

namespace stitchtune {

template <typename Body>
int run_entry_point(const char *name, Body body)
{
    stitchcommon::clear_last_error();
    try {
        return body();
    } catch (const std::bad_alloc &) {
        stitchcommon::set_last_error("%s: out of memory", name);
    } catch (const std::exception &error) {
        stitchcommon::set_last_error("%s: %s", name, error.what());
    } catch (...) {
        stitchcommon::set_last_error("%s: unexpected failure", name);
    }
    return -1;
}

} // namespace stitchtune
