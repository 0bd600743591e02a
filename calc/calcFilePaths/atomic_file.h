#pragma once

// Whole-file writes that never leave a truncated file behind.

#include <cstdio>
#include <string>

namespace calcfiles {

// A file written through a C stream on a new temporary file in the target's folder, which
// replaces the target only once commit has seen every write, the flush to the disk and the
// close succeed. Until then (and whenever commit fails, or the object goes without a commit)
// the target stays as it was and the temporary file is removed.
class AtomicFile
{
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the temporary file for path (its native form). False when it cannot be created,
    // or path is empty, ends in a separator or names a folder, pipe, device or socket; reason, when given, receives the
    // system's error text.
    bool open(const std::string &path, std::string *reason = nullptr);
    // The stream to write to; null unless open succeeded and no commit or discard followed.
    std::FILE *stream() const { return stream_; }
    // Writes bytes to the stream; false on a write error (commit then fails too).
    bool write(const std::string &bytes);
    // Flushes, syncs and closes the temporary file and renames it onto the target. False when
    // any of these or an earlier write failed, with the target left as it was.
    bool commit(std::string *reason = nullptr);
    // Drops the temporary file; the target stays as it was.
    void discard();

private:
    std::string target_;
    std::string temporary_;
    std::FILE *stream_ = nullptr;
    bool failed_ = false;
};

// Writes bytes to path through an AtomicFile. On failure path is left as it was and the
// result is false; reason, when given, receives the system's error text.
bool write_file_atomically(const std::string &path, const std::string &bytes, std::string *reason = nullptr);

} // namespace calcfiles
