/*
 * Builds what the calibration tests stand on: fresh plug-in objects, rendered RAW files, recording
 * registry rows and answers to modal dialogs. A registered reset replaces the startup object at
 * each test start, so singletons and registry rows from an earlier test are gone. A test takes a
 * scene from SmallScene, has WriteRaw put it on disk, and sets the manager's options to match
 * before importing it. ModuleRecorder registers rows whose hooks append to one shared call list,
 * which Keys filters by hook, and it must be destroyed while the registry still exists.
 */
#include "IspCalibTestSupport.h"

#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "modules/TbxCalibModuleRegistry.h"
#include "startup/TbxCalibStartup.h"

#include "TestStartReset.h"
#include "TestWait.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The plug-in's single objects, destroyed and built again at the start of every test as an
// unload and a new load of the plug-in do, so that the tests of one process each find them in
// their initial state; destroyed once the last test has run.
std::unique_ptr<TbxCalibStartup> g_objects;

const bool kFreshObjects = ResetAtEachTestStart([] {
    // The old objects go first. With the assignment alone, the new TbxCalibStartup would be built
    // while the old one was still alive, and two sets would overlap.
    g_objects.reset();
    g_objects = std::make_unique<TbxCalibStartup>();
});

class CalibStartupEnvironment : public ::testing::Environment
{
public:
    // Runs after the last test but before main returns, so the objects are not left to static
    // destruction, whose order across source files is not fixed.
    void TearDown() override { g_objects.reset(); }
};

::testing::Environment *const g_startup = ::testing::AddGlobalTestEnvironment(new CalibStartupEnvironment());

} // namespace

RAW_OPTIONS_S OptionsOf(const synthcap::SensorFormat &format)
{
    RAW_OPTIONS_S options;
    options.set = true;
    options.width = static_cast<quint32>(format.width);
    options.height = static_cast<quint32>(format.height);
    // The options hold a code instead of the bit count: 10 gives 0, 12 gives 1 and any other depth
    // gives 2.
    options.bits = format.bits == 10 ? 0 : (format.bits == 12 ? 1 : 2);
    options.bayer = format.bayer;
    options.irPattern = -1;
    return options;
}

void UseCaptureRawSettings(const synthcap::SensorFormat &format, const synthcap::Capture &capture)
{
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    raws->m_rawOptions = OptionsOf(format);
    for (int c = 0; c < 4; ++c)
        raws->SetBlackLevel(c, qint32(std::lround(capture.truth.black.levels[size_t(c)])));
}

QString WriteRaw(const synthcap::SceneSpec &scene, const QString &folder, synthcap::Capture *capture)
{
    synthcap::Capture rendered;
    std::string error;
    if (!synthcap::Render(scene, rendered, error)) {
        ADD_FAILURE() << "render: " << error;
        return QString();
    }
    synthcap::WrittenFiles files;
    if (!synthcap::WriteCapture(rendered, folder.toStdString(), files, error)) {
        ADD_FAILURE() << "write: " << error;
        return QString();
    }
    // The capture is moved out only after WriteCapture has read it. On a failure the caller's
    // capture stays untouched.
    if (capture)
        *capture = std::move(rendered);
    return QString::fromStdString(files.raw);
}

synthcap::SceneSpec SmallScene(synthcap::SceneKind kind, const std::string &name, int width, int height)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(kind, name);
    scene.name = name;
    scene.format.width = width;
    scene.format.height = height;
    scene.noise.enabled = false;
    return scene;
}

RecordingStorage::RecordingStorage(const QString &name)
{
    m_name = name;
    AddItem(QStringLiteral("Count"), count);
    AddItem(QStringLiteral("Gain"), gain);
    AddItem(QStringLiteral("Tag"), tag);
}

QMap<QString, int> ModuleRecorder::Features()
{
    using namespace TbxCalibModuleOrders;
    return {{RGBIR, 19}, {RLSC, 9}, {CAC, 12}, {DYNABLC, 21}, {LocalBLC, 22}};
}

QStringList ModuleRecorder::AllKeys()
{
    return TbxCalibModuleOrders::PageCreation;
}

