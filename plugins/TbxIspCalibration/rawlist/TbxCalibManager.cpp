/*
 * Holds the RAW list, the RAW options and the black levels, and takes imports from the GUI thread
 * to a pool task and back. A project load runs through LoadFromXml, ParseProjectRaws,
 * StartProjectImport and StartImport; FinishImport is then queued to this object's thread and ends
 * in FinishProjectLoad, which removes the RAWs listed before. The request vectors and
 * m_importPaths run in parallel, so they must be filled and cleared together. An import carries
 * the generation it started with, and Reset raises m_generation so that a late result is dropped.
 * Black levels are atomics because CalcBlackLevel can write them from a pool task.
 */
#include "rawlist/TbxCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"
#include "modules/TbxCalibModuleRegistry.h"
#include "rawlist/TbxCalibRaw.h"
#include "rawlist/TbxCalibRawImporter.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <QByteArray>
#include <QThread>

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Caps the measured means and is the upper limit for levels read from a project; SetBlackLevel
// does not apply it.
constexpr int kMaxBlackLevel = 4095;

// The attributes every CalibRaw element of a project carries.
const char *const kCalibRawAttributes[] = {"RawPath", "Scene", "RawID", "Select", "Temperature"};

bool IsNamed(const XMLElement *element, const char *name)
{
    // A null element counts as not named, so callers can pass a missing node straight in. Case is
    // ignored: "commonconfig" matches "CommonConfig".
    return element && QString::fromUtf8(element->Name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The whole number of an attribute of element; false with error naming both when it is none.
// A number beyond the 32-bit range its reader takes is refused the same way.
bool NumberOf(const XMLElement *element, const char *attribute, qint64 min, qint64 max, qint64 &value, QString &error)
{
    // The field name in the message has the form element/attribute, for example
    // "RawOptions/Width".
    const QString name = QStringLiteral("%1/%2").arg(QString::fromUtf8(element->Name()), QLatin1String(attribute));
    return TbxFiniteNumber::ReadWholeIn(QString::fromUtf8(element->Attribute(attribute)), min, max,
                                        TbxFiniteNumber::Field(name), value, error);
}

bool SignedOf(const XMLElement *element, const char *attribute, qint64 &value, QString &error)
{
    return NumberOf(element, attribute, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), value,
                    error);
}

bool UnsignedOf(const XMLElement *element, const char *attribute, qint64 &value, QString &error)
{
    // A negative number is an error here and fails the load, while a number that is merely too
    // large for its setting passes and is left to LimitedSetting.
    return NumberOf(element, attribute, 0, std::numeric_limits<quint32>::max(), value, error);
}

int ClampChannel(int channel)
{
    return std::clamp(channel, 0, 3);
}

} // namespace

// An import in progress: its job and the request and options it was started with.
struct TbxCalibManager::RunningImport
{
    // Compared with m_generation when the result comes back; a difference means that Reset ran in
    // between.
    quint64 generation = 0;
    TbxCalibImportJob job;
    ImportRequest request;
    // Shared with the manager until Reset, which raises this flag and then takes a new one for
    // later imports.
    std::shared_ptr<std::atomic<bool>> cancel;
};

TbxCalibManager::TbxCalibManager()
    : QObject(nullptr)
    , m_cancelImport(std::make_shared<std::atomic<bool>>(false))
    , m_tasks(QStringLiteral("TbxCalibManager"))
{
    // Before C++20 a default-constructed atomic has no defined value, so each level is set
    // explicitly.
    for (std::atomic<qint32> &level : m_blackLevels)
        level.store(0);
}

TbxCalibManager::~TbxCalibManager()
{
    // The flag goes up before the wait so that a running import can end early. The RAWs are
    // deleted last, because a black level task may still be reading one.
    m_cancelImport->store(true);
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    qDeleteAll(std::exchange(m_raws, {}));
}

void TbxCalibManager::Reset()
{
    m_rawOptions = RAW_OPTIONS_S();
    m_rawOptions.bayer = 1;
    for (std::atomic<qint32> &level : m_blackLevels)
        level.store(0);
    // The list is emptied before the first deletion, so a removal hook that looks into m_raws
    // never meets a RAW that is already deleted.
    const QList<TbxCalibRaw *> raws = std::exchange(m_raws, {});
    for (TbxCalibRaw *raw : raws)
        DeleteRawEverywhere(raw);
    m_rawCounter = 0;
    m_busy.store(0);
    // The new generation makes FinishImport discard a result that is still on its way, and the old
    // flag tells the running task to stop. The manager then needs a fresh flag: StartImport hands
    // out m_cancelImport, and a raised one would cancel the next import at once.
    ++m_generation;
    m_cancelImport->store(true);
    m_cancelImport = std::make_shared<std::atomic<bool>>(false);
}

