#pragma once

#include <QRect>

#include <ostream>

// The screens the tool window tests try each tool on: a large and a small desktop.
struct ToolScreen {
    const char *name;
    QRect area;
};

inline void PrintTo(const ToolScreen &screen, std::ostream *out) { *out << screen.name; }

inline const ToolScreen kToolScreens[] = {{"1920x1080", QRect(0, 0, 1920, 1080)},
                                          {"1366x768", QRect(0, 0, 1366, 768)}};
