/*
 * Puts the capture window on top of the emulated board and lets a test drive it as a user would,
 * by clicking and typing into widgets found by object name. A capture runs on after the click that
 * starts it, so a test waits with WaitIdle before it looks at files or messages. The window is
 * created after the base SetUp and destroyed before the base TearDown. LoadTable replaces it, so
 * widget pointers fetched earlier must not be used afterwards.
 */
#pragma once

// The capture window offscreen on the emulated board, the dialog seam answering.

#include "GrabberTestSupport.h"

#include "TestWait.h"

#include "window/TbxGrabberDlg.h"

#include "model/TbxDebugManager.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// A table of the given platform and chip, loaded for the window's feature questions.
inline const char kTable[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE><PLATFORM>V8</PLATFORM><FULL_NAME>Capture board</FULL_NAME><CODE_NAME>KV520</CODE_NAME><SDK_VERSION>V1.0</SDK_VERSION></DEVICE>
  <DEFINITIONS><MACRO_DEF/><ENUM_DEF/>
    <STRUCT_DEF><STRUCT ID="CAP_S" ADDRESS="0x800"><MEMBER ID="u32Value" TYPE="OSAL_U32" ACCESS="RW"/></STRUCT></STRUCT_DEF>
    <REG_DEF/></DEFINITIONS>
  <FUNCTIONS><FUNCTION ID="Capture" TYPE="REG_API_MPI"><CONTENTS><CONTENT>CAP_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION></FUNCTIONS>
  <SAVE_DATAS/>
  <LINKS/>
</Tbx_XML>
)";

class CaptureWindow : public CaptureBoard
{
protected:
    void SetUp() override
    {
        CaptureBoard::SetUp();
        window = std::make_unique<TbxGrab::TbxGrabberDlg>();
    }
    void TearDown() override
    {
        // Settling comes first, while the window and the board still exist. The debug manager is
        // one instance for the whole process: without the Reset, a table loaded by one test would
        // still be there for the next window.
        Settle();
        window.reset();
        TbxDebugManager::getInstance()->Reset();
        CaptureBoard::TearDown();
    }

    template <typename W>
    W *Find(const char *name) const
    {
        // The child must match both type and name. A miss is recorded as a failure but null is
        // still returned, so callers that dereference at once rely on the name being right.
        W *w = window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QCheckBox *Box(const char *name) const { return Find<QCheckBox>(name); }
    QLineEdit *Edit(const char *name) const { return Find<QLineEdit>(name); }
    QPushButton *Button(const char *name) const { return Find<QPushButton>(name); }
    // Both buttons count, because a pressed Cancel is disabled at once, before the capture has
    // ended.
    bool Idle() const { return Button("btnRawCapture")->isEnabled() && !Button("btnCaptureCancel")->isEnabled(); }
    bool WaitIdle() { return WaitUntil([this]() { return Idle(); }, 4 * int(TEST_STEP_MS)); }
    // Starts a capture of one 4 x 2 frame into the test folder, custom named with prefix "cap"
    // and the accumulator at number.
    void StartCustomCapture(const QString &number)
    {
        raw->SetFrames({TestRawFrame(4, 2, 2, 6, 0)});
        answers.File(Folder());
        Box("chkRawCustom")->click();
        // setText does not emit editingFinished, so the new prefix does not restart the numbering
        // and number stays in force.
        Edit("edRawPrefix")->setText(QStringLiteral("cap"));
        Edit("edRawAcc")->setText(number);
        Button("btnRawCapture")->click();
    }

    void LoadTable()
    {
        const QString path = work.FilePath(QStringLiteral("table.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kTable);
        file.close();
        ASSERT_TRUE(TbxDebugManager::getInstance()->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX))
            << qPrintable(TbxDebugManager::getInstance()->lastError);
        // Built anew so that the window is constructed with the table present. A failed ASSERT
        // above leaves only this method: the caller goes on with the old window.
        window = std::make_unique<TbxGrab::TbxGrabberDlg>();
    }

    std::unique_ptr<TbxGrab::TbxGrabberDlg> window;
};

