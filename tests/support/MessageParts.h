#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Success when message holds every part; else the message and the first part it lacks. For
// messages whose wording around the parts (the field, the file, the line, the text) may vary.
inline ::testing::AssertionResult Names(const QString &message, const QStringList &parts)
{
    for (const QString &part : parts) {
        if (!message.contains(part))
            return ::testing::AssertionFailure() << "\"" << message.toStdString() << "\" lacks \"" << part.toStdString()
                                                 << "\"";
    }
    return ::testing::AssertionSuccess();
}
