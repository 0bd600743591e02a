// tunebench-synthcap: renders synthetic RAW captures with their truth files.

#include "SynthCapture.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Usage()
{
    std::printf("Usage:\n"
                "  tunebench-synthcap --list\n"
                "  tunebench-synthcap --preset NAME [--preset NAME ...] --out FOLDER\n"
                "  tunebench-synthcap --scene FILE.json --out FOLDER\n"
                "  tunebench-synthcap --dump NAME        print a preset's scenes as JSON\n");
}

// Each failure message names the path, so the caller can print it as it is.
bool ReadSceneFile(const std::string &path, std::vector<synthcap::SceneSpec> &scenes, std::string &error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path;
        return false;
    }
    // The size is tested before readAll, so an oversized file is never loaded. The limit is 64
    // MiB, 67108864 bytes, and a file of exactly that size still passes.
    if (file.size() > (qint64(64) << 20)) {
        error = path + " is too large for a scene description";
        return false;
    }
    if (!synthcap::ScenesFromJson(file.readAll().toStdString(), scenes, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The result is an exit code, 0 or 1, which lets main merge several calls with a bitwise or.
int Write(const std::string &label, const std::vector<synthcap::SceneSpec> &scenes, const std::string &folder)
{
    // A steady clock is unaffected by changes of the system time; the span covers rendering and
    // writing together.
    const auto start = std::chrono::steady_clock::now();
    std::vector<synthcap::WrittenFiles> files;
    std::string error;
    if (!synthcap::RenderToFolder(scenes, folder, files, error)) {
        std::fprintf(stderr, "%s: %s\n", label.c_str(), error.c_str());
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Paths are printed only once the whole list has succeeded, so a failed run prints none, even
    // if earlier scenes were written. An empty path marks a file the capture does not have.
    for (const synthcap::WrittenFiles &f : files)
        for (const std::string &path : {f.raw, f.truth, f.roi, f.target})
            if (!path.empty())
                std::printf("%s\n", path.c_str());
    std::printf("%s: %zu capture(s) in %.0f ms\n", label.c_str(), files.size(), ms);
    return 0;
}

} // namespace

// Exit codes are 0 for success, 1 for a scene, preset or file that failed and 2 for a wrong
// command line.
int main(int argc, char **argv)
{
    std::vector<std::string> presets;
    std::string sceneFile;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option without its value falls through to the usage text. The next word is taken as
        // the value whatever it looks like, even another option.
        const bool hasValue = i + 1 < argc;
        // The list and dump options act as soon as they are reached and return, so anything after
        // them is not examined.
        if (arg == "--list") {
            for (const std::string &name : synthcap::PresetNames())
                std::printf("%-10s %s\n", name.c_str(), synthcap::PresetDescription(name).c_str());
            return 0;
        } else if (arg == "--dump" && hasValue) {
            std::vector<synthcap::SceneSpec> scenes;
            // The increment steps onto the value, so argv[i] in the message below is the preset
            // name.
            if (!synthcap::PresetScenes(argv[++i], scenes)) {
                std::fprintf(stderr, "unknown preset '%s'\n", argv[i]);
                return 1;
            }
            std::printf("%s", synthcap::ScenesToJson(scenes).c_str());
            return 0;
        } else if (arg == "--preset" && hasValue) {
            // Presets add up in the order given, while a repeated scene or output option replaces
            // the earlier one.
            presets.push_back(argv[++i]);
        } else if (arg == "--scene" && hasValue) {
            sceneFile = argv[++i];
        } else if (arg == "--out" && hasValue) {
            folder = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    // Checked after the loop, so the options may come in any order. Presets and a scene file can
    // be combined in one run.
    if (folder.empty() || (presets.empty() && sceneFile.empty())) {
        Usage();
        return 2;
    }
    int result = 0;
    for (const std::string &preset : presets) {
        std::vector<synthcap::SceneSpec> scenes;
        if (!synthcap::PresetScenes(preset, scenes)) {
            std::fprintf(stderr, "unknown preset '%s' (see --list)\n", preset.c_str());
            return 1;
        }
        // A preset that fails to render or write sets the result to 1 but lets the next ones run;
        // an unknown name ends the run at once. Results 1 and then 0 still give 1.
        result |= Write(preset, scenes, folder);
    }
    if (!sceneFile.empty()) {
        std::vector<synthcap::SceneSpec> scenes;
        std::string error;
        if (!ReadSceneFile(sceneFile, scenes, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        result |= Write(sceneFile, scenes, folder);
    }
    return result;
}