qint32 TbxCalibManager::GetBlackLevel(int channel) const
{
    return m_blackLevels[ClampChannel(channel)].load();
}

void TbxCalibManager::SetBlackLevel(int channel, qint32 value)
{
    m_blackLevels[ClampChannel(channel)].store(value);
}

qint32 TbxCalibManager::GetAverageBlackLevel() const
{
    // Summed in 64 bits so that four large levels cannot overflow. Levels 64, 65, 65 and 65 add up
    // to 259 and give 64.
    qint64 sum = 0;
    for (const std::atomic<qint32> &level : m_blackLevels)
        sum += level.load();
    return static_cast<qint32>(sum / 4);
}

void TbxCalibManager::IncreaseBusy()
{
    // The counter changes before the signal, so a directly connected slot that calls GetBusyCount
    // sees the new value.
    ++m_busy;
    emit NotifyBusy();
}

void TbxCalibManager::DecreaseBusy()
{
    --m_busy;
    emit NotifyBusy();
}

TbxCalibRaw *TbxCalibManager::GetRawByID(qint32 rawId) const
{
    for (TbxCalibRaw *raw : m_raws) {
        if (raw && raw->GetRawID() == rawId)
            return raw;
    }
    return nullptr;
}

void TbxCalibManager::AddRaw(TbxCalibRaw *raw)
{
    if (!raw)
        return;
    const TbxCalibRawBuffer &buffer = raw->GetRawBuffer();
    // This comes before the duplicate check, so adding a listed RAW sizes the preview again too.
    // Dialogs show this buffer without copying it, so no RAW may be added while one is open.
    m_preview.Create(buffer.GetWidth(), buffer.GetHeight(), 32);
    if (m_raws.contains(raw))
        return;
    m_raws.append(raw);
    // With the counter at 3, RawID 7 moves it to 8 and RawID 1 moves it to 4. The sums are made in
    // 64 bits because adding 1 to INT32_MAX would overflow; the result is then capped there.
    const qint64 next = std::max<qint64>(static_cast<qint64>(m_rawCounter) + 1, static_cast<qint64>(raw->GetRawID()) + 1);
    m_rawCounter = static_cast<qint32>(std::min<qint64>(next, INT32_MAX));
}

void TbxCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    // A null or unlisted pointer ends here without being dereferenced. The calibration managers
    // are not told by this method, so the caller must have made them drop the RAW first.
    const int index = m_raws.indexOf(raw);
    if (index < 0)
        return;
    m_raws.removeAt(index);
    delete raw;
}

void TbxCalibManager::DeleteRawEverywhere(TbxCalibRaw *raw)
{
    if (!raw)
        return;
    // The managers are told first because their hooks receive the pointer and may still read the
    // RAW.
    TellManagersRawRemoved(raw);
    delete raw;
}

void TbxCalibManager::TellManagersRawRemoved(TbxCalibRaw *raw)
{
    const TbxCalibModuleRegistry *registry = TbxCalibModuleRegistry::GetInstance();
    if (!registry)
        return;
    for (const QString &key : TbxCalibModuleOrders::ManagerRemoval) {
        const TbxCalibModule *module = registry->Find(key);
        // A key without a row is skipped, and so is a row without the hook, since calling an empty
        // std::function throws.
        if (module && module->removeRaw)
            module->removeRaw(raw);
    }
}

void TbxCalibManager::ClearImportLists()
{
    // m_importPaths, fileImport and document are not touched here; a caller that starts a new
    // request has to set those itself.
    m_importRequest.scenes.clear();
    m_importRequest.rawIds.clear();
    m_importRequest.selections.clear();
    m_importRequest.temperatures.clear();
    m_importRequest.elements.clear();
    m_importRequest.refused.clear();
}

