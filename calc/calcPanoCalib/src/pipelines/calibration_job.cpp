/*
 * Parses the text of a calibration job into one CalibrationJob record without touching the file
 * system. JobParser walks the lines once, and the current section decides which reader takes a
 * line; what is read goes straight into the record, so a failure leaves everything parsed before
 * it in place. Order in the text matters: the counts of a prepared job come before its folders,
 * cameras before the sets that number them, and a set's cameras and subdirectories before its
 * patterns. read_mask_job_config is a separate, more lenient reader that opens its own file,
 * prints its failures and shares the key and number helpers.
 */
#include "pipelines/calibration_job.h"

#include "interface/quoted_value.h"
#include "interface/text_numbers.h"
#include "pipelines/frame_files.h"
#include "pipelines/preparation_texts.h"

#include "finite_number.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace panocalib {

namespace {

constexpr int kCannotOpen = 3;
constexpr int kFormatError = 5;
constexpr int kOutOfRange = 7;

// The parser moves through these in this order and does not go back; masks is entered only by a
// prepared job.
enum class Section { top, cameras, sets, masks };

namespace text = preparation_text;

// The text of a number value: without the brace that closes a flow mapping after its last value.
std::string_view number_text(std::string_view value)
{
    // Blanks at the end go first, so that a brace before them is seen: "90.0} " becomes "90.0}"
    // and then "90.0".
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (!value.empty() && value.back() == '}')
        value.remove_suffix(1);
    return value;
}

// The whole number after the colon of line; false when the rest of the line is none.
bool integer_after_colon(const std::string &line, std::size_t colon, int &value)
{
    // colon must be a position inside line. A colon at the very end leaves an empty text, which
    // substr allows at colon + 1 == size.
    return stitchcommon::read_whole_number(number_text(std::string_view(line).substr(colon + 1)), value);
}

// The whole number at the start of rest, as "%d" scans it: blanks before it skipped, rest moved
// past it; false when rest begins with none.
bool scan_whole(std::string_view &rest, int &value)
{
    // For a text of blanks alone the search gives npos, which std::min turns into the full length,
    // so rest becomes empty. From " 12 34" the first call takes 12 and leaves " 34" for the next.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r\n\v\f")));
    const std::size_t length = stitchcommon::leading_number_length(rest, false);
    if (length == 0 || !stitchcommon::read_whole_number(rest.substr(0, length), value))
        return false;
    rest.remove_prefix(length);
    return true;
}

// A list item as a whole number; an item that is none reads as 0.
int list_item(std::string_view item)
{
    // 0 lies below every range the callers accept, camera numbers from 1 and board dimensions from
    // 3, so an unreadable item ends in their range checks.
    int value = 0;
    stitchcommon::read_whole_number(item, value);
    return value;
}

// One key of a line and its value: the key text runs from the scan position to the colon, the
// value from two characters after it to the last comma before the next colon (or to the end).
struct KeyValue {
    // Holds everything before the colon, such as "  - {width", with indent, dash and brace. That
    // is why keys are looked up with holds() and not compared whole.
    std::string key;
    std::string value;
    std::size_t next = std::string::npos; // scan position of the next key, npos for none
};

// Example: "  - {width: 1920, height: 1080}" gives key "  - {width" with value "1920" and next
// just after the comma, then key " height" with value "1080}" and next npos. The closing brace
// stays on the value, and number_text removes it.
bool next_key_value(const std::string &line, std::size_t position, KeyValue &kv)
{
    // Also true for npos, which is how a caller's loop ends after the last key of a line.
    if (position >= line.size())
        return false;
    const std::size_t colon = line.find(':', position);
    if (colon == std::string::npos)
        return false;
    kv.key = line.substr(position, colon - position);
    // Skips the colon and one character after it unseen, so the layout needs exactly one blank
    // there.
    const std::size_t start = colon + 2;
    std::size_t end = line.size();
    kv.next = std::string::npos;
    const std::size_t next_colon = line.find(':', colon + 1);
    if (next_colon != std::string::npos) {
        // The last comma before the next colon is the one that separates the keys; commas inside a
        // list stay in the value, as in "cameras: [1, 2], subdir: ...", which yields "[1, 2]".
        const std::size_t comma = line.rfind(',', next_colon);
        // Without a comma between the two colons the second colon belongs to the value: "set_name:
        // 'a:b'" is one key with the value "'a:b'", read to the end of the line.
        if (comma != std::string::npos && comma > colon) {
            end = comma;
            kv.next = comma + 1;
        }
    }
    // A colon at the end of the line puts start one past the size, where substr would throw, so
    // the value is made empty instead.
    kv.value = start < end ? line.substr(start, end - start) : std::string();
    return true;
}

bool holds(const std::string &text, const char *word)
{
    return text.find(word) != std::string::npos;
}

// The items of ['a', 'b', ...]: the first after the first quote, each further one four
// characters after the closing quote of the one before. A value without quotes is one item.
std::vector<std::string> quoted_items(const std::string &value)
{
    std::size_t open = value.find('\'');
    if (open == std::string::npos)
        return {value};
    std::vector<std::string> items;
    std::size_t start = open + 1;
    while (start < value.size()) {
        const std::size_t close = value.find('\'', start);
        // Without a closing quote the rest of the text becomes the last item.
        if (close == std::string::npos) {
            items.push_back(value.substr(start));
            break;
        }
        items.push_back(value.substr(start, close - start));
        // Steps over the closing quote, the comma, one blank and the next opening quote. In "['a',
        // 'b']" the first item closes at 3, so the next starts at 7, on the b; after it 8 + 4 = 12
        // lies past the end and stops the loop.
        start = close + 4;
    }
    return items;
}

// Which keys of the set being read were read without failure.
struct SetPresence {
    bool set_name = false;
    bool subdir = false;
    bool cameras = false;
    bool filename_patterns = false;
    bool board_shape = false;
    bool board_scale = false;

