#include "shell/TbxProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TbxProgram::PrepareEnvironment();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(tunebench);
    return TbxProgram::Run(app);
}