ModuleRecorder::ModuleRecorder(const QStringList &keys)
    : m_keys(keys)
{
    const QMap<QString, int> features = Features();
    for (const QString &key : keys) {
        m_storages[key] = std::make_unique<RecordingStorage>(key);
        // The hooks keep this plain pointer. It stays valid because the map owns the storage
        // through a unique_ptr until the recorder's members are destroyed.
        RecordingStorage *storage = m_storages[key].get();
        TbxCalibModule module;
        module.key = key;
        module.tabText = key == TbxCalibModuleOrders::DYNABLC ? QStringLiteral("DynaBLC") : key;
        // A key that Features does not list gets -1.
        module.feature = features.value(key, -1);
        // The hooks capture this, so the recorder must stay at one address while its rows are
        // registered; that is why it cannot be copied.
        module.createPage = [this, key]() -> QWidget * {
            calls << QStringLiteral("create:") + key;
            // The call is recorded before the failure, so a failed creation still shows up in
            // calls.
            if (key == failingPage)
                return nullptr;
            auto *page = new QWidget();
            page->setObjectName(key);
            return page;
        };
        module.enableControls = [this, key](QWidget *, bool enable) {
            calls << QStringLiteral("enable%1:").arg(enable ? 1 : 0) + key;
        };
        module.storage = [storage]() -> CTextDataStorage * { return storage; };
        const auto record = [this, key](const QString &hook, TbxCalibRaw *raw) {
            calls << hook + QLatin1Char(':') + key;
            if (observer)
                observer(hook, raw);
        };
        module.removeRaw = [record](TbxCalibRaw *raw) { record(QStringLiteral("removeRaw"), raw); };
        module.pageRemoveRaw = [record](QWidget *, TbxCalibRaw *raw) { record(QStringLiteral("pageRemoveRaw"), raw); };
        module.hasCalibratedUnit = [this, record](TbxCalibRaw *raw) {
            record(QStringLiteral("hasCalibratedUnit"), raw);
            return calibrated;
        };
        module.generateCorrectedRaw = [record](QWidget *, TbxCalibRaw *raw) {
            record(QStringLiteral("generateCorrectedRaw"), raw);
        };
        // Only the NR row gets this hook; in the other rows it stays unset.
        if (key == TbxCalibModuleOrders::NR)
            module.beforeProjectLoad = [this, key](QWidget *) { calls << QStringLiteral("beforeProjectLoad:") + key; };
        TbxCalibModuleRegistry::GetInstance()->Register(module);
    }
}

ModuleRecorder::~ModuleRecorder()
{
    // The rows leave the registry before the members they point into are destroyed, since a
    // destructor's body runs ahead of member destruction.
    for (const QString &key : m_keys)
        TbxCalibModuleRegistry::GetInstance()->Unregister(key);
}

QStringList ModuleRecorder::Keys(const QString &hook) const
{
    QStringList keys;
    // The colon makes the hook name match in full: "enable" finds nothing in "enable1:RLSC", while
    // "enable1" yields "RLSC".
    const QString prefix = hook + QLatin1Char(':');
    for (const QString &call : calls) {
        if (call.startsWith(prefix))
            keys << call.mid(prefix.size());
    }
    return keys;
}

DialogOfClass::DialogOfClass(const char *className, std::function<void(QDialog *)> answer, int ms)
{
    const QString name = QLatin1String(className);
    // Compares the exact class name, so a dialog of a derived class does not match. The name is
    // held as a QString copy because the check runs long after the constructor has returned.
    const auto active = [name]() -> QDialog * {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible() && name == QLatin1String(dialog->metaObject()->className()) ? dialog
                                                                                                          : nullptr;
    };
    m_wait = std::make_unique<WhenReady>([active]() { return active() != nullptr; },
                                         [active, answer]() { answer(active()); }, ms);
}

// Defined here because the header only forward-declares WhenReady, and unique_ptr needs the full
// type to delete it.
DialogOfClass::~DialogOfClass() = default;

bool DialogOfClass::Answered() const
{
    return m_wait->Ran();
}

void DialogOfClass::Cancel()
{
    m_wait->Cancel();
}
