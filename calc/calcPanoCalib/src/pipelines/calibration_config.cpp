#include "pipelines/calibration_config.h"

#include "interface/quoted_value.h"
#include "interface/text_numbers.h"
#include "pipelines/frame_files.h"
#include "pipelines/preparation_texts.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace panocalib {

namespace {

constexpr int kCannotOpen = 3;
constexpr int kFormatError = 5;
constexpr int kOutOfRange = 7;
constexpr std::size_t kMaxCameras = 8;

enum class Section { top, cameras, sets, masks };

namespace text = preparation_text;

// The job counts and flags of a prepared-chessboard job, as read so far.
struct PreparedJobValues {
    int camera_count = 0;
    int chessboard_count = 0;
    int min_chessboard_count = -1;
    int long_edge = -1;
    int rotate_180 = -1;
    int auto_version = 1;

    int pair_count() const { return camera_count - 1; }
};

// The integer after the colon of line, read as "%d"; false when there is none.
bool integer_after_colon(const std::string &line, std::size_t colon, int &value)
{
    return std::sscanf(line.c_str() + colon + 1, "%d", &value) == 1;
}

// One key of a line and its value: the key text runs from the scan position to the colon, the
// value from two characters after it to the last comma before the next colon (or to the end).
struct KeyValue {
    std::string key;
    std::string value;
    std::size_t next = std::string::npos; // scan position of the next key, npos for none
};

bool next_key_value(const std::string &line, std::size_t position, KeyValue &kv)
{
    if (position >= line.size())
        return false;
    const std::size_t colon = line.find(':', position);
    if (colon == std::string::npos)
        return false;
    kv.key = line.substr(position, colon - position);
    const std::size_t start = colon + 2;
    std::size_t end = line.size();
    kv.next = std::string::npos;
    const std::size_t next_colon = line.find(':', colon + 1);
    if (next_colon != std::string::npos) {
        const std::size_t comma = line.rfind(',', next_colon);
        if (comma != std::string::npos && comma > colon) {
            end = comma;
            kv.next = comma + 1;
        }
    }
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
        if (close == std::string::npos) {
            items.push_back(value.substr(start));
            break;
        }
        items.push_back(value.substr(start, close - start));
        start = close + 4;
    }
    return items;
}

struct CameraPresence {
    bool lens = false;
};

// Which keys of the set being read were read without failure.
struct SetPresence {
    bool set_name = false;
    bool subdir = false;
    bool cameras = false;
    bool filename_patterns = false;
    bool board_shape = false;
    bool board_scale = false;

    bool complete() const { return set_name && cameras && filename_patterns && board_shape && board_scale; }
};

class ConfigReader
{
public:
    ConfigReader(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets, CalibrationJobPaths &paths,
                 StringPool &pool, std::int32_t file_type, bool save_frames, PreparedBoardOutputs *prepared)
        : cameras_(cameras), sets_(sets), paths_(paths), pool_(pool), file_type_(file_type), save_frames_(save_frames),
          prepared_(prepared)
    {
    }

    int read(const std::string &path)
    {
        std::vector<std::string> lines;
        if (!read_text_lines(path, lines)) {
            std::cout << "Couldn't open: " << path << std::endl;
            return kCannotOpen;
        }
        for (const std::string &line : lines) {
            const int result = read_line(line);
            if (result != 0)
                return result;
        }
        if (prepared_ != nullptr) {
            const int result = prepare_boards();
            if (result != 0)
                return result;
        }
        if (section_ == Section::sets && !sets_.empty() && !presence_.complete()) {
            print_set_incomplete(", subdir (optional)");
            return kFormatError;
        }
        return print_summary();
    }

private:
    int read_line(const std::string &line)
    {
        switch (section_) {
        case Section::top:
            return read_top_line(line);
        case Section::cameras:
            return read_camera_line(line);
        case Section::sets:
            return read_set_line(line);
        case Section::masks:
            read_mask_line(line);
            return 0;
        }
        return 0;
    }

