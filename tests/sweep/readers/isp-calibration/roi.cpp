// The chart selection dialog's ROI import: the patch rectangles of a 1920 x 1080 preview, one
// line a patch, from a file whose name gives the image size and the adjust mode.

#include "calib_kit.h"

#include "dialogs/TbxCalibXriteSelDlg.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "widgets/XriteViewer.h"

#include "DialogAnswers.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace sweep::readers::calib;

namespace {

// The lines the call writes at most: one beyond the 140-patch chart, far fewer than a count of
// INT_MAX would make.
constexpr long long kMostLines = 141;

std::string RoiText(long long lines, const sweep::Rect &first)
{
    std::string text;
    for (long long i = 0; i < std::min(lines, kMostLines); ++i) {
        const sweep::Rect r = i == 0 ? first : sweep::Rect{10 + 70 * (i % 24), 20 + 40 * (i / 24), 60 + 70 * (i % 24), 50 + 40 * (i / 24)};
        text += "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
                std::to_string(r.bottom) + "]\n";
    }
    return text;
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "TbxCalibXriteSelDlg::OnImportROI")
{
    row.reads = {"plugins/TbxIspCalibration/dialogs/TbxCalibXriteSelDlg.cpp"};
    row.textFile("roi", "1920x1080_FINE_roi.txt", RoiText(24, {10, 20, 60, 50})).field({"ROI"}).bound(kTextBound);
    row.whole("lines", sweep::Kind::Count, 24).field({"ROI"}).codes({24});
    // Each edge from 0 to 1079, the last row and the last column of the 1080 high image the
    // height bounds, which the check against the image's width takes too.
    row.rect("first", {10, 20, 60, 50}).field({"ROI", "rectangle"}).domain(0, 1079);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Plugin();
        TbxCalibManager *manager = TbxCalibManager::GetInstance();
        if (!manager->m_preview.Create(1920, 1080, 32))
            return c.refused("no preview");
        auto *raw = new TbxCalibRaw();
        raw->SetScene(0);
        manager->AddRaw(raw);
        TbxCalibXriteSelDlg dialog(raw);
        dialog.SetPreviewImage();
        dialog.findChild<QCheckBox *>(QStringLiteral("checkCoarse"))->setChecked(false);
        WriteWhenValid(a, "roi", RoiText(a.whole("lines"), a.rect("first")));
        c.outputState([&dialog] {
            const XRITE::XriteRoiS &roi = dialog.Viewer()->GetROI();
            return std::string(reinterpret_cast<const char *>(&roi), sizeof roi);
        }, "the dialog's patch rectangles");
        DialogAnswers answers;
        answers.File(AbsolutePath(a.text("roi")));
        dialog.findChild<QPushButton *>(QStringLiteral("btnImportROI"))->click();
        const std::string refusal = BoxTexts(answers, {QMessageBox::Critical, QMessageBox::Warning});
        if (!refusal.empty())
            return c.refused(refusal);
        const XRITE::XriteRoiS &roi = dialog.Viewer()->GetROI();
        c.within(roi.widths[0], 0, 1, "the first patch's width");
        c.within(roi.centre[0].x, 0, 1, "the first patch's centre");
        if (a["roi"].label == "valid") {
            // The rectangle as the file gives it, in parts of the 1920 x 1080 preview.
            const sweep::Rect r = a.rect("first");
            const double width = (r.right - r.left + 1) / 1920.0, height = (r.bottom - r.top + 1) / 1080.0;
            c.expect(std::fabs(roi.widths[0] - width) < 1e-6 && std::fabs(roi.heights[0] - height) < 1e-6 &&
                         std::fabs(roi.centre[0].x - (r.left / 1920.0 + width / 2)) < 1e-6 &&
                         std::fabs(roi.centre[0].y - (r.top / 1080.0 + height / 2)) < 1e-6,
                     "the first patch's rectangle as the file gives it");
        }
        return c.accepted();
    };
}
