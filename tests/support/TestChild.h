#pragma once

#include <QWidget>

#include <gtest/gtest.h>

// The child widget of that object name and type; a test failure when there is none.
template <typename T>
T *Child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
