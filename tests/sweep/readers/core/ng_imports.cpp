// The layout-driven pages: the layout file a page's table names, and a data-set text imported into
// a page's model, on the NG view's fixture table.

#include "core_table.h"
#include "reader_kit.h"
#include "sweep.h"

#include "DialogAnswers.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "xml/TbxXmlInstance.h"

#include <QDir>
#include <QFile>

#include <memory>

#include <unistd.h>

namespace {

const QString kData = QStringLiteral(SWEEP_SOURCE_ROOT "/app/ngview/tests/data");

std::string SourceFile(const QString &name)
{
    QFile file(QDir(kData).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The NG fixture table with its page "P"; null with the manager's error.
TbxRegPage *LoadNgTable(std::string &refusal)
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    if (!manager->LoadFromFile(QDir(kData).filePath(QStringLiteral("ng_table.xml")), 5, TbxComm::XML_TYPE_TBX)) {
        refusal = manager->lastError.toStdString();
        return nullptr;
    }
    return manager->QueryPage(QStringLiteral("P"));
}

// A whole-file data-set text of the auto model: count and one section.
std::string DataSetText(long long count)
{
    return "[static_threednr_iq_debug_type]\nThreeDNRCount = \"" + std::to_string(count) +
           "\"\n;ISO 300\n3DnrParam_ISO_0th = \\\nStrength |5    |Mode |1    |\nTable    |1    |2    |3    |\n";
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxRegPageLayoutNG::LoadLayout")
{
    row.reads = {"app/ngview/TbxRegPageLayoutNG.cpp"};
    // Without its XML declaration, whose version no reader reads, so that the file's first number
    // is the model's data-set count.
    std::string layout = SourceFile(QStringLiteral("3DNR/ng_layout.xml"));
    layout.erase(0, layout.find("?>\n") + 3);
    row.textFile("layout", "ng_layout.xml", layout)
        .field({"layout", "XML"})
        .bound(TbxXmlInstance::MAX_FILE_SIZE);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadNgTable(refusal);
        if (!page)
            return c.refused(refusal);
        // The page's table names the layout in its template folder's 3DNR folder.
        QDir().mkpath(QStringLiteral("templates/3DNR"));
        if (::symlink(a.text("layout").c_str(), "templates/3DNR/ng_layout.xml") != 0)
            return c.refused("the layout link could not be made");
        TbxRegPageLayoutNG layout(page);
        if (!layout.LoadLayout(QStringLiteral("templates")))
            return c.refused(layout.errorText.toStdString());
        c.expect(layout.GetModelCount() == 2, "the layout's two models");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxNgDataSetText::Import")
{
    row.reads = {"app/ngview/TbxNgDataSetText.cpp"};
    // The bound of the auto model's texts: 64 KiB, 64 bytes a data set and each item's name, 64
    // bytes and 48 an element.
    row.textFile("data sets", "datasets.txt", DataSetText(1)).field({"file"}).bound(72556);
    // The least count of data sets the text holds: up to its one section (a model holds at most 16),
    // each taken.
    row.whole("count", sweep::Kind::Count, 1).domain(0, 1).taken().field({"ThreeDNRCount", "Resolve ISO"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        std::string refusal;
        TbxRegPage *page = LoadNgTable(refusal);
        if (!page)
            return c.refused(refusal);
        TbxRegPageLayoutNG layout(page);
        if (!layout.LoadLayout(kData))
            return c.refused(layout.errorText.toStdString());
        sweep::readers::WriteWhenValid(a, "data sets", DataSetText(a.whole("count")));
        TbxRegUIModelPageNG *model = layout.GetModel(0);
        DialogAnswers answers;
        c.outputState([page] { return sweep::readers::core::PageValues(page); }, "the page's values");
        QString error;
        if (!model->ImportFile(QString::fromStdString(a.text("data sets")), error, -1))
            return c.refused(error.toStdString() + "\n" + sweep::readers::DrainedLog());
        c.expect(model->GetDataSetCount() == 1, "one data set");
        return c.accepted();
    };
}
