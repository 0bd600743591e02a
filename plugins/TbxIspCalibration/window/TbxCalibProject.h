#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class CTextDataStorage;

// The calibration project file: root ISPCalibConfig with the RAW manager's CommonConfig
// and a SpecificCalibConfig element per calibration settings store.
class TbxCalibProject
{
public:
    // "<chip>_ISPCalibration_<yyyyMMddhhmmss>.xml".
    static QString ProposedFileName(const QString &chip, const QDateTime &time);

    // The document of the tool's current state: the RAW manager's CommonConfig and one
    // element per storage, named after it, in the order given.
    static std::unique_ptr<tinyxml2::XMLDocument> Build(const std::vector<CTextDataStorage *> &storages);
    // Writes the document in indented form through a temporary file that replaces path
    // only when every byte is written; an existing file stays as it was on failure.
    static bool Write(const tinyxml2::XMLDocument &document, const QString &path, QString &error);

    // A document for reading a project (entities processed, whitespace preserved).
    static std::unique_ptr<tinyxml2::XMLDocument> NewDocument();
    // Parses path into document; false with the message to show when the file is no XML
    // or has no root element.
    static bool Read(const QString &path, tinyxml2::XMLDocument &document, QString &message);
    // The root, CommonConfig and SpecificCalibConfig checks (names ignoring case); false
    // with the message to show.
    static bool CheckRoot(const tinyxml2::XMLElement *root, const QString &path, QString &message);
    // Hands each child of SpecificCalibConfig to every storage of the same name (exact); the
    // messages of the storages that refused theirs, each naming the project file at path.
    static QStringList ApplySpecificConfig(const tinyxml2::XMLDocument &document, const QString &path,
                                    const std::vector<CTextDataStorage *> &storages);
};