    // subdir is left out because a set may do without it; its flag serves only the message about
    // an incomplete set.
    bool complete() const { return set_name && cameras && filename_patterns && board_shape && board_scale; }
};

// Like the two texts below, it ends in a line break, because failure messages are printed as they
// stand.
std::string not_finite(const char *key, const std::string &line)
{
    return std::string(key) + " expects a finite number, in line: " + line + "\n";
}

std::string not_positive(const char *key, const std::string &line)
{
    return std::string(key) + " expects a number above 0, in line: " + line + "\n";
}

std::string not_whole(const char *key, const std::string &line)
{
    return std::string(key) + " expects a whole number, in line: " + line + "\n";
}

// One pass over the lines of a job; every read_ step returns false after recording the failure.

class JobParser
{
public:
    explicit JobParser(int variant) { job_.variant = variant; }

    // For a single call per parser: the record is moved out at the end. std::move is spelled out
    // because job_ is a member, which a plain return would copy.
    CalibrationJob parse(std::string_view job_text)
    {
        if (!known_job_variant(job_.variant)) {
            fail(kOutOfRange, "Unsupported configuration variant: " + std::to_string(job_.variant) + "\n");
            return std::move(job_);
        }
        const std::vector<std::string> lines = split_text_lines(job_text);
        for (const std::string &line : lines) {
            // Counted before the line is read, so the first line is 1 and a failure carries the
            // number of its own line. After a full pass it is the number of lines.
            ++job_.failure.line;
            if (!read_line(line))
                return std::move(job_);
        }
        // A set is otherwise checked when the next '-' item starts, and the last one has no
        // successor to trigger that.
        if (section_ == Section::sets && !job_.sets.empty() && !presence_.complete()) {
            fail(kFormatError, set_incomplete(", subdir (optional)"));
            // Tells prepare_calibration_job to do the board preparation first and report this
            // failure after it.
            job_.failure.at_end = true;
        }
        return std::move(job_);
    }

private:
    bool prepared() const { return job_.variant == kPreparedChessboardJob; }