void TbxCalibManager::StartImport()
{
    // Errors of the previous import go. A project import starts its list with the entries that
    // ParseProjectRaws refused, because those never reach the importer.
    m_importErrors.clear();
    if (!m_importRequest.fileImport)
        m_importErrors = m_importRequest.refused;

    // Everything is copied in the calling thread, so the pool task reads no list or option that
    // the GUI thread may change meanwhile. The shared pointer keeps the copy alive until
    // FinishImport has run.
    auto import = std::make_shared<RunningImport>();
    import->generation = m_generation;
    import->job.options = m_rawOptions;
    import->job.paths = m_importPaths;
    import->job.scenes = m_importRequest.scenes;
    import->job.rawIds = m_importRequest.rawIds;
    import->request = m_importRequest;
    import->cancel = m_cancelImport;

    QThread *owner = thread();
    m_tasks.Start([this, import, owner]() {
        auto result = std::make_shared<TbxCalibImportResult>(
            TbxCalibRawImporter::Run(import->job, *import->cancel, owner));
        // The queued call moves the result to this object's thread, the only one that may change
        // m_raws. If the manager is destroyed first, Qt drops the call and the RAWs are freed with
        // the result.
        QMetaObject::invokeMethod(
            this, [this, import, result]() { FinishImport(import, *result); }, Qt::QueuedConnection);
    });
}

void TbxCalibManager::FinishImport(const std::shared_ptr<RunningImport> &import, TbxCalibImportResult &result)
{
    // This check must stay first: an abandoned import may change neither the errors, the paths nor
    // the list, and it emits no finish signal.
    if (import->generation != m_generation)
        return; // abandoned by Reset: the RAWs go with the result
    m_importErrors += result.errors;
    m_importPaths.clear();
    for (size_t i = 0; i < result.raws.size(); ++i) {
        // Position i counts the RAWs that were read, index the paths that were requested. If the
        // second of three paths fails, the RAWs at 0 and 1 have indexes 0 and 2, so the last one
        // still gets its own project values. m_importPaths is rebuilt to hold just the paths that
        // were read.
        const int index = result.indexes.at(static_cast<int>(i));
        // From here the RAW belongs to m_raws, which AddRaw puts it into.
        TbxCalibRaw *raw = result.raws[i].release();
        m_importPaths << import->job.paths.at(index);
        if (!import->request.fileImport)
            ApplyProjectValues(raw, import->request, index);
        AddRaw(raw);
    }
    if (import->request.fileImport)
        emit LoadRawFinished();
    else
        FinishProjectLoad(import->request.document);
}

void TbxCalibManager::ApplyProjectValues(TbxCalibRaw *raw, const ImportRequest &request, int index)
{
    if (index < request.selections.size())
        raw->SetSelected(request.selections.at(index) != 0);
    if (index < request.temperatures.size())
        raw->SetTemperature(request.temperatures.at(index));
    // Chart regions are read for chart scenes alone; for other scenes the method ends here with
    // the selection and temperature applied.
    const XMLElement *element = index < request.elements.size() ? request.elements.at(index) : nullptr;
    const int scene = raw->GetScene();
    if (!element || !TbxCalibRaw::IsChartScene(scene))
        return;
    // A RAW whose regions cannot be read still joins the list; the failure goes to m_importErrors.
    if (!LoadRoiFromXml(&raw->GetRoi(), element, m_rawOptions.width, m_rawOptions.height,
                        scene == TbxCalibRaw::SCENE_CHART24, &m_errorText)) {
        m_importErrors << QStringLiteral("Failed to read the colour checker regions of Raw file '%1':\r\n%2")
                              .arg(raw->GetRawPath(), m_errorText);
    }
}

void TbxCalibManager::FinishProjectLoad(const XMLDocument *document)
{
    // AddRaw appends, so the RAWs from before the load sit at the front. With 5 listed before and
    // 2 imported, the list holds 7 and the first 5 go. The minimum keeps the loop inside a list
    // that has become shorter.
    const int oldCount = std::min(m_rawCountBeforeLoad, static_cast<int>(m_raws.size()));
    for (int i = 0; i < oldCount; ++i) {
        TbxCalibRaw *raw = m_raws.first();
        TellManagersRawRemoved(raw);
        m_raws.removeFirst();
        delete raw;
    }
    m_rawCountBeforeLoad = 0;
    // Emitted after the removal, so receivers find the project's RAWs without the old ones.
    emit LoadXmlConfigFinish(document);
}