    int read_top_line(const std::string &line)
    {
        std::size_t position = 0;
        while (position < line.size()) {
            const std::size_t colon = line.find(':', position);
            if (colon == std::string::npos)
                return 0;
            const std::string key = line.substr(position, colon - position);
            if (prepared_ != nullptr) {
                bool taken = false;
                const int result = read_job_value(key, line, colon, taken);
                if (result != 0 || taken)
                    return result;
                const int check = check_job_values();
                if (check != 0)
                    return check;
            }
            if (key == "camera_info") {
                section_ = Section::cameras;
                return 0;
            }
            if (key != "base_directory" && key != "input_filename" && key != "output_filename") {
                std::cout << "Unrecognised id: " << key << std::endl;
                return kFormatError;
            }
            const std::string rest = line.substr(position);
            std::string value;
            if (parse_quoted_value(rest, value) != 0)
                return kFormatError;
            to_backslashes(value);
            if (key == "base_directory") {
                const int result = read_base_directory(value);
                if (result != 0)
                    return result;
            } else if (key == "input_filename") {
                paths_.input_filename = value;
            } else {
                paths_.output_filename = value;
            }
            const std::size_t open = rest.find('\'');
            position += rest.find('\'', open + 1) + 1;
        }
        return 0;
    }

    int read_base_directory(std::string folder)
    {
        if (!folder.empty())
            folder += '\\';
        paths_.base_directory = folder;
        base_listing_.clear();
        if (prepared_ != nullptr) {
            const int result = copy_camera_images();
            if (result != 0)
                return result;
        }
        return list_sorted(folder, base_listing_);
    }

    // One of the job counts and flags of a prepared job; taken tells whether key was one.
    int read_job_value(const std::string &key, const std::string &line, std::size_t colon, bool &taken)
    {
        struct JobKey {
            const char *key;
            const char *echo;
            const char *missing;
            int *value;
            bool automatic_only;
        };
        const JobKey keys[] = {
            {"IsAuto_Version", " IsAuto_Version = ", text::kNoAutoVersion, &job_.auto_version, false},
            {"camera_count", " Camera_count = ", text::kNoCameraCount, &job_.camera_count, false},
            {"chessboard_count", " Chessboard_count = ", text::kNoChessboardCount, &job_.chessboard_count, false},
            {"Min_ChessboardCount_Limit", " Min_ChessboardCount_Limit = ", text::kNoMinCount,
             &job_.min_chessboard_count, true},
            {"IsLongEdgeStitching", " IsLongEdgeStitching = ", text::kNoLongEdge, &job_.long_edge, true},
            {"IsRotating180", " IsRotating180 = ", text::kNoRotating, &job_.rotate_180, true},
        };
        for (const JobKey &k : keys) {
            if (key != k.key)
                continue;
            if (k.automatic_only && job_.auto_version != 0 && job_.auto_version != 1)
                return 0; // not a key of this job: reported as unrecognised
            taken = true;
            const bool read = integer_after_colon(line, colon, *k.value);
            if (k.automatic_only && job_.auto_version != 1)
                return 0;
            if (!read) {
                std::cout << k.missing << std::endl << std::endl;
                return kCannotOpen;
            }
            std::cout << text::kEcho << k.echo << *k.value << std::endl;
            return 0;
        }
        return 0;
    }

    // The counts and flags read so far, checked before every other top-level key.
    int check_job_values() const
    {
        if (job_.camera_count < 2 || job_.chessboard_count < 1) {
            std::cout << text::kBadCounts << std::endl << std::endl;
            return kCannotOpen;
        }
        if (job_.auto_version == 1) {
            if (job_.long_edge >= 2 || job_.rotate_180 >= 2) {
                std::cout << text::kBadFlags << std::endl << std::endl;
                return kCannotOpen;
            }
            if (job_.min_chessboard_count <= 0) {
                std::cout << text::kBadMinCount << std::endl << std::endl;
                return kCannotOpen;
            }
        }
        return 0;
    }

    // Every camera image of every neighbouring pair written once per board of the pair.
    int copy_camera_images() const
    {
        const std::string &base = paths_.base_directory;
        for (int i = 0; i < job_.pair_count(); ++i) {
            const cv::Mat images[2] = {read_camera_image(i), read_camera_image(i + 1)};
            if (images[0].empty() || images[1].empty()) {
                std::cout << text::kInsufficientInput << std::endl;
                return kCannotOpen;
            }
            for (int k = 0; k < job_.chessboard_count; ++k)
                for (int side = 0; side < 2; ++side) {
                    const std::string copy = base + "camera" + std::to_string(i + side) + "_" + std::to_string(i) +
                                             std::to_string(i + 1) + "_" + std::to_string(k) + ".jpg";
                    if (!write_image(copy, images[side])) {
                        std::cout << text::kInsufficientInput << std::endl;
                        return kCannotOpen;
                    }
                }
        }
        std::cout << text::kCopyCompleted << std::endl;
        return 0;
    }

