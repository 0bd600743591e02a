#pragma once

#include <string>
#include <utility>

namespace rigrender {

// Outcome of an operation that writes files: ok, or the reason it failed.
struct Status
{
    bool ok = true;
    std::string error;

    static Status success() { return {}; }
    static Status failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

} // namespace rigrender
