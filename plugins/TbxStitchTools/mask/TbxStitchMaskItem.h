#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

// One PNG mask of the mask converter: the image, its names and, once converted, the grey preview
// of its YUV mask.
class TbxStitchMaskItem
{
public:
    // Loads the PNG; false, the item as it was and error (when given) naming the file, when it
    // cannot be read, does not decode, is wider or higher than a camera image or the path holds no "/".
    bool Load(const QString &path, QString *error = nullptr);
    // The name up to its last "." followed by ".yuv"; empty when the name has no ".".
    void MakeYuvName(const QString &name);
    // Builds the preview from the converted file in the output folder (once built, it is kept).
    bool LoadYuvPreview(const QString &outputFolder);

    QImage *GetImage() { return &m_image; }
    QImage *GetYuvImage() { return &m_yuvPreview; }
    QString GetPath() const { return m_path; }
    QString GetName() const { return m_name; }
    QString GetYuvName() const { return m_yuvName; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // Grey levels to RGB triples.
    static QByteArray ExpandGrey(const QByteArray &grey);
    // Rows of RGB triples (width x 3 bytes each) into an RGB888 image.
    static void CopyToImage(const QByteArray &rgb, QImage &image);

private:
    QImage m_image;
    QImage m_yuvPreview;
    QString m_name;
    QString m_yuvName;
    QString m_path;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
