/*
 * One queue for the process behind one mutex: AddLog appends at the back and GetLog takes from the
 * front, so entries leave in the order they came.
 */
#include "util/TbxLogger.h"

namespace {
TbxLogger g_logger;
}

TbxLogger::TbxLogger() = default;

TbxLogger::~TbxLogger() = default;

TbxLogger *TbxLogger::getInstance()
{
    return &g_logger;
}

void TbxLogger::AddLog(OrbLogLevel level, const QString &message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.emplace_back(message, level);
}

bool TbxLogger::GetLog(std::pair<QString, OrbLogLevel> &entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return false;
    entry = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}
