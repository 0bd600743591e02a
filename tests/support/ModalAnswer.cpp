/*
 * Hands WhenReady a condition, that a QDialog is the active modal widget, and an action that
 * records the dialog's class and answers or rejects it.
 */
#include "ModalAnswer.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

// className is captured as a pointer, so its text must live until the action has run.
ModalAnswer::ModalAnswer(const char *className, std::function<void(QDialog *)> answer, int ms)
    : m_wait([]() { return qobject_cast<QDialog *>(QApplication::activeModalWidget()) != nullptr; },
             [this, className, answer]() {
                 auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                 m_className = QLatin1String(dialog->metaObject()->className());
                 if (m_className != QLatin1String(className)) {
                     ADD_FAILURE() << "unexpected modal dialog " << m_className.toStdString();
                     // Rejecting ends the dialog's modal loop, so the test can go on.
                     dialog->reject();
                     return;
                 }
                 answer(dialog);
             },
             ms)
{
}

bool ModalAnswer::Answered() const { return m_wait.Ran(); }

QString ModalAnswer::ClassName() const { return m_className; }
