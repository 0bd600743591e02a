/*
 * Decodes into a local image, so path and pixels change together and only after a successful load.
 */
#include "clut/ClutImageUnit.h"
#include "util/TbxBoundedRead.h"

#include <QFile>

bool ClutImageUnit::Load(const QString &path)
{
    QImage image;
    if (!TbxBoundedRead::LoadImage(QFile::decodeName(QFile::encodeName(path)), image))
        return false;
    m_image = image;
    m_path = path;
    return true;
}
