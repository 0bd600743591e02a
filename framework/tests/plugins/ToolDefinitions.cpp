// Tool-definition library: registerTools appends one tool named "DefinedTool".
#include "OrbTool.h"

#include <QList>

namespace {
class DefinedTool : public OrbTool
{
public:
    DefinedTool() { name = QStringLiteral("DefinedTool"); }
    bool Activate() override { return true; }
    void Deactivate() override {}
};

// One static object serves the whole library: users of the list must not delete it, and its
// address is valid only while the library is loaded.
DefinedTool g_tool;
}

// C linkage keeps the name unmangled, so registerTools can be looked up by name.
extern "C" __attribute__((visibility("default"))) bool registerTools(QList<OrbTool *> *tools)
{
    if (!tools)
        return false;
    tools->append(&g_tool);
    return true;
}
