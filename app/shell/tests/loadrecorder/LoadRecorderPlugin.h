#pragma once

#include <QImageIOPlugin>

// An image-format plug-in that only records that it was loaded: on load it appends a
// line to the file named by TB_LOAD_RECORD.
class LoadRecorderPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "LoadRecorder.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};
