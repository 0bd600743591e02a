// Rows of calcFilePaths: the path helpers and the whole-file writer of the calculation libraries.
#include "sweep.h"

#include "atomic_file.h"
#include "file_paths.h"
#include "image_file.h"
#include "regular_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Reads the whole file into a string for the rows to compare. A file that cannot be opened gives
// an empty string instead of an error, so a comparison with expected text that is not empty also
// proves that the file is there.
std::string Content(const std::string &path)
{
    // Binary mode keeps line ends as they are stored, so the comparisons are byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The helpers that open, remove or rename a file read none of its bytes, and the writers
// replace a file of any size.
constexpr const char *kNoRead = "the call reads no byte of the file, so its size is no bound";
constexpr const char *kReplaced = "the writer replaces the file whatever its size";
// Removing and renaming read no byte either, and the sweep hands a device over as a link to it in
// the working folder, which is theirs to remove or rename (their refusal of a device itself is
// tested beside the library).
const std::vector<std::string> kMovedWhatever = {"beyond the read bound", "device /dev/zero", "device /dev/urandom"};
// Goes with kMovedWhatever: one reason covers all three cases of that list, for removing and for
// renaming alike, so a case added there has to fit these words too.
constexpr const char *kNoReadOfALink =
    "the call reads no byte of the file, and a device reaches it as a link, which it may remove or rename";

// The smallest whole PNG structure: the signature, one header chunk and the end chunk (the
// completeness check walks chunks; it decodes nothing).
std::string WholePng()
{
    // Eight bytes. A kept count below 8 in the image_bytes_complete row cuts into this part.
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The lengths are explicit because the literals begin with zero bytes, and a string built from
    // the bare pointer would end at the first of them. The chunk is a big-endian length (0x0d =
    // 13), the type, 13 filler bytes and four zero bytes in the checksum's place: 8 + 13 + 4 = 25
    // bytes.
    const std::string header = std::string("\0\0\0\x0d" "IHDR", 8) + std::string(13, '\1') + std::string(4, '\0');
    // A chunk without data: length 0, the type and four checksum bytes, 12 in all.
    const std::string end = std::string("\0\0\0\0" "IEND", 8) + std::string(4, '\0');
    // 8 + 25 + 12 = 45 bytes. The image_bytes_complete row repeats this 45 as its valid value, the
    // end of its domain and in its refusal text, so a change of the structure has to be carried
    // over there.
    return signature + header + end;
}

} // namespace

