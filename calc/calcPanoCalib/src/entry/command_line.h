#pragma once

// The library's command-line front end: model calibration from a job file (cal), production
// calibration from one fixture image per camera (cal_prod), and mesh lookup tables from a
// key-value calibration (mesh) or a PTGui project (ptgui_mesh), with the usage texts of every
// command and help topic. Statuses are the library's internal ones, unmapped.

#include <cstdint>
#include <ostream>

namespace panocalib {

// The library version the banner names.
int library_version_number();

// The four commands behind the argument checks; argv is the program's (entry 1 the command).
class CommandExecutor
{
public:
    virtual std::int32_t run_cal(char **argv) = 0;
    virtual std::int32_t run_cal_prod(int argc, char **argv) = 0;
    virtual std::int32_t run_mesh(char **argv) = 0;
    virtual std::int32_t run_ptgui_mesh(char **argv) = 0;

protected:
    ~CommandExecutor() = default;
};

// Runs the commands on the library's calibrations and table writers. A number argument that is
// none is refused with its error line and 7, before anything is read or written.
class CliCommandExecutor final : public CommandExecutor
{
public:
    std::int32_t run_cal(char **argv) override;
    // Entries 9 and after are the images, one per camera; an entry of exactly "--mixed-quads"
    // among them picks the detector of the fixture with colour patches and is no image.
    std::int32_t run_cal_prod(int argc, char **argv) override;
    std::int32_t run_mesh(char **argv) override;
    std::int32_t run_ptgui_mesh(char **argv) override;
};

// Checks the arguments, prints the banner, and runs the command on executor (or prints a
// usage). 7 for a null executor or argv, a wrong argument count, an invalid image format or
// cube face size, a radius, tolerance or distance that is no finite decimal, or an unknown
// command; 0 for a help topic; else the command's status. Sets standard output to 13
// significant digits.
std::int32_t dispatch_command(CommandExecutor *executor, int argc, char **argv);
// dispatch_command on a CliCommandExecutor; 7 for a null argv.
std::int32_t run_command_line(int argc, char **argv);

// Whether argv[index] is no cube face size (a whole decimal number, 129 or 253), after an error
// line naming the value or the text that is no number; false for a null argv.
bool invalid_cube_face(char **argv, int index);
// Whether argv[index] is no image format (a whole decimal number, 0..8), after an error line
// naming the value or the text that is no number; false for a null argv.
bool invalid_image_format(char **argv, int index);

// The usage texts, naming the program argv[0]; nothing for a null argv.
void print_usage(char **argv);
void print_cal_usage(char **argv);
void print_cal_prod_usage(char **argv);
void print_mesh_usage(char **argv);
void print_poly_usage(char **argv);
void print_ptgui_mesh_usage(char **argv);
void print_ptgui_poly_usage(char **argv);
void print_image_formats(char **argv);

} // namespace panocalib