void TbxCalibManager::StartBlackCalib(TbxCalibRaw *raw)
{
    // The task holds the bare pointer, so the RAW must not be deleted before BlackCalibFinish.
    m_tasks.Start([this, raw]() { CalcBlackLevel(raw); });
}

int TbxCalibManager::CalcBlackLevel(TbxCalibRaw *raw)
{
    // Sums need 64 bits: 2,000,000 samples of 4095 add up to 8,190,000,000, which is past the
    // 32-bit range.
    quint64 sums[4] = {0, 0, 0, 0};
    quint64 counts[4] = {0, 0, 0, 0};
    // A null RAW counts as an incomplete scan: the levels stay and the signal still follows.
    bool complete = raw != nullptr;
    if (raw) {
        const TbxCalibRawBuffer &buffer = raw->GetRawBuffer();
        for (int y = 0; y < buffer.GetHeight() && complete; ++y) {
            for (int x = 0; x < buffer.GetWidth(); ++x) {
                const int channel = buffer.GetChannel(x, y);
                if (channel < 0) {
                    // The break leaves the inner loop only; clearing the flag also ends the outer
                    // one.
                    complete = false;
                    break;
                }
                sums[channel] += buffer.GetPixel(x, y);
                ++counts[channel];
            }
        }
    }
    // Levels are stored only after a full scan, so a broken-off one never leaves partial means
    // behind.
    if (complete) {
        for (int channel = 0; channel < 4; ++channel) {
            // The mean is cut to a whole number: a sum of 1030 over 4 samples gives 257. A channel
            // without samples gets 0 instead of a division by zero, so an empty frame sets all
            // four levels to 0.
            const quint64 mean = counts[channel] == 0 ? 0 : sums[channel] / counts[channel];
            m_blackLevels[channel].store(static_cast<qint32>(std::min<quint64>(mean, kMaxBlackLevel)));
        }
    }
    // After StartBlackCalib this is emitted from a pool thread; with Qt's automatic connection,
    // receivers living in the GUI thread get it queued.
    emit BlackCalibFinish();
    return 0;
}

void TbxCalibManager::SaveToXml(XMLElement *element)
{
    if (!element)
        return;
    // RawOptions, BlackLevels and CalibRaws must be written in this order, because LoadFromXml
    // finds them by position and then checks their names.
    XMLDocument *document = element->GetDocument();

    XMLElement *options = document->NewElement("RawOptions");
    options->SetAttribute("Set", m_rawOptions.set);
    options->SetAttribute("Width", static_cast<unsigned>(m_rawOptions.width));
    options->SetAttribute("Height", static_cast<unsigned>(m_rawOptions.height));
    options->SetAttribute("Bits", m_rawOptions.bits);
    options->SetAttribute("Bayer", m_rawOptions.bayer);
    options->SetAttribute("IRPattern", m_rawOptions.irPattern);
    element->InsertEndChild(options);

    XMLElement *levels = document->NewElement("BlackLevels");
    const char *const channelNames[4] = {"R", "GR", "GB", "B"};
    for (int channel = 0; channel < 4; ++channel)
        levels->SetAttribute(channelNames[channel], static_cast<unsigned>(GetBlackLevel(channel)));
    element->InsertEndChild(levels);

    XMLElement *raws = document->NewElement("CalibRaws");
    element->InsertEndChild(raws);
    for (const TbxCalibRaw *raw : m_raws) {
        if (!raw)
            continue;
        XMLElement *entry = document->NewElement("CalibRaw");
        // Every name in kCalibRawAttributes has to be written for each RAW, or the loader refuses
        // the entry.
        entry->SetAttribute("RawID", raw->GetRawID());
        // A RAW that lives only in memory has no file a project could name.
        const QString path = raw->HasTemporaryFile() ? QString() : raw->GetRawPath();
        // An empty path is still written as an attribute. tinyxml2 copies the text, so the
        // temporary byte array may end with the statement.
        entry->SetAttribute("RawPath", path.toUtf8().constData());
        entry->SetAttribute("Scene", raw->GetScene());
        entry->SetAttribute("Select", raw->IsSelected());
        entry->SetAttribute("Temperature", raw->GetTemperature());
        if (TbxCalibRaw::IsChartScene(raw->GetScene()))
            SaveRoiToXml(&raw->GetRoi(), entry, raw->GetScene() == TbxCalibRaw::SCENE_CHART24);
        raws->InsertEndChild(entry);
    }
}

