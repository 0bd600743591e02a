#pragma once

#include <QString>

#include <functional>
#include <memory>

class CommRequest;
class QObject;

// The board write of a page's apply: a new request for each write, its end delivered to a
// slot of the page, deleted when the write has ended or was not queued. Owned by the page.
class DisBoardWrite
{
public:
    // slot: the page's slot (SLOT(...)) that receives the request's end.
    DisBoardWrite(QObject *page, const char *slot);
    // A write still running when the page goes deletes its request once it has ended.
    ~DisBoardWrite();
    DisBoardWrite(const DisBoardWrite &) = delete;
    DisBoardWrite &operator=(const DisBoardWrite &) = delete;

    // Creates the request (write, proxy and notify set) and hands it to apply; when apply
    // returns false the request was not queued and is deleted again.
    bool Start(const std::function<bool(CommRequest *)> &apply);
    // In the page's slot: when sender is the running write, deletes its request, runs ended
    // and shows how the write went ("Failed to apply to the board!" in a warning box titled
    // "Error", or "Successfully applied to the board." in an information box titled
    // successTitle); false for any other sender.
    bool Finish(const QObject *sender, const QString &successTitle, const std::function<void()> &ended);
    bool IsRunning() const { return m_request != nullptr; }

    static QString FailedText();

private:
    QObject *m_page;
    const char *m_slot;
    std::unique_ptr<CommRequest> m_request;
};
