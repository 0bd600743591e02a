/*
 * Counts the holders in a plain variable without a lock and keeps the built steps as a stack, so
 * that taking them from the back gives the reverse destroy order.
 */
#include "startup/TbxCalibStartup.h"

namespace {

int g_holders = 0;
std::vector<TbxCalibStartupStep> g_built;

} // namespace

TbxCalibStartup::TbxCalibStartup()
{
    if (g_holders++ > 0)
        return;
    for (const TbxCalibStartupStep &step : TbxCalibStartupSteps()) {
        step.create();
        // Recorded once create has returned, so BuiltNames lists finished steps.
        g_built.push_back(step);
    }
}

TbxCalibStartup::~TbxCalibStartup()
{
    if (--g_holders > 0)
        return;
    while (!g_built.empty()) {
        g_built.back().destroy();
        g_built.pop_back();
    }
}

QStringList TbxCalibStartup::BuiltNames()
{
    QStringList names;
    for (const TbxCalibStartupStep &step : g_built)
        names << QString::fromLatin1(step.name);
    return names;
}
