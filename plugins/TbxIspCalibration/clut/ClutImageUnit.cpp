#include "clut/ClutImageUnit.h"

#include <QFile>

bool ClutImageUnit::Load(const QString &path)
{
    QImage image(QFile::decodeName(QFile::encodeName(path)));
    if (image.isNull())
        return false;
    m_image = image;
    m_path = path;
    return true;
}