bool TbxCalibManager::LoadFromXml(const XMLElement *root)
{
    if (!root)
        return false;
    // CommonConfig has to be the first child element of the root; it is not searched for further
    // down.
    const XMLElement *common = root->FirstChildElement();
    if (!common) {
        m_errorText = QStringLiteral("The xml doucument subnode is empty!");
        return false;
    }
    if (!IsNamed(common, "CommonConfig")) {
        m_errorText = QStringLiteral("The xml file lost CommonConfig node.");
        return false;
    }
    const XMLElement *options = common->FirstChildElement();
    if (!options) {
        m_errorText = QStringLiteral("The subnode of commonConfig is empty!");
        return false;
    }
    // Every value is read and checked before any is taken.
    RAW_OPTIONS_S rawOptions = m_rawOptions;
    // Notes are collected and logged only once the whole element has been accepted, so a refused
    // project logs none of them.
    QStringList notes;
    if (!ReadRawOptions(options, rawOptions, notes))
        return false;
    const XMLElement *levels = options->NextSiblingElement();
    if (!levels) {
        m_errorText = QStringLiteral("The subnode of commonConfig is not complete!");
        return false;
    }
    // -1 marks a channel the project does not give; its current level then stays.
    qint64 blackLevels[4] = {-1, -1, -1, -1};
    if (!ReadBlackLevels(levels, blackLevels, notes))
        return false;
    const XMLElement *raws = levels->NextSiblingElement();
    if (!raws) {
        m_errorText = QStringLiteral("The subnode of commonConfig is not complete!");
        return false;
    }
    if (!CheckCalibRaws(raws))
        return false;
    // The options must be in place before StartProjectImport, since the import copies m_rawOptions
    // when it starts.
    m_rawOptions = rawOptions;
    for (int channel = 0; channel < 4; ++channel) {
        if (blackLevels[channel] >= 0)
            SetBlackLevel(channel, qint32(blackLevels[channel]));
    }
    for (const QString &note : notes)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    ClearImportLists();
    m_importPaths.clear();
    ParseProjectRaws(raws->FirstChildElement());
    StartProjectImport(root->GetDocument());
    // True means that the import has started, not that it is done; the RAWs are listed when
    // LoadXmlConfigFinish arrives.
    return true;
}

bool TbxCalibManager::ReadRawOptions(const XMLElement *element, RAW_OPTIONS_S &options, QStringList &notes)
{
    if (!IsNamed(element, "RawOptions")) {
        m_errorText = QStringLiteral("The xml file lost RawOptions node.");
        return false;
    }
    using TbxCalibRawFormat::MaxFrameSide;
    using TbxCalibRawFormat::MinFrameSide;
    qint64 value = 0;
    // Only the exact text "true" sets the flag; "True" or "1" clears it. As with the other
    // attributes, a missing one keeps the value options came in with.
    if (const char *set = element->Attribute("Set"))
        options.set = std::strcmp(set, "true") == 0;
    if (element->Attribute("Width")) {
        if (!UnsignedOf(element, "Width", value, m_errorText))
            return false;
        // Text that is no whole number fails the load, whereas a number outside the frame limits
        // goes through LimitedSetting and the load continues.
        options.width = quint32(LimitedSetting(element, "Width", value, qint64(MinFrameSide), qint64(MaxFrameSide), &notes));
    }
    if (element->Attribute("Height")) {
        if (!UnsignedOf(element, "Height", value, m_errorText))
            return false;
        options.height = quint32(LimitedSetting(element, "Height", value, qint64(MinFrameSide), qint64(MaxFrameSide), &notes));
    }
    if (element->Attribute("Bits")) {
        if (!UnsignedOf(element, "Bits", value, m_errorText))
            return false;
        options.bits = qint32(LimitedSetting(element, "Bits", value, qint64(0), qint64(TbxCalibRawFormat::BitDepthCount - 1), &notes));
    }
    if (element->Attribute("Bayer")) {
        // Read as signed, so a negative index reaches LimitedSetting instead of failing the load.
        if (!SignedOf(element, "Bayer", value, m_errorText))
            return false;
        options.bayer = qint32(LimitedSetting(element, "Bayer", value, qint64(0), qint64(3), &notes));
    }
    if (element->Attribute("IRPattern")) {
        if (!SignedOf(element, "IRPattern", value, m_errorText))
            return false;
        // -1 is a valid value here, which is why the attribute is read as signed.
        options.irPattern = qint32(LimitedSetting(element, "IRPattern", value, qint64(-1), qint64(7), &notes));
    }
    return true;
}

