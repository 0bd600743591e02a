// tunebench-rigrender: renders a preset rig's view of a scene, or a calibration job folder,
// with the truth beside it.

#include "RenderCommand.h"

#include <iostream>

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << rigrender::RenderCommand::usage();
        return args.empty() ? 2 : 0;
    }
    rigrender::RenderCommand command;
    std::string error;
    if (!command.parse(args, &error)) {
        std::cerr << "tunebench-rigrender: " << error << "\n" << rigrender::RenderCommand::usage();
        return 2;
    }
    if (command.run(&error) != 0) {
        std::cerr << "tunebench-rigrender: " << error << "\n";
        return 1;
    }
    std::cout << "written to " << command.folder << "\n";
    return 0;
}