    // Returns false so that a reader can record the failure and leave in one statement. A nonzero
    // result marks the failure; the message alone does not, since it may be empty.
    bool fail(int result, std::string message)
    {
        job_.failure.result = result;
        job_.failure.message = std::move(message);
        return false;
    }

    bool read_line(const std::string &line)
    {
        switch (section_) {
        case Section::top:
            return read_top_line(line);
        case Section::cameras:
            return read_camera_line(line);
        case Section::sets:
            return read_set_line(line);
        case Section::masks:
            // A mask line cannot fail the job; one that does not give four numbers adds no
            // rectangle.
            read_mask_line(line);
            return true;
        }
        return true;
    }

    // Takes pairs of key and quoted value from the line, one after another, until no colon is
    // left. camera_info and the counts of a prepared job end the line early, and the text after
    // them is not scanned for further keys.
    bool read_top_line(const std::string &line)
    {
        std::size_t position = 0;
        while (position < line.size()) {
            const std::size_t colon = line.find(':', position);
            if (colon == std::string::npos)
                return true;
            // Compared whole, blanks included, so a top-level key has to begin exactly at the scan
            // position; an indented one is reported as unrecognised.
            const std::string key = line.substr(position, colon - position);
            if (prepared()) {
                bool taken = false;
                if (!read_job_value(key, line, colon, taken))
                    return false;
                if (taken)
                    return true;
                // Any key that is not a count or flag needs valid counts first, an unrecognised
                // key too. This makes the counts precede base_directory, which takes them over
                // into its record.
                if (!check_job_values())
                    return false;
            }
            if (key == "camera_info") {
                section_ = Section::cameras;
                return true;
            }
            if (key != "base_directory" && key != "input_filename" && key != "output_filename")
                return fail(kFormatError, "Unrecognised id: " + key + "\n");
            const std::string rest = line.substr(position);
            std::string value;
            if (!quoted_text(rest, value))
                return fail(kFormatError, "Badly formed line: " + rest + "\n");
            to_backslashes(value);
            if (key == "base_directory")
                read_base_directory(value);
            else if (key == "input_filename")
                job_.paths.input_filename = value;
            else
                job_.paths.output_filename = value;
            const std::size_t open = rest.find('\'');
            // Moves past the closing quote. In "base_directory: 'D:/x'" the quotes stand at 16 and
            // 21, so position becomes 22, the end of the line, and the colon of the drive is not
            // taken for another key.
            position += rest.find('\'', open + 1) + 1;
        }
        return true;
    }

    void read_base_directory(std::string folder)
    {
        // File names are later appended directly, so the separator is added here. An empty folder
        // stays empty: a lone backslash would turn relative names into names at the root.
        if (!folder.empty())
            folder += '\\';
        // With several base_directory keys the last one wins here, and the patterns use the folder
        // in force when they are read, while base_directories keeps every folder for copying and
        // listing.
        job_.paths.base_directory = folder;
        JobBaseDirectory base;
        base.folder = folder;
        base.copies = prepared();
        // The counts are taken as they stand at this key, since the copies are made after the
        // parse is over. echoes_before likewise fixes the place of this folder among the echoes.
        base.pair_count = job_.values.pair_count();
        base.chessboard_count = job_.values.chessboard_count;
        base.echoes_before = job_.echoes.size();
        job_.base_directories.push_back(std::move(base));
    }

