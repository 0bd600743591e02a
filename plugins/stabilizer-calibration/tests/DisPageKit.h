#pragma once

#include "EmulatorLink.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "window/TbxStabilizerCalibrationManager.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// Working a page's form as a user does: widgets found by their object names.
template <class T>
T *Find(const QWidget *page, const char *name)
{
    T *child = page->findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline QLineEdit *EditOf(const QWidget *page, const char *name) { return Find<QLineEdit>(page, name); }
inline QPushButton *ButtonOf(const QWidget *page, const char *name) { return Find<QPushButton>(page, name); }
inline QString TextOf(const QWidget *page, const char *name) { return EditOf(page, name)->text(); }
inline bool IsEnabled(const QWidget *page, const char *name) { return Find<QWidget>(page, name)->isEnabled(); }

// Types text into the edit and leaves it.
inline QString Type(const QWidget *page, const char *name, const QString &text)
{
    QLineEdit *edit = EditOf(page, name);
    edit->setText(text);
    emit edit->editingFinished();
    return edit->text();
}

inline void Click(const QWidget *page, const char *name)
{
    QPushButton *button = ButtonOf(page, name);
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
}

// Waits until no calculation of the tool is counted any more.
inline bool WaitIdle(int ms)
{
    return WaitUntil([] { return !TbxStabilizerCalibrationManager::GetInstance()->IsBusy(); }, ms);
}

// A page test: a fresh current folder, a folder for the tables and the link to the board
// emulator; the page (released first by TearDown) is the test's own.
class DisPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        PathManager::GetInstance()->InitPaths();
        EmulatorLink::Prepare();
    }

    void TearDown() override
    {
        ReleasePage();
        link.Close();
        CommProxy::getInstance()->Reset();
        TbxDebugManager::getInstance()->Reset();
    }

    virtual void ReleasePage() = 0;

    const WorkFolder work;
    QTemporaryDir tables;
    EmulatorLink link;
};
