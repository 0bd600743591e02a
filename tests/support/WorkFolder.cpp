/*
 * Moves the process-wide current folder into a temporary one, so objects whose lifetimes overlap
 * must end in reverse order.
 */
#include "WorkFolder.h"

#include <QDir>

#include <gtest/gtest.h>

WorkFolder::WorkFolder()
    : m_previous(QDir::currentPath())
{
    EXPECT_TRUE(m_folder.isValid());
    EXPECT_TRUE(QDir::setCurrent(m_folder.path()));
}

// This body runs before m_folder is destroyed, so the process has left the folder when it is
// removed.
WorkFolder::~WorkFolder() { QDir::setCurrent(m_previous); }

bool WorkFolder::IsValid() const { return m_folder.isValid(); }

QString WorkFolder::Path() const { return m_folder.path(); }

QString WorkFolder::FilePath(const QString &name) const { return m_folder.filePath(name); }
