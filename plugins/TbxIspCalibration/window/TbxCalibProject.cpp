/*
 * Turns the tool's state into a project XML file and back. Saving runs Build and then Write;
 * loading runs NewDocument, Read, CheckRoot and, once the RAW manager has taken its section,
 * ApplySpecificConfig. The functions keep nothing between calls: the document carries the data,
 * and failures come back as texts for the caller to show.
 */
#include "window/TbxCalibProject.h"

#include "model/TbxDebugManager.h"
#include "rawlist/TbxCalibManager.h"
#include "storage/CTextDataStorage.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"

#include <QFile>

#include <tinyxml2.h>

#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

const char kRootName[] = "ISPCalibConfig";
const char kCommonName[] = "CommonConfig";
const char kSpecificName[] = "SpecificCalibConfig";

// Ignores case, so a root written "ispcalibconfig" still passes CheckRoot.
bool IsNamed(const XMLElement *element, const char *name)
{
    return QString::fromUtf8(element->Name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString MissingNode(const char *node, const QString &path)
{
    return QStringLiteral("Failed to load ISP configuration file.\n\nERROR:Missing required XML %1 node.Maybe it is "
                          "not a XML file used for ISP Calibration Tool.\nLOCATION:%2.")
        .arg(QLatin1String(node), path);
}

} // namespace

QString TbxCalibProject::ProposedFileName(const QString &chip, const QDateTime &time)
{
    // In the time pattern MM is the month and mm the minute; swapping their case would give wrong
    // names.
    return QStringLiteral("%1_ISPCalibration_%2.xml").arg(chip, time.toString(QStringLiteral("yyyyMMddhhmmss")));
}

std::unique_ptr<XMLDocument> TbxCalibProject::Build(const std::vector<CTextDataStorage *> &storages)
{
    auto document = std::make_unique<XMLDocument>();
    document->InsertEndChild(document->NewDeclaration());
    XMLElement *root = document->NewElement(kRootName);
    const TbxDebugManager *table = TbxDebugManager::getInstance();
    // tinyxml2 copies the attribute text, so the temporary UTF-8 array need only live until the
    // call returns.
    root->SetAttribute("Version", table->GetSDKVersion().toUtf8().constData());
    root->SetAttribute("ChipVersion", table->GetDeviceFullName().toUtf8().constData());
    document->InsertEndChild(root);

    // CommonConfig has to be the first child and SpecificCalibConfig the element right after it,
    // because CheckRoot finds them by position.
    XMLElement *common = document->NewElement(kCommonName);
    root->InsertEndChild(common);
    TbxCalibManager::GetInstance()->SaveToXml(common);

    XMLElement *specific = document->NewElement(kSpecificName);
    root->InsertEndChild(specific);
    for (CTextDataStorage *storage : storages) {
        if (!storage)
            continue;
        // The storage's name is the key that ApplySpecificConfig compares byte for byte on
        // loading, so renaming a storage cuts it off from projects already saved.
        XMLElement *element = document->NewElement(storage->GetName().toUtf8().constData());
        specific->InsertEndChild(element);
        storage->SaveToXml(element);
    }
    return document;
}

bool TbxCalibProject::Write(const XMLDocument &document, const QString &path, QString &error)
{
    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    // CStrSize counts the terminating null, which must not reach the file: a count of 101 writes
    // 100 bytes, and a count of 0 stays 0 instead of becoming -1.
    const qint64 size = printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0;

    return TbxAtomicWriter::Write(path, QByteArray(printer.CStr(), int(size)), &error);
}

std::unique_ptr<XMLDocument> TbxCalibProject::NewDocument()
{
    return std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
}

bool TbxCalibProject::Read(const QString &path, XMLDocument &document, QString &message)
{
    QByteArray bytes;
    QString reason;
    if (TbxBoundedRead::ReadText(path, TbxBoundedRead::TEXT_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ
        || document.Parse(bytes.constData(), size_t(bytes.size())) != tinyxml2::XML_SUCCESS) {
        message = TbxBoundedRead::Explain(
            QStringLiteral("Cannot read from selected file. Maybe this file is not in XML format,or used by other "
                           "applications.\nXML Error At row %1. (%2)")
                .arg(document.ErrorLineNum())
                .arg(path),
            path, reason);
        return false;
    }
    // A file with only a declaration or comments parses without error but has no element to load.
    if (!document.FirstChildElement()) {
        message = QStringLiteral("Cannot analyse root element from the XML file!");
        return false;
    }
    return true;
}

bool TbxCalibProject::CheckRoot(const XMLElement *root, const QString &path, QString &message)
{
    if (!root || !IsNamed(root, kRootName)) {
        message = MissingNode("root", path);
        return false;
    }
    const XMLElement *common = root->FirstChildElement();
    if (!common) {
        message = QStringLiteral("Cannot analyse CommonConfig element from the XML file!");
        return false;
    }
    if (!IsNamed(common, kCommonName)) {
        message = MissingNode("root", path);
        return false;
    }
    // Only the direct neighbour counts: another element between the two sections fails the name
    // check even if SpecificCalibConfig follows it.
    const XMLElement *specific = common->NextSiblingElement();
    if (!specific) {
        message = QStringLiteral("Cannot analyse SpecificCalibConfig element from the XML file!");
        return false;
    }
    if (!IsNamed(specific, kSpecificName)) {
        message = MissingNode(kSpecificName, path);
        return false;
    }
    return true;
}

QStringList TbxCalibProject::ApplySpecificConfig(const XMLDocument &document, const QString &path,
                                                 const std::vector<CTextDataStorage *> &storages)
{
    QStringList errors;
    const XMLElement *specific = CTextDataStorage::FindXmlElement(document.FirstChildElement(), QLatin1String(kSpecificName));
    // Without the section there is nothing to hand out, and the empty list reads as success.
    if (!specific)
        return errors;
    for (const XMLElement *element = specific->FirstChildElement(); element; element = element->NextSiblingElement()) {
        // The search does not stop at a match or a refusal: two elements of one name both go to
        // the storage, the later one last, and the remaining elements are still applied. An
        // element that no storage is named after is passed over without a message.
        for (CTextDataStorage *storage : storages) {
            if (storage && std::strcmp(storage->GetName().toUtf8().constData(), element->Name()) == 0 &&
                !storage->LoadFromXml(element))
                errors << QStringLiteral("%1 (%2)").arg(storage->GetLoadError(), path);
        }
    }
    return errors;
}
