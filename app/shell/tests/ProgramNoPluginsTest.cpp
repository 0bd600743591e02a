// The program starts without a "Plugins" folder: the selector stays empty and the program works.

#include "ShellTestSupport.h"

#include "shell/TbxPluginSelectCombo.h"
#include "shell/TbxPluginsToolBar.h"
#include "shell/TbxProgram.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace {

TEST(ProgramNoPluginsTest, StartsWithAnEmptySelector)
{
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Plugins")).removeRecursively();
    WorkFolder work;
    StoreShowGuide(false);
    // No selector can hold -1 entries, so the value shows that the main window was not found.
    int entries = -1;
    bool opened = false;
    // Queued before the start, this runs inside the program's event loop, when the window exists.
    QTimer::singleShot(0, [&]() {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<TbxMainWindow *>(widget))
                entries = window->findChild<TbxPluginsToolBar *>()->selector->count();
        }
        DialogScript none;
        opened = TbxTuningTool::Current()->session.OpenTable(TemplatePath(), false);
        // The unusual code 3 proves that Run returned because of this call and passes the exit
        // code on.
        QCoreApplication::exit(3);
    });
    EXPECT_EQ(TbxProgram::Run(*qApp), 3);
    // The single entry is the selector's prompt.
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(OrbComponentManager::getInstance()->components.isEmpty());
}

} // namespace