    // One of the job counts and flags of a prepared job; taken tells whether key was one.
    bool read_job_value(const std::string &key, const std::string &line, std::size_t colon, bool &taken)
    {
        // One row per key: the text echoed before its number, the message for an unreadable
        // number, the field it fills, and whether it matters only to a job with auto_version 1.
        struct JobKey {
            const char *key;
            const char *echo;
            const char *missing;
            int *value;
            bool automatic_only;
        };
        PreparedJobValues &values = job_.values;
        const JobKey keys[] = {
            {"IsAuto_Version", " IsAuto_Version = ", text::kNoAutoVersion, &values.auto_version, false},
            {"camera_count", " Camera_count = ", text::kNoCameraCount, &values.camera_count, false},
            {"chessboard_count", " Chessboard_count = ", text::kNoChessboardCount, &values.chessboard_count, false},
            {"Min_ChessboardCount_Limit", " Min_ChessboardCount_Limit = ", text::kNoMinCount,
             &values.min_chessboard_count, true},
            {"IsLongEdgeStitching", " IsLongEdgeStitching = ", text::kNoLongEdge, &values.long_edge, true},
            {"IsRotating180", " IsRotating180 = ", text::kNoRotating, &values.rotate_180, true},
        };
        for (const JobKey &k : keys) {
            if (key != k.key)
                continue;
            if (k.automatic_only && values.auto_version != 0 && values.auto_version != 1)
                return true; // not a key of this job: reported as unrecognised
            // Set before the number is read: a key that is known but badly valued must fail with
            // its own message and not go on as an unrecognised one.
            taken = true;
            // With auto_version 0 an automatic key is accepted, but neither a bad number nor an
            // echo comes of it. The test uses auto_version as read so far, so IsAuto_Version has
            // to stand above these keys.
            const bool read = integer_after_colon(line, colon, *k.value);
            if (k.automatic_only && values.auto_version != 1)
                return true;
            if (!read)
                return fail(kCannotOpen, std::string(k.missing) + "\n\n");
            job_.echoes.push_back(std::string(text::kEcho) + k.echo + std::to_string(*k.value));
            return true;
        }
        return true;
    }

    // The counts and flags read so far, checked before every other top-level key.
    bool check_job_values()
    {
        const PreparedJobValues &values = job_.values;
        // At least one pair of cameras and one board, the least that gives a copy to work on.
        if (values.camera_count < 2 || values.chessboard_count < 1)
            return fail(kCannotOpen, std::string(text::kBadCounts) + "\n\n");
        // The three automatic values are looked at only here; in a job cut by masks they play no
        // part.
        if (values.auto_version == 1) {
            if (values.long_edge >= 2 || values.rotate_180 >= 2)
                return fail(kCannotOpen, std::string(text::kBadFlags) + "\n\n");
            if (values.min_chessboard_count <= 0)
                return fail(kCannotOpen, std::string(text::kBadMinCount) + "\n\n");
        }
        return true;
    }

    // A "name: x y width height" line of the mask section appends one rectangle.
    void read_mask_line(const std::string &line)
    {
        // Lines without a colon and the mask_sets heading carry no rectangle. The heading has to
        // match up to its colon exactly, so an indented one is taken as a name and then dropped
        // for want of numbers.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.compare(0, colon, "mask_sets") == 0)
            return;
        MaskRect rect;
        std::string_view rest(line.c_str() + colon + 1);
        // "a: 10 20 300 200" gives x 10, y 20, width 300 and height 200. Only blanks may separate
        // the numbers, as a comma stops the scan, and text after the fourth is not looked at.
        for (int *field : {&rect.x, &rect.y, &rect.width, &rect.height}) {
            if (!scan_whole(rest, *field))
                return;
        }
        job_.mask_rects.push_back(rect);
    }

    // A '-' in the key text starts a camera, and the same key is then read as its first detail: "
    // - {width: 1920" both opens the camera and sets its width. Details may therefore share a line
    // or stand on lines of their own.
    bool read_camera_line(const std::string &line)
    {
        std::vector<CameraInfo> &cameras = job_.cameras;
        KeyValue kv;
        std::size_t position = 0;
        while (next_key_value(line, position, kv)) {
            const bool entering_sets = holds(kv.key, "calibration_sets");
            if (holds(kv.key, "-") || entering_sets) {
                // A camera is checked once its successor or the calibration_sets key shows that it
                // has ended. An empty list passes, and the sets then find no valid camera number.
                if (!cameras.empty() && !last_camera_complete())
                    return fail(kFormatError, camera_incomplete());
                if (entering_sets) {
                    section_ = Section::sets;
                    return true;
                }
                // -1 marks a detail as not yet given, which last_camera_complete and the
                // incomplete message test for. The lens has its own flag, which must be cleared
                // with each new camera.
                cameras.push_back({-1, -1, -1.0f, -1});
                lens_read_ = false;
            }
            if (!read_camera_key(kv, line))
                return false;
            position = kv.next;
        }
        return true;
    }