    cv::Mat read_camera_image(int camera) const
    {
        return read_colour(paths_.base_directory + "camera" + std::to_string(camera) + ".jpg");
    }

    // A "name: x y width height" line of the mask section appends one rectangle.
    void read_mask_line(const std::string &line)
    {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.compare(0, colon, "mask_sets") == 0)
            return;
        MaskRect rect;
        if (std::sscanf(line.c_str() + colon + 1, "%d %d %d %d", &rect.x, &rect.y, &rect.width, &rect.height) == 4)
            prepared_->mask_rects.push_back(rect);
    }

    // The end of a prepared job: the copies cut by the masks or replaced by the found boards.
    int prepare_boards()
    {
        if (cameras_.empty() || sets_.empty()) {
            std::cout << text::kNoCamerasOrSets << std::endl << std::endl;
            return kCannotOpen;
        }
        const std::string &base = paths_.base_directory;
        if (job_.auto_version == 0) {
            const std::size_t expected = 2 * std::size_t(std::max(job_.pair_count(), 0)) *
                                         std::size_t(std::max(job_.chessboard_count, 0));
            if (prepared_->mask_rects.size() != expected) {
                std::cout << std::endl << text::kUnmatchedMask << std::endl;
                return kCannotOpen;
            }
            if (!crop_chessboards_by_mask(prepared_->mask_rects, base, job_.pair_count(), job_.chessboard_count,
                                          prepared_->crop_origins))
                return kCannotOpen;
            std::cout << text::kMaskCorrect << std::endl << text::kCropCompleted << std::endl;
        } else if (job_.auto_version == 1) {
            const CalibrationSetFiles &first = sets_.front();
            if (!match_chessboards(job_.pair_count(), job_.chessboard_count, cameras_.front().width,
                                   cameras_.front().height, base, job_.min_chessboard_count, job_.long_edge,
                                   job_.rotate_180, prepared_->match_status, first.board_shape[0],
                                   first.board_shape[1]))
                return kCannotOpen;
        }
        return 0;
    }

    // The sorted listing of folder; 5 when it cannot be listed or holds nothing.
    static int list_sorted(const std::string &folder, std::vector<std::string> &names)
    {
        if (list_directory(folder, names) != 0)
            return kFormatError;
        if (names.empty()) {
            std::cout << "No files found in: " << folder << std::endl;
            return kFormatError;
        }
        sort_listing(names);
        return 0;
    }

    int read_camera_line(const std::string &line)
    {
        KeyValue kv;
        std::size_t position = 0;
        while (next_key_value(line, position, kv)) {
            const bool entering_sets = holds(kv.key, "calibration_sets");
            if (holds(kv.key, "-") || entering_sets) {
                if (!cameras_.empty() && !last_camera_complete()) {
                    print_camera_incomplete();
                    return kFormatError;
                }
                if (entering_sets) {
                    section_ = Section::sets;
                    return 0;
                }
                cameras_.push_back({-1, -1, -1.0f, -1});
                camera_presence_ = {};
            }
            const int result = read_camera_key(kv, line);
            if (result != 0)
                return result;
            position = kv.next;
        }
        return 0;
    }

    int read_camera_key(const KeyValue &kv, const std::string &line)
    {
        const bool known = holds(kv.key, "width") || holds(kv.key, "height") || holds(kv.key, "hfov") ||
                           holds(kv.key, "lens");
        if (!known) {
            std::cout << "Unrecognised camera_info: " << kv.key << std::endl;
            return kFormatError;
        }
        if (cameras_.empty()) { // a detail before the first '-' item has no camera to go to
            print_camera_incomplete();
            return kFormatError;
        }
        CameraInfo &camera = cameras_.back();
        if (holds(kv.key, "width")) {
            camera.width = leading_int(kv.value);
        } else if (holds(kv.key, "height")) {
            camera.height = leading_int(kv.value);
        } else if (holds(kv.key, "hfov")) {
            camera.hfov = float(leading_double(kv.value));
        } else {
            const int lens = leading_int(kv.value);
            if (lens < 0 || lens > 2) {
                std::cout << "Lens expects 0, 1 or 2, got: '" << lens << "', in line: " << line << std::endl;
                return kFormatError;
            }
            camera.lens = lens;
            camera_presence_.lens = true;
        }
        return 0;
    }

    bool last_camera_complete() const
    {
        const CameraInfo &c = cameras_.back();
        return c.width != -1 && c.height != -1 && c.hfov != -1.0f && camera_presence_.lens;
    }

    void print_camera_incomplete() const
    {
        const bool any = !cameras_.empty();
        const CameraInfo c = any ? cameras_.back() : CameraInfo{-1, -1, -1.0f, -1};
        std::cout << "Camera Details incomplete" << std::endl
                  << "Details present were: Width " << (c.width != -1) << ", Height " << (c.height != -1) << ", Hfov "
                  << (c.hfov != -1.0f) << ", Lens " << (any && camera_presence_.lens) << std::endl;
    }

    int read_set_line(const std::string &line)
    {
        const std::size_t colon = line.find(':');
        const std::size_t dash = line.find('-');
        if (dash != std::string::npos && (colon == std::string::npos || dash < colon)) {
            if (!sets_.empty() && !presence_.complete()) {
                print_set_incomplete(", subdir(optional) ");
                return kFormatError;
            }
            CalibrationSetFiles set;
            set.save_frames = save_frames_;
            sets_.push_back(set);
            subdirectories_.clear();
            presence_ = {};
        }
        KeyValue kv;
        std::size_t position = 0;
        while (next_key_value(line, position, kv)) {
            if (prepared_ != nullptr && holds(kv.key, "mask_info")) {
                section_ = Section::masks;
                return 0;
            }
            const int result = read_set_key(kv, line);
            if (result != 0)
                return result;
            position = kv.next;
        }
        return 0;
    }

    int read_set_key(const KeyValue &kv, const std::string &line)
    {
        static const char *const keys[] = {"set_name", "board_scale", "cameras", "subdir", "filename_patterns",
                                           "board_shape"};
        int key = -1;
        for (int k = 0; k < 6 && key < 0; ++k)
            if (holds(kv.key, keys[k]))
                key = k;
        if (key < 0) {
            std::cout << "Unrecognised calibration_sets: " << kv.key << std::endl;
            return kFormatError;
        }
        if (sets_.empty()) { // a key before the first '-' item has no set to go to
            print_set_incomplete(", subdir(optional) ");
            return kFormatError;
        }
        switch (key) {
        case 0:
            return read_set_name(kv.value);
        case 1:
            sets_.back().board_scale = float(leading_double(kv.value));
            presence_.board_scale = true;
            return 0;
        case 2:
            return read_cameras(kv.value, line);
        case 3:
            read_subdirectories(kv.value);
            return 0;
        case 4:
            return read_patterns(kv.value, line);
        default:
            return read_board_shape(kv.value, line);
        }
    }

    int read_set_name(const std::string &value)
    {
        std::string name;
        if (parse_quoted_value(value, name) != 0)
            return kFormatError;
        pool_.push_back(name);
        sets_.back().set_name = pool_.back().c_str();
        presence_.set_name = true;
        return 0;
    }

    int read_cameras(const std::string &value, const std::string &line)
    {
        const std::size_t open = value.find('[');
        if (open == std::string::npos) {
            std::cout << "cameras '[' not in expected location in line: " << value << std::endl;
            return kFormatError;
        }
        const std::size_t close = value.find(']', open);
        if (close == std::string::npos) {
            std::cout << "cameras ']' not in expected location in line: " << value << std::endl;
            return kFormatError;
        }
        std::vector<CameraFrameList> lists;
        for (std::size_t start = open + 1; start < close;) {
            const std::size_t end = std::min(value.find(',', start), close);
            const int id = leading_int(std::string_view(value).substr(start, end - start));
            if (id < 1 || std::size_t(id) > cameras_.size()) {
                std::cout << "Camera number out of range in line: " << line << std::endl;
                return kFormatError;
            }
            lists.push_back({id, {}, file_type_});
            if (end == close)
                break;
            start = end + 2;
        }
        auto &cameras = sets_.back().cameras;
        cameras.insert(cameras.end(), lists.begin(), lists.end());
        presence_.cameras = true;
        return 0;
    }

    void read_subdirectories(const std::string &value)
    {
        subdirectories_ = quoted_items(value);
        for (std::string &subdirectory : subdirectories_) {
            subdirectory += '\\';
            to_backslashes(subdirectory);
        }
        presence_.subdir = true;
    }

    int read_patterns(const std::string &value, const std::string &line)
    {
        std::vector<CameraFrameList> &cameras = sets_.back().cameras;
        const std::vector<std::string> patterns = quoted_items(value);
        for (std::size_t k = 0; k < patterns.size(); ++k) {
            if (k >= cameras.size()) {
                std::cout << "Found more patterns than cameras in line: " << line << std::endl;
                return kFormatError;
            }
            const int result = select_camera_frames(patterns[k], k, cameras);
            if (result != 0)
                return result;
        }
        if (patterns.size() != cameras.size()) {
            std::cout << "Found inconsistent patterns (" << patterns.size() << ") and cameras (" << cameras.size()
                      << ") in line: " << line << std::endl;
            return kFormatError;
        }
        presence_.filename_patterns = true;
        return 0;
    }

    int select_camera_frames(const std::string &pattern, std::size_t k, std::vector<CameraFrameList> &cameras)
    {
        std::string folder = paths_.base_directory;
        std::vector<std::string> listing;
        if (subdirectories_.empty()) {
            listing = base_listing_;
        } else {
            const std::size_t s = subdirectories_.size(), n = cameras.size();
            if (s != 1 && s != n) {
                std::cout << "Found " << (s > n ? "more" : "less") << " subdirectories (" << s << ") than cameras ("
                          << n << ")" << std::endl;
                return kFormatError;
            }
            folder = join_subdirectory(paths_.base_directory, subdirectories_[s == 1 ? 0 : k]);
            const int result = list_sorted(folder, listing);
            if (result != 0)
                return result;
        }
        return select_matching_files(pattern, folder, listing, cameras[k].files, pool_);
    }

    int read_board_shape(const std::string &value, const std::string &line)
    {
        const std::size_t open = value.find('[');
        if (open == std::string::npos) {
            std::cout << "board_shape '[' not in expected location in line: " << line << std::endl;
            return kFormatError;
        }
        const std::size_t comma = value.find(',', open);
        if (comma == std::string::npos) {
            std::cout << "board_shape ''' not in expected location in line: " << line << std::endl;
            return kFormatError;
        }
        const int across = leading_int(std::string_view(value).substr(open + 1));
        if (across < 3)
            return kOutOfRange;
        if (value.find(']', comma) == std::string::npos) {
            std::cout << "board_shape ']' not in expected location in line: " << line << std::endl;
            return kFormatError;
        }
        const int down = comma + 2 < value.size() ? leading_int(std::string_view(value).substr(comma + 2)) : 0;
        if (down < 3)
            return kOutOfRange;
        sets_.back().board_shape[0] = across;
        sets_.back().board_shape[1] = down;
        presence_.board_shape = true;
        return 0;
    }

    void print_set_incomplete(const char *subdir_separator) const
    {
        std::cout << "Calibration Struct details incomplete" << std::endl
                  << "Details present were: set_name " << presence_.set_name << subdir_separator << presence_.subdir
                  << ", cameras " << presence_.cameras << ", filename_patterns " << presence_.filename_patterns
                  << ", board_shape " << presence_.board_shape << ", board_scale " << presence_.board_scale
                  << std::endl;
    }

    int print_summary() const
    {
        if (cameras_.empty() || cameras_.size() > kMaxCameras) {
            std::cout << "Invalid number of camera details supplied: " << cameras_.size() << ", should be in  1..8"
                      << std::endl;
            return kFormatError;
        }
        std::cout << "Starting calibration with the following parameters..." << std::endl
                  << " Input file: " << paths_.input_filename << std::endl
                  << " Output file: " << paths_.output_filename << std::endl
                  << " Camera parameters (" << cameras_.size() << "):" << std::endl;
        for (std::size_t k = 0; k < cameras_.size(); ++k) {
            const CameraInfo &c = cameras_[k];
            std::cout << "   " << k << " - width: " << c.width << ", height: " << c.height << ", hfov: " << c.hfov
                      << ", lens: " << c.lens << std::endl;
        }
        std::cout << " Calibration sets (" << sets_.size() << "):" << std::endl;
        for (std::size_t k = 0; k < sets_.size(); ++k) {
            const CalibrationSetFiles &set = sets_[k];
            if (set.cameras.empty() || set.cameras[0].files.empty())
                continue;
            if (!print_set_summary(k, set))
                return kFormatError;
        }
        std::cout << std::endl;
        return 0;
    }

    // false after the message for a camera of the set without frames.
    static bool print_set_summary(std::size_t index, const CalibrationSetFiles &set)
    {
        std::cout << "   " << index << std::endl
                  << "    - set_prefix: " << (set.set_name ? set.set_name : "") << std::endl
                  << "    - board shape: " << set.board_shape[0] << ", " << set.board_shape[1] << std::endl
                  << "    - board scale: " << set.board_scale << std::endl
                  << "    - save frames: " << (set.save_frames ? "true" : "false") << std::endl
                  << "    - cameras (" << set.cameras.size() << "):" << std::endl;
        for (const CameraFrameList &camera : set.cameras) {
            std::cout << "     + id: " << camera.id << std::endl
                      << "     + file_type: " << camera.file_type << std::endl
                      << "     + files (" << camera.files.size() << "):" << std::endl;
            if (camera.files.empty()) {
                std::cout << std::endl << "Error: zero files in set not allowed" << std::endl;
                return false;
            }
            for (const char *file : camera.files)
                std::cout << "       - " << file << std::endl;
        }
        return true;
    }

    std::vector<CameraInfo> &cameras_;
    std::vector<CalibrationSetFiles> &sets_;
    CalibrationJobPaths &paths_;
    StringPool &pool_;
    const std::int32_t file_type_;
    const bool save_frames_;
    PreparedBoardOutputs *const prepared_; // null for a model-calibration job

    Section section_ = Section::top;
    std::vector<std::string> base_listing_;
    CameraPresence camera_presence_;
    SetPresence presence_;
    std::vector<std::string> subdirectories_;
    PreparedJobValues job_;
};

} // namespace