SWEEP_ROW(calcFilePaths, "calcfiles::native_path")
{
    row.text("path", sweep::Kind::Text, "tmp\\\\report.txt").anyValue("any text is a path to turn into its native form");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::string native = calcfiles::native_path(a.text("path"));
        // The equal length asks for one '/' per backslash. The valid path holds two backslashes in
        // a row and is 15 characters long, so a result that merged them into one separator would
        // have 14 and fail.
        c.expect(native.size() == a.text("path").size() && native.find('\\') == std::string::npos, "every backslash turned into '/'");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::join_path")
{
    row.text("folder", sweep::Kind::Text, "out").anyValue("any text is a folder's path to join");
    row.text("name", sweep::Kind::Text, "table.txt").anyValue("any text is a name to join");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::string joined = calcfiles::join_path(a.text("folder"), a.text("name"));
        // A lower bound only, which leaves room for a separator between the parts: "out" and
        // "table.txt" need at least 3 + 9 = 12 characters.
        c.expect(joined.size() >= a.text("folder").size() + a.text("name").size(), "both parts kept");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::open_file")
{
    row.text("path", sweep::Kind::FilePath, "input.txt").without({"beyond the read bound"}, kNoRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is opened. The other rows seed their files in the same way.
        std::ofstream("input.txt") << "data\n";
        // Mode "r+" needs an existing file and neither creates nor empties one, so a missing path
        // comes back as null.
        std::FILE *file = calcfiles::open_file(a.text("path"), "r+");
        if (!file)
            return c.refused("the path " + a.text("path") + " cannot be opened");
        std::fclose(file);
        c.expect(true, "opened");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::remove_file")
{
    row.text("path", sweep::Kind::FilePath, "gone.txt").without(kMovedWhatever, kNoReadOfALink);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Written anew in each call, since a successful call before it has taken the file away.
        std::ofstream("gone.txt") << "data\n";
        if (!calcfiles::remove_file(a.text("path")))
            return c.refused("the path " + a.text("path") + " cannot be removed");
        // A stream that cannot open the name tests as failed, which stands here for the missing
        // file.
        c.expect(!std::ifstream("gone.txt"), "the file is gone");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::rename_file")
{
    row.text("from", sweep::Kind::FilePath, "old.txt").without(kMovedWhatever, kNoReadOfALink);
    row.text("to", sweep::Kind::FilePath, "new.txt").without(kMovedWhatever, kNoReadOfALink);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Seeded in each call because a successful rename leaves no old.txt for the next one.
        std::ofstream("old.txt") << "data\n";
        if (!calcfiles::rename_file(a.text("from"), a.text("to")))
            return c.refused("from " + a.text("from") + " cannot be renamed to " + a.text("to"));
        // Reading the seeded text through the new name shows that the content moved with it, not
        // just that some file is there.
        c.expect(Content(a.text("to")) == "data\n", "the file under its new name");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::write_file_atomically")
{
    row.text("path", sweep::Kind::FilePath, "table.txt").without({"beyond the read bound"}, kReplaced);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        c.outputFile("table.txt", "the earlier table");
        std::string reason;
        if (!calcfiles::write_file_atomically(a.text("path"), "new table\n", &reason))
            return c.refused("path " + a.text("path") + ": " + reason);
        // The comparison is with the whole file, so text appended to the earlier table or left
        // over from it would fail.
        c.expect(Content(a.text("path")) == "new table\n", "the new content");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::AtomicFile::open")
{
    row.text("path", sweep::Kind::FilePath, "table.txt").without({"beyond the read bound"}, kReplaced);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        c.outputFile("table.txt", "the earlier table");
        calcfiles::AtomicFile file;
        std::string reason;
        if (!file.open(a.text("path"), &reason))
            return c.refused("path " + a.text("path") + ": " + reason);
        c.expect(file.stream() != nullptr, "a stream to write to");
        return c.accepted(); // dropped without a commit: the table stays
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::AtomicFile::write")
{
    row.text("bytes", sweep::Kind::Text, "width 800\n").anyValue("the writer writes any bytes as they are");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        calcfiles::AtomicFile file;
        // The && chain keeps the order the writer needs: nothing is written unless the open
        // succeeded, and nothing is committed unless the write did.
        c.expect(file.open("table.txt") && file.write(a.text("bytes")) && file.commit(), "written and committed");
        // Read while the AtomicFile still exists, so the bytes have to be in place when commit
        // returns, not only after the destructor. For empty bytes the check above carries the
        // proof, because Content gives an empty string for a missing file as well.
        c.expect(Content("table.txt") == a.text("bytes"), "the bytes as given");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::AtomicFile::commit")
{
    row.noUserData = "commits what the caller wrote to the path it opened";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        calcfiles::AtomicFile file;
        c.expect(file.open("table.txt") && file.write("x\n") && file.commit(), "committed");
        // Asked of the same object with no open in between: one open allows one successful commit.
        c.expect(!file.commit(), "a second commit fails");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::AtomicFile::discard")
{
    row.noUserData = "drops the caller's temporary file";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        // Gives the target a content of its own, different from what is written below, so the
        // check can tell which of the two is there.
        std::ofstream("table.txt") << "kept\n";
        calcfiles::AtomicFile file;
        c.expect(file.open("table.txt") && file.write("x\n"), "written");
        file.discard();
        // Checked before the object goes out of scope, so the result is that of discard and not of
        // the destructor.
        c.expect(Content("table.txt") == "kept\n", "the target kept");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::AtomicFile::~AtomicFile")
{
    row.noUserData = "drops an uncommitted temporary file";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        std::ofstream("table.txt") << "kept\n";
        {
            // The inner block ends the object's life before the target is read. Without it the
            // destructor would run only after the check.
            calcfiles::AtomicFile file;
            file.open("table.txt");
            file.write("x\n");
        }
        c.expect(Content("table.txt") == "kept\n", "the target kept");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::check_regular_file")
{
    // The same 64 is passed to the call below, and the two have to change together. The seeded
    // file's 5 bytes lie well under it.
    row.text("path", sweep::Kind::FilePath, "input.txt").bound(64);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::ofstream("input.txt") << "data\n";
        std::string reason;
        if (calcfiles::check_regular_file(a.text("path"), 64, &reason) != calcfiles::FileCheck::Ok)
            return c.refused("path: " + reason);
        c.expect(true, "a regular file");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::check_image_file")
{
    row.text("path", sweep::Kind::FilePath, "input.png").field({"path", "input.png", "cut short"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Binary mode matters here: the signature holds a carriage return and line feeds, which a
        // text-mode stream may translate on some platforms.
        std::ofstream("input.png", std::ios::binary) << WholePng();
        std::string reason;
        if (calcfiles::check_image_file(a.text("path"), &reason) != calcfiles::FileCheck::Ok)
            return c.refused("path: " + reason);
        // Any accepted path has to hold exactly the bytes of WholePng, so a shortened image that
        // was let through would fail here.
        c.expect(Content(a.text("path")) == WholePng(), "a whole image file");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::image_bytes_complete")
{
    // The bytes of the image kept, from none to all of them.
    row.whole("kept", sweep::Kind::Count, 45).field({"kept", "cut short"}).domain(0, 45);
    row.text("name", sweep::Kind::Text, "camera0.png").field({"name", "cut short"})
        .anyValue("the name only goes into the reason");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::string whole = WholePng();
        const long long kept = a.whole("kept");
        // The range is tested before the cast below. A kept of -1 would become the largest size_t,
        // and substr would then return all 45 bytes as if nothing had been cut.
        if (kept < 0 || kept > static_cast<long long>(whole.size()))
            return c.refused("kept: the row keeps 0 to 45 bytes of the image");
        std::string reason;
        // Cuts from 8 to 44 bytes have to be refused: 8 is the signature alone, 33 ends after the
        // header chunk, and 44 lacks the last checksum byte of the end chunk.
        const bool complete = calcfiles::image_bytes_complete(whole.substr(0, std::size_t(kept)), a.text("name"), &reason);
        if (!complete)
            return c.refused("kept: " + reason);
        // Fewer bytes than the signature are no PNG: another format, which the decoder judges.
        c.expect(kept == static_cast<long long>(whole.size()) || kept < 8, "only the whole image is complete");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::read_regular_file")
{
    row.text("path", sweep::Kind::FilePath, "input.txt").bound(64);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::ofstream("input.txt") << "data\n";
        // Starts with other text, so the exact comparison below also shows that the read replaces
        // the string and does not append to it.
        std::string bytes = "earlier";
        c.output(bytes.data(), bytes.size(), "bytes");
        std::string reason;
        if (calcfiles::read_regular_file(a.text("path"), 64, bytes, &reason) != calcfiles::FileCheck::Ok)
            return c.refused("path: " + reason);
        c.expect(bytes == "data\n", "the file's bytes");
        return c.accepted();
    };
}

SWEEP_ROW(calcFilePaths, "calcfiles::open_regular_file")
{
    row.text("path", sweep::Kind::FilePath, "input.txt").bound(64);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::ofstream("input.txt") << "data\n";
        std::string reason;
        // On Ok the handle belongs to the row, which closes it below. On any other result the row
        // returns without closing anything.
        std::FILE *file = nullptr;
        if (calcfiles::open_regular_file(a.text("path"), 64, file, &reason) != calcfiles::FileCheck::Ok)
            return c.refused("path: " + reason);
        std::fclose(file);
        c.expect(true, "opened");
        return c.accepted();
    };
}