    bool read_camera_key(const KeyValue &kv, const std::string &line)
    {
        // Settled before the test for an empty camera list, so a misspelt key is named as such
        // even when no camera has been started.
        const bool known = holds(kv.key, "width") || holds(kv.key, "height") || holds(kv.key, "hfov") ||
                           holds(kv.key, "lens");
        if (!known)
            return fail(kFormatError, "Unrecognised camera_info: " + kv.key + "\n");
        if (job_.cameras.empty()) // a detail before the first '-' item has no camera to go to
            return fail(kFormatError, camera_incomplete());
        CameraInfo &camera = job_.cameras.back();
        const std::string_view number = number_text(kv.value);
        if (holds(kv.key, "width") || holds(kv.key, "height")) {
            const bool width = holds(kv.key, "width");
            // The number goes directly into the chosen field of the camera being read.
            if (!stitchcommon::read_whole_number(number, width ? camera.width : camera.height))
                return fail(kFormatError, not_whole(width ? "Width" : "Height", line));
        } else if (holds(kv.key, "hfov")) {
            if (!read_positive("Hfov", number, line, camera.hfov))
                return false;
        } else {
            // Read into a local first, so that a refused number does not reach the camera.
            int lens = -1;
            if (!stitchcommon::read_whole_number(number, lens) || lens < 0 || lens > 2)
                return fail(kFormatError, "Lens expects 0, 1 or 2, got: '" + std::string(number) + "', in line: " + line +
                                              "\n");
            camera.lens = lens;
            lens_read_ = true;
        }
        return true;
    }

    // A finite number above 0 (a field of view, a board square).
    bool read_positive(const char *key, std::string_view number, const std::string &line, float &target)
    {
        float value = 0.0f;
        if (!stitchcommon::read_finite_number(number, value))
            return fail(kFormatError, not_finite(key, line));
        // 0 is refused as well as negative numbers. target is written only after both tests and
        // keeps its former value on failure.
        if (!(value > 0.0f))
            return fail(kFormatError, not_positive(key, line));
        target = value;
        return true;
    }

    bool last_camera_complete() const
    {
        // back() needs a camera, so the caller tests for an empty list first.
        const CameraInfo &c = job_.cameras.back();
        return c.width != -1 && c.height != -1 && c.hfov != -1.0f && lens_read_;
    }

    std::string camera_incomplete() const
    {
        const bool any = !job_.cameras.empty();
        const CameraInfo c = any ? job_.cameras.back() : CameraInfo{-1, -1, -1.0f, -1};
        return "Camera Details incomplete\nDetails present were: Width " + flag(c.width != -1) + ", Height " +
               flag(c.height != -1) + ", Hfov " + flag(c.hfov != -1.0f) + ", Lens " + flag(any && lens_read_) + "\n";
    }

    static std::string flag(bool value) { return value ? "1" : "0"; }

    bool read_set_line(const std::string &line)
    {
        const std::size_t colon = line.find(':');
        const std::size_t dash = line.find('-');
        // Only a dash before the first colon starts a set, so "filename_patterns: ['a-b']" stays a
        // key of the current one. A dash on a line without a colon starts a set too.
        if (dash != std::string::npos && (colon == std::string::npos || dash < colon)) {
            if (!job_.sets.empty() && !presence_.complete())
                return fail(kFormatError, set_incomplete(", subdir(optional) "));
            // Subdirectories and presence flags describe the set being read, so they start afresh
            // with it; kept over, they would apply the former set's folders and hide keys this one
            // lacks.
            job_.sets.emplace_back();
            subdirectories_.clear();
            presence_ = {};
        }
        KeyValue kv;
        std::size_t position = 0;
        while (next_key_value(line, position, kv)) {
            // In a model job mask_info falls through to read_set_key and is reported as
            // unrecognised.
            if (prepared() && holds(kv.key, "mask_info")) {
                section_ = Section::masks;
                return true;
            }
            if (!read_set_key(kv, line))
                return false;
            position = kv.next;
        }
        return true;
    }