int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, PreparedBoardOutputs &prepared, int variant)
{
    if (variant != kModelCalibrationJob && variant != kPreparedChessboardJob) {
        std::cout << "Unsupported configuration variant: " << variant << std::endl;
        return kOutOfRange;
    }
    ConfigReader reader(cameras, sets, paths, pool, file_type, save_frames,
                        variant == kPreparedChessboardJob ? &prepared : nullptr);
    return reader.read(path);
}

int read_calibration_config(std::vector<CameraInfo> &cameras, std::vector<CalibrationSetFiles> &sets,
                            CalibrationJobPaths &paths, StringPool &pool, const std::string &path,
                            std::int32_t file_type, bool save_frames, int variant)
{
    PreparedBoardOutputs unused;
    return read_calibration_config(cameras, sets, paths, pool, path, file_type, save_frames, unused, variant);
}

bool entry_camera_count_valid(const std::vector<CameraInfo> &cameras)
{
    return cameras.size() >= 2 && cameras.size() <= kMaxCameras;
}

void drop_sets_without_frames(std::vector<CalibrationSetFiles> &sets)
{
    sets.erase(std::remove_if(sets.begin(), sets.end(),
                              [](const CalibrationSetFiles &set) {
                                  return set.cameras.empty() || set.cameras[0].files.empty();
                              }),
               sets.end());
}

