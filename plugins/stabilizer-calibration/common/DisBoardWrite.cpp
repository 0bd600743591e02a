/*
 * Holds a page's current board write and routes the request's state signal to the page's slot.
 * Start creates and connects the request, and the slot passes its sender to Finish, which drops
 * the request and reports the result.
 */
#include "common/DisBoardWrite.h"

#include "comm/CommRequest.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QWidget>

DisBoardWrite::DisBoardWrite(QObject *page, const char *slot)
    : m_page(page)
    , m_slot(slot)
{
}

DisBoardWrite::~DisBoardWrite()
{
    if (!m_request)
        return;
    // The running request gives up its owner and deletes itself at its next state signal.
    // Disconnecting first keeps that signal away from a page that is being destroyed.
    CommRequest *running = m_request.release();
    QObject::disconnect(running, SIGNAL(requestStateChanged()), m_page, m_slot);
    QObject::connect(running, SIGNAL(requestStateChanged()), running, SLOT(deleteLater()));
}

bool DisBoardWrite::Start(const std::function<bool(CommRequest *)> &apply)
{
    m_request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    QObject::connect(m_request.get(), SIGNAL(requestStateChanged()), m_page, m_slot);
    if (apply(m_request.get()))
        return true;
    m_request.reset();
    return false;
}

bool DisBoardWrite::Finish(const QObject *sender, const QString &successTitle, const std::function<void()> &ended)
{
    if (!m_request || sender != m_request.get())
        return false;
    // Read now, because the reset below destroys the request that holds the result.
    const bool failed = m_request->GetLastResult() == CommRequest::RESULT_FAILED;
    QObject::disconnect(m_request.get(), SIGNAL(requestStateChanged()), m_page, m_slot);
    m_request.reset();
    ended();
    if (TbxWindowWork::IsWindowClosed(qobject_cast<const QWidget *>(m_page)))
        return true; // nothing is told of a write whose window was closed
    if (failed)
        TbxMessageBox::Warning(QStringLiteral("Error"), FailedText());
    else
        TbxMessageBox::Information(successTitle, QStringLiteral("Successfully applied to the board."));
    return true;
}

QString DisBoardWrite::FailedText()
{
    return QStringLiteral("Failed to apply to the board!");
}