    bool read_set_key(const KeyValue &kv, const std::string &line)
    {
        // The position in this list is the case number of the switch below, so both must be
        // changed together. The first name contained in the key text wins.
        static const char *const keys[] = {"set_name", "board_scale", "cameras", "subdir", "filename_patterns",
                                           "board_shape"};
        int key = -1;
        for (int k = 0; k < 6 && key < 0; ++k)
            if (holds(kv.key, keys[k]))
                key = k;
        if (key < 0)
            return fail(kFormatError, "Unrecognised calibration_sets: " + kv.key + "\n");
        if (job_.sets.empty()) // a key before the first '-' item has no set to go to
            return fail(kFormatError, set_incomplete(", subdir(optional) "));
        switch (key) {
        case 0:
            return read_set_name(kv.value);
        case 1:
            if (!read_positive("board_scale", number_text(kv.value), line, job_.sets.back().board_scale))
                return false;
            presence_.board_scale = true;
            return true;
        case 2:
            return read_cameras(kv.value, line);
        case 3:
            read_subdirectories(kv.value);
            return true;
        case 4:
            return read_patterns(kv.value, line);
        default:
            return read_board_shape(kv.value, line);
        }
    }

    bool read_set_name(const std::string &value)
    {
        std::string name;
        if (!quoted_text(value, name))
            return fail(kFormatError, "Badly formed line: " + value + "\n");
        job_.sets.back().set_name = std::move(name);
        presence_.set_name = true;
        return true;
    }

    bool read_cameras(const std::string &value, const std::string &line)
    {
        const std::size_t open = value.find('[');
        if (open == std::string::npos)
            return fail(kFormatError, "cameras '[' not in expected location in line: " + value + "\n");
        const std::size_t close = value.find(']', open);
        if (close == std::string::npos)
            return fail(kFormatError, "cameras ']' not in expected location in line: " + value + "\n");
        // Numbers are gathered here and appended only when the whole list is valid, so a bad
        // number leaves the set's cameras as they were.
        std::vector<std::int32_t> ids;
        for (std::size_t start = open + 1; start < close;) {
            // The last item has no comma after it; npos, or a comma beyond the bracket, is cut
            // back to close. In "[1, 2]" the items end at 2 and at 5, the closing bracket.
            const std::size_t end = std::min(value.find(',', start), close);
            const int id = list_item(std::string_view(value).substr(start, end - start));
            // Numbers count from 1 and refer to the cameras already read, so with three cameras 1
            // to 3 are valid. id < 1 is tested first, because a negative number would become huge
            // as std::size_t.
            if (id < 1 || std::size_t(id) > job_.cameras.size())
                return fail(kFormatError, "Camera number out of range in line: " + line + "\n");
            ids.push_back(id);
            if (end == close)
                break;
            // Past the comma and the single blank after it.
            start = end + 2;
        }
        std::vector<std::int32_t> &cameras = job_.sets.back().cameras;
        // Added to the cameras the set already has, so a second cameras key extends the list.
        cameras.insert(cameras.end(), ids.begin(), ids.end());
        presence_.cameras = true;
        return true;
    }

    void read_subdirectories(const std::string &value)
    {
        subdirectories_ = quoted_items(value);
        for (std::string &subdirectory : subdirectories_) {
            // Ends each name like a folder, so that file names can follow directly: 'left/a'
            // becomes "left\a\".
            subdirectory += '\\';
            to_backslashes(subdirectory);
        }
        presence_.subdir = true;
    }