namespace {

// The text between the first and the last single quote of value, else value itself.
std::string prefix_value(const std::string &value)
{
    const std::size_t first = value.find('\'');
    const std::size_t last = value.rfind('\'');
    if (first == std::string::npos || last == first)
        return value;
    return value.substr(first + 1, last - first - 1);
}

bool starts_in_first_column(const std::string &line)
{
    return !line.empty() && line[0] != ' ' && line[0] != '\t';
}

} // namespace

int read_mask_job_config(MaskJobValues &values, StringPool &pool, const std::string &path)
{
    std::vector<std::string> lines;
    if (!read_text_lines(path, lines)) {
        std::cout << "Couldn't open: " << path << std::endl;
        return kCannotOpen;
    }
    enum class MaskSection { top, cameras, masks } section = MaskSection::top;
    int result = kFormatError;
    for (const std::string &line : lines) {
        const std::size_t colon = line.find(':');
        const std::string key = colon == std::string::npos ? std::string() : line.substr(0, colon);
        if (section == MaskSection::cameras && colon != std::string::npos && starts_in_first_column(line))
            section = MaskSection::top;
        if (section == MaskSection::top) {
            if (key == "mask_info")
                section = MaskSection::masks;
            else if (key == "camera_info")
                section = MaskSection::cameras;
            continue;
        }
        if (section != MaskSection::masks)
            continue;
        result = 0;
        KeyValue kv;
        for (std::size_t position = 0; next_key_value(line, position, kv); position = kv.next) {
            if (holds(kv.key, "convergence_distance")) {
                values.convergence_distance = leading_double(kv.value);
            } else if (holds(kv.key, "cube_face_size")) {
                values.cube_face_size = leading_int(kv.value);
            } else if (holds(kv.key, "output_prefix") || holds(kv.key, "mask_prefix")) {
                pool.push_back(prefix_value(kv.value));
                (holds(kv.key, "output_prefix") ? values.output_prefix : values.mask_prefix) = pool.back();
            }
        }
    }
    return result;
}

} // namespace panocalib
