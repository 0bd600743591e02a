// The shell's process-wide objects are shared by the tests of one executable: each test starts
// with them as a new process has them. A program run keeps its tuning tool with the tool manager
// (the program keeps it until the process ends), leaves its table loaded and its read/write panel
// without a window; the first log viewer stops the loggers' file output.
#include "regview/TbxRWPanel.h"

#include "model/CommProxy.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"

#include "OrbLoggingManager.h"
#include "OrbTool.h"
#include "OrbToolManager.h"

#include "TestStartReset.h"

#include <QApplication>
#include <QPointer>

#include <utility>

namespace {

void DeleteLeftTools()
{
    OrbToolManager *manager = OrbToolManager::getInstance();
    manager->currentTool = nullptr;
    qDeleteAll(std::exchange(manager->tools, {}));
    QList<QPointer<QWidget>> panels;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<TbxRWPanel *>(widget))
            panels.append(widget);
    }
    for (const QPointer<QWidget> &panel : panels)
        delete panel.data();
}

const bool kFreshShell = ResetAtEachTestStart([] {
    DeleteLeftTools();
    TbxDebugManager::getInstance()->Reset();
    ModifyRecorder::getInstance()->ReSet();
    CommProxy::getInstance()->Reset();
    OrbLoggingManager::getInstance()->Reset();
});

} // namespace
