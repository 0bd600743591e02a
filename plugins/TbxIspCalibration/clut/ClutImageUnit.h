#pragma once

#include <QImage>
#include <QString>

// An image imported into the colour LUT manager's unit list: its path and its pixels.
class ClutImageUnit
{
public:
    // Loads the image at path (format from the content); false leaves the unit empty.
    bool Load(const QString &path);

    const QString &GetPath() const { return m_path; }
    const QImage &GetImage() const { return m_image; }

private:
    QString m_path;
    QImage m_image;
};