    // Pattern k selects the frames of camera k of the set, as the set stands at this key.
    bool read_patterns(const std::string &value, const std::string &line)
    {
        JobSet &set = job_.sets.back();
        // The camera count at this point decides, so cameras must come before filename_patterns;
        // subdir must too, or the patterns are tied to the base folder.
        const std::size_t n = set.cameras.size();
        const std::vector<std::string> patterns = quoted_items(value);
        for (std::size_t k = 0; k < patterns.size(); ++k) {
            // Found while walking the list, so the patterns before the surplus one are already
            // recorded and will still have their frames selected.
            if (k >= n)
                return fail(kFormatError, "Found more patterns than cameras in line: " + line + "\n");
            JobFramePattern frames;
            frames.camera = k;
            frames.pattern = patterns[k];
            frames.folder = job_.paths.base_directory;
            if (!subdirectories_.empty()) {
                const std::size_t s = subdirectories_.size();
                // Either one subdirectory serves all cameras or each camera has its own. For three
                // cameras, one entry is used three times and three entries are taken in step with
                // k; two entries are refused. As k < n, the index stays in range.
                if (s != 1 && s != n)
                    return fail(kFormatError, std::string("Found ") + (s > n ? "more" : "less") + " subdirectories (" +
                                                  std::to_string(s) + ") than cameras (" + std::to_string(n) + ")\n");
                frames.folder = join_subdirectory(job_.paths.base_directory, subdirectories_[s == 1 ? 0 : k]);
                // The subdirectory must be listed for itself; patterns without one share the
                // listing of the base folder.
                frames.own_listing = true;
            }
            set.patterns.push_back(std::move(frames));
        }
        // Too few patterns are noticed only here, after those given have been recorded. presence_
        // stays false, but the parse ends with this failure anyway.
        if (patterns.size() != n)
            return fail(kFormatError, "Found inconsistent patterns (" + std::to_string(patterns.size()) +
                                          ") and cameras (" + std::to_string(n) + ") in line: " + line + "\n");
        presence_.filename_patterns = true;
        return true;
    }

    bool read_board_shape(const std::string &value, const std::string &line)
    {
        const std::size_t open = value.find('[');
        if (open == std::string::npos)
            return fail(kFormatError, "board_shape '[' not in expected location in line: " + line + "\n");
        const std::size_t comma = value.find(',', open);
        if (comma == std::string::npos)
            return fail(kFormatError, "board_shape ''' not in expected location in line: " + line + "\n");
        // In "[9, 6]" the comma is at 2 and the bracket at 5, so the first number is the single
        // character at 1 and the second the one at 4.
        const int across = list_item(std::string_view(value).substr(open + 1, comma - open - 1));
        // Tested before the closing bracket is looked for, so "[2, 6" gives 7 and not 5. The
        // message is empty, and the result alone tells the reason.
        if (across < 3)
            return fail(kOutOfRange, "");
        const std::size_t close = value.find(']', comma);
        if (close == std::string::npos)
            return fail(kFormatError, "board_shape ']' not in expected location in line: " + line + "\n");
        // With nothing between the comma and the bracket, as in "[9,]", the start would lie past
        // close and the length would wrap around; 0 is used instead and refused below.
        const int down = comma + 2 < close ? list_item(std::string_view(value).substr(comma + 2, close - comma - 2)) : 0;
        if (down < 3)
            return fail(kOutOfRange, "");
        // Stored only after both numbers have passed, so a refused shape leaves the set's own
        // values untouched.
        job_.sets.back().board_shape[0] = across;
        job_.sets.back().board_shape[1] = down;
        presence_.board_shape = true;
        return true;
    }

    // subdir_separator is the wording in front of the subdir flag; it differs between a set ended
    // by a new item and one ended by the end of the text.
    std::string set_incomplete(const char *subdir_separator) const
    {
        return "Calibration Struct details incomplete\nDetails present were: set_name " + flag(presence_.set_name) +
               subdir_separator + flag(presence_.subdir) + ", cameras " + flag(presence_.cameras) +
               ", filename_patterns " + flag(presence_.filename_patterns) + ", board_shape " +
               flag(presence_.board_shape) + ", board_scale " + flag(presence_.board_scale) + "\n";
    }

