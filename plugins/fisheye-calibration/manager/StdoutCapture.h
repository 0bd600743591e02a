#pragma once

#include <QString>

#include <cstdio>

namespace TbxFishEye {

// Keeps what the process writes to its standard output between construction and Finish: the
// calculation library tells why it fails only there. Finish writes the text on to the standard
// output as well, so nothing is lost. One capture at a time.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // The text written since construction (empty when the capture could not be set up).
    QString Finish();
    // The last line of text that is not empty, without a leading "Error: ".
    static QString LastReason(const QString &text);

private:
    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

} // namespace TbxFishEye
