/*
 * Prepares the environment before QApplication is constructed and fixes the numeric locale after
 * it, since Qt may adopt the system locale.
 */
#include "shell/TbxProgram.h"

#include "OrbNumericLocale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TbxProgram::PrepareEnvironment();
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    Q_INIT_RESOURCE(tunebench);
    return TbxProgram::Run(app);
}
