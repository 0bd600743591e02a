#pragma once

#include <QTemporaryDir>

#include <string>

// Resets the table manager and loads text as its table, written to "table.xml" in dir; a
// table that does not load fails the test with the manager's error.
bool LoadTable(QTemporaryDir &dir, const std::string &text);
// Loads the table file at path into a freshly reset debug manager.
bool LoadTableFile(const QString &path);
