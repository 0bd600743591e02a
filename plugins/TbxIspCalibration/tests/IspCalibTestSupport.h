#pragma once

#include "rawlist/TbxCalibRawOptions.h"
#include "storage/CTextDataStorage.h"

#include "SynthCapture.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QDialog;
class TbxCalibRaw;
class WhenReady;

// The RAW options that read a rendered capture's format.
RAW_OPTIONS_S OptionsOf(const synthcap::SensorFormat &format);

// The RAW manager reads RAWs of a rendered capture: its format and its black levels.
void UseCaptureRawSettings(const synthcap::SensorFormat &format, const synthcap::Capture &capture);

// Renders a scene and writes its files into folder; the path of its RAW file (empty with
// a test failure when rendering or writing fails).
QString WriteRaw(const synthcap::SceneSpec &scene, const QString &folder, synthcap::Capture *capture = nullptr);

// A noise-free scene of a kind in a small format, so that tests stay fast.
synthcap::SceneSpec SmallScene(synthcap::SceneKind kind, const std::string &name, int width = 160, int height = 120);

// A calibration manager's settings store as the test rows register it.
class RecordingStorage : public QObject, public CTextDataStorage
{
    Q_OBJECT
public:
    explicit RecordingStorage(const QString &name);

    qint32 count = 0;
    double gain = 0.0;
    QString tag;
};

// Registry rows for module keys whose hooks record every call as "<hook>:<key>", with a
// page (a QWidget named after the key) and a RecordingStorage each. Unregisters its rows
// on destruction.
class ModuleRecorder
{
public:
    // Feature numbers by key as the main window's table gives them.
    static QMap<QString, int> Features();

    explicit ModuleRecorder(const QStringList &keys = AllKeys());
    ~ModuleRecorder();
    ModuleRecorder(const ModuleRecorder &) = delete;
    ModuleRecorder &operator=(const ModuleRecorder &) = delete;

    static QStringList AllKeys();
    RecordingStorage *Storage(const QString &key) { return m_storages.at(key).get(); }
    // The calls of one hook, in order, as their keys.
    QStringList Keys(const QString &hook) const;

    QStringList calls;
    // Key whose page factory fails (returns null); empty for none.
    QString failingPage;
    // What the hasCalibratedUnit hooks answer.
    bool calibrated = false;
    // Called with the hook and the RAW by every hook that gets a RAW.
    std::function<void(const QString &hook, TbxCalibRaw *raw)> observer;

private:
    QStringList m_keys;
    std::map<QString, std::unique_ptr<RecordingStorage>> m_storages;
};

// Answers the first modal dialog of a class once it is the active modal widget; dialogs
// of other classes are left to other answerers. A test failure when none is shown within
// ms, unless Cancel() is called first.
class DialogOfClass
{
public:
    DialogOfClass(const char *className, std::function<void(QDialog *)> answer, int ms = 10000);
    ~DialogOfClass();
    DialogOfClass(const DialogOfClass &) = delete;
    DialogOfClass &operator=(const DialogOfClass &) = delete;

    bool Answered() const;
    void Cancel();

private:
    std::unique_ptr<WhenReady> m_wait;
};