    CalibrationJob job_;
    Section section_ = Section::top;
    bool lens_read_ = false; // the last camera's lens was given
    SetPresence presence_;
    // The folders of the set being read, each ending in a backslash; empty means that its patterns
    // use the base folder.
    std::vector<std::string> subdirectories_;
};

// The text between the first and the last single quote of value, else value itself.
std::string prefix_value(const std::string &value)
{
    const std::size_t first = value.find('\'');
    const std::size_t last = value.rfind('\'');
    // A single quote makes first and last equal, and the value is returned with it. Two quotes
    // side by side give an empty text.
    if (first == std::string::npos || last == first)
        return value;
    return value.substr(first + 1, last - first - 1);
}

bool starts_in_first_column(const std::string &line)
{
    return !line.empty() && line[0] != ' ' && line[0] != '\t';
}

} // namespace

bool known_job_variant(int variant)
{
    return variant == kModelCalibrationJob || variant == kPreparedChessboardJob;
}

CalibrationJob parse_calibration_job(std::string_view text, int variant)
{
    // A new parser for each call, so no section, presence flag or subdirectory carries over from
    // an earlier job.
    return JobParser(variant).parse(text);
}

// Looks for the mask_info section alone and passes over the rest of the job unchecked. Fields
// whose keys do not appear keep what the caller put into values, and a failure leaves those read
// before it changed.
int read_mask_job_config(MaskJobValues &values, StringPool &pool, const std::string &path)
{
    std::vector<std::string> lines;
    if (!read_text_lines(path, lines)) {
        std::cout << "Couldn't open: " << path << std::endl;
        return kCannotOpen;
    }
    enum class MaskSection { top, cameras, masks } section = MaskSection::top;
    // Stays a format error until a line after mask_info is reached, so a file without that
    // section, or one that ends with its heading, gives 5.
    int result = kFormatError;
    for (const std::string &line : lines) {
        const std::size_t colon = line.find(':');
        const std::string key = colon == std::string::npos ? std::string() : line.substr(0, colon);
        // Camera details are indented, so a key in the first column ends their section. The same
        // line then goes through the top-level test below, where it may be the mask_info heading
        // itself.
        if (section == MaskSection::cameras && colon != std::string::npos && starts_in_first_column(line))
            section = MaskSection::top;
        if (section == MaskSection::top) {
            if (key == "mask_info")
                section = MaskSection::masks;
            else if (key == "camera_info")
                section = MaskSection::cameras;
            // A heading only switches the section; values on its own line are not read.
            continue;
        }
        if (section != MaskSection::masks)
            continue;
        // Any line in the section is enough for success, whatever keys it holds.
        result = 0;
        KeyValue kv;
        // Unlike in the job parser, unknown keys are skipped without a message, and the section
        // runs to the end of the file.
        for (std::size_t position = 0; next_key_value(line, position, kv); position = kv.next) {
            if (holds(kv.key, "convergence_distance")) {
                if (!stitchcommon::read_finite_number(number_text(kv.value), values.convergence_distance)) {
                    std::cout << not_finite("convergence_distance", line);
                    return kFormatError;
                }
            } else if (holds(kv.key, "cube_face_size")) {
                if (!stitchcommon::read_whole_number(number_text(kv.value), values.cube_face_size)) {
                    std::cout << not_whole("cube_face_size", line);
                    return kFormatError;
                }
            } else if (holds(kv.key, "output_prefix") || holds(kv.key, "mask_prefix")) {
                // Prefixes are stored without their outer quotes: "'out_'" becomes "out_". The
                // field is set from the pooled text, and a key holding output_prefix is not tested
                // for mask_prefix.
                pool.push_back(prefix_value(kv.value));
                (holds(kv.key, "output_prefix") ? values.output_prefix : values.mask_prefix) = pool.back();
            }
        }
    }
    return result;
}

} // namespace panocalib
