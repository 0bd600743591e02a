#pragma once

#include "TestWait.h"

#include <QString>

#include <functional>

class QDialog;

// Answers the next modal dialog that is run: answer gets it once it is the active modal
// widget. A dialog of another class than className is rejected and fails the test.
class ModalAnswer
{
public:
    ModalAnswer(const char *className, std::function<void(QDialog *)> answer, int ms = 10000);

    bool Answered() const;
    QString ClassName() const;

private:
    QString m_className;
    WhenReady m_wait;
};
