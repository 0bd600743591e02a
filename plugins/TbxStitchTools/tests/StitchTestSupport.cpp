/*
 * Lets the stitching tests run without a user and gives them small input files. StitchAnswers
 * takes the place of the user: a test queues selections and button presses beforehand, dialog
 * requests consume them in order, and the test reads the record afterwards. The free functions
 * write images, raw bytes and a minimal chip table.
 */
#include "StitchTestSupport.h"

#include "FixtureTable.h"

#include "model/TbxDebugManager.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The responder holds this object's address, so the object must stay where it was built. m_guard
// is declared last: the queues exist before it and outlive it.
StitchAnswers::StitchAnswers()
    : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
{
}

StitchAnswers &StitchAnswers::Select(const QStringList &paths)
{
    m_selections.push_back(paths);
    return *this;
}

StitchAnswers &StitchAnswers::Press(QMessageBox::StandardButton button)
{
    m_presses.push_back(button);
    return *this;
}

TbxDialogSeam::Answer StitchAnswers::Answer(const TbxDialogSeam::Request &request)
{
    TbxDialogSeam::Answer answer;
    if (request.kind == TbxDialogSeam::MessageBox) {
        m_boxes << request.title + QStringLiteral(": ") + request.text;
        answer.accepted = true;
        answer.button = QMessageBox::Ok;
        // Only a box that offers Yes counts as a question and uses up a queued press; a plain
        // notice leaves the queue alone.
        if (request.buttons.testFlag(QMessageBox::Yes)) {
            answer.button = m_presses.empty() ? QMessageBox::No : m_presses.front();
            if (!m_presses.empty())
                m_presses.pop_front();
        }
        return answer;
    }
    // A modal dialog gets the default answer and is not counted as a file dialog.
    if (request.kind == TbxDialogSeam::ModalDialog)
        return answer;
    ++m_fileDialogs;
    m_startPaths << request.startPath;
    if (m_selections.empty())
        return answer;
    answer.selected = m_selections.front();
    m_selections.pop_front();
    // A queued empty list is used up like any other but reads as a cancelled dialog.
    answer.accepted = !answer.selected.isEmpty();
    return answer;
}

bool WriteJpeg(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(128);
    return image.save(path, "JPG");
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // flush() is part of the result because write() may only fill the buffer, and a full disk
    // would show up later.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

bool LoadChipTable(const QString &codeName)
{
    using M = FixtureTable::Member;
    FixtureTable table(codeName);
    table.Struct(QStringLiteral("stitch_probe_attr"), QStringLiteral("0x1000"), {M(QStringLiteral("enable"), QStringLiteral("OSAL_U32"))});
    table.Page({QStringLiteral("Probe"), QString(), {QStringLiteral("stitch_probe_attr")}, {}});
    // The folder is deleted when the function returns, so loading has to finish within it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    if (!table.Write(path)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    // Drops the table of an earlier call, so that its chip cannot linger if this load fails.
    manager->Reset();
    const bool loaded = manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
    EXPECT_TRUE(loaded) << manager->lastError.toStdString();
    return loaded;
}
