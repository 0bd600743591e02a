#pragma once

#include "TbxCoreExport.h"

#include <QString>

#include <cstdio>

// Keeps what the process writes to its standard output between construction and Finish: the
// calculation libraries tell what they find only there. Finish writes the text on to the
// standard output as well, so nothing is lost. One capture at a time in the process: a capture
// made while another is active keeps nothing and returns an empty text.
class TBXCORE_EXPORT TbxStdoutCapture
{
public:
    TbxStdoutCapture();
    ~TbxStdoutCapture();
    TbxStdoutCapture(const TbxStdoutCapture &) = delete;
    TbxStdoutCapture &operator=(const TbxStdoutCapture &) = delete;

    // The text written since construction (empty when the capture could not be set up).
    QString Finish();
    // The last line of text that is not empty, without a leading "Error: ".
    static QString LastReason(const QString &text);

private:
    int m_saved = -1;
    std::FILE *m_file = nullptr;
    bool m_owner = false;
};