bool TbxCalibManager::ReadBlackLevels(const XMLElement *element, qint64 (&levels)[4], QStringList &notes)
{
    if (!IsNamed(element, "BlackLevels")) {
        m_errorText = QStringLiteral("The xml file lost BlackLevels node.");
        return false;
    }
    const char *const channelNames[4] = {"R", "GR", "GB", "B"};
    for (int channel = 0; channel < 4; ++channel) {
        qint64 level = 0;
        // A missing channel is skipped and its entry left alone: with only B given, the first
        // three entries stay at -1.
        if (!element->Attribute(channelNames[channel]))
            continue;
        if (!UnsignedOf(element, channelNames[channel], level, m_errorText))
            return false;
        levels[channel] = LimitedSetting(element, channelNames[channel], level, qint64(0), qint64(kMaxBlackLevel), &notes);
    }
    return true;
}

bool TbxCalibManager::CheckCalibRaws(const XMLElement *element)
{
    if (!IsNamed(element, "CalibRaws")) {
        m_errorText = QStringLiteral("The xml file lost CalibRaws node.");
        return false;
    }
    // Only the element name is checked; its entries are judged one by one in ParseProjectRaws, and
    // an element without entries is accepted.
    return true;
}

void TbxCalibManager::ParseProjectRaws(const XMLElement *first)
{
    static const QString failed = QStringLiteral("Failed to import Raw file '%1':\r\n");
    // A refused entry leaves a message and the loop goes on, so one bad entry does not stop the
    // others from loading.
    for (const XMLElement *entry = first; entry; entry = entry->NextSiblingElement()) {
        const QString path = QString::fromUtf8(entry->Attribute("RawPath") ? entry->Attribute("RawPath") : "");
        const char *missing = nullptr;
        // This must precede the reads below: Attribute returns null for a missing name, and strcmp
        // on "Select" needs a real string.
        for (const char *name : kCalibRawAttributes) {
            if (!entry->Attribute(name)) {
                missing = name;
                break;
            }
        }
        if (missing) {
            m_importRequest.refused
                << failed.arg(path) + QStringLiteral("The project entry has no %1 attribute.").arg(QLatin1String(missing));
            continue;
        }
        qint64 numbers[3] = {};
        QString error;
        const char *const numberNames[3] = {"Scene", "RawID", "Temperature"};
        bool read = true;
        // Stops at the first attribute that fails, so the error names that one.
        for (int k = 0; k < 3 && read; ++k)
            read = SignedOf(entry, numberNames[k], numbers[k], error);
        if (!read) {
            m_importRequest.refused << failed.arg(path) + error;
            continue;
        }
        const qint32 scene = qint32(numbers[0]);
        if (!TbxCalibRaw::IsValidScene(scene)) {
            m_importRequest.refused
                << failed.arg(path) + QStringLiteral("The scene %1 is not one of 0 to 3.").arg(QString::fromUtf8(entry->Attribute("Scene")));
            continue;
        }
        // All checks that can refuse an entry lie above, so the lists grow together. If the second
        // of three entries is refused, position 1 of every list belongs to the third.
        m_importPaths << path;
        m_importRequest.scenes << scene;
        m_importRequest.rawIds << qint32(numbers[1]);
        m_importRequest.selections << (std::strcmp(entry->Attribute("Select"), "true") == 0 ? 1 : 0);
        m_importRequest.temperatures << qint32(LimitedSetting(entry, "Temperature", numbers[2],
                                                              qint64(TbxCalibRaw::MinTemperature),
                                                              qint64(TbxCalibRaw::MaxTemperature)));
        m_importRequest.elements << entry;
    }
}

void TbxCalibManager::StartProjectImport(const XMLDocument *document)
{
    m_importRequest.fileImport = false;
    // The request holds bare pointers to the document and its CalibRaw elements, so the document
    // must live until LoadXmlConfigFinish has been handled.
    m_importRequest.document = document;
    IncreaseBusy();
    // Taken before the import can append anything; FinishProjectLoad removes this many RAWs from
    // the front.
    m_rawCountBeforeLoad = m_raws.size();
    StartImport();
}
