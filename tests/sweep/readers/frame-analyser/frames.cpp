// The analyser's frame files: a headerless .raw or .yuv file whose name describes its frames
// (width, height, depth, Bayer order or YUV format), read one frame at a time by its number. The
// call names the file after the parameters and writes three and a half frames of that description.

#include "sweep.h"

#include "reader_kit.h"

#include "agent/TbxRAWAgent.h"
#include "yuv/TbxYuvFrameReader.h"

#include <QImage>
#include <QString>

#include <fstream>

namespace {

using TbxFrame::TbxRAWAgent;
using TbxFrame::TbxYuvFrameReader;

const char kAnyLength[] = "the reader seeks one frame by its number and takes a file of any length";
// Used in three places that must agree: the frames written, the highest valid frame number and the
// count the readers have to report.
constexpr long long kWholeFrames = 3;

// Whether the call writes its own file, named after the parameters (else the kit's derived one).
bool OwnFile(const sweep::Args &a)
{
    return a["file"].label == "valid" && a["file"].form == sweep::FileForm::Written;
}

// Uses the same test as WriteFrames, so the name built from the parameters is chosen exactly when
// the call also writes that file. Otherwise the file parameter's own path is passed on.
std::string FramePath(const sweep::Args &a, const std::string &name) { return OwnFile(a) ? name : a.text("file"); }

// Writes three and a half frames of frameBytes at the call's own file.
void WriteFrames(const sweep::Args &a, const std::string &path, long long frameBytes)
{
    // A size of zero or less would turn into an empty or an enormous string below, so nothing is
    // written and the load has to deal with the path as it is.
    if (!OwnFile(a) || frameBytes <= 0)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string frame(std::size_t(frameBytes), '\0');
    // Bytes run from 16 to 215 and start over every 200, so the picture is not one flat value.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = char(16 + i % 200);
    for (long long i = 0; i < kWholeFrames; ++i)
        out << frame;
    // The trailing half frame must not be counted. A 160x120 RAW frame of 12 bits takes 38400
    // bytes, so the file has 115200 + 19200 = 134400 bytes and still only 3 whole frames.
    out << frame.substr(0, frame.size() / 2);
}

// The size is put in front because pictures of different shapes can have the same bytes.
// sizeInBytes covers whole scan lines, including any padding at their ends.
std::string ImageBytes(const QImage &image)
{
    return std::to_string(image.width()) + "x" + std::to_string(image.height()) + " " +
           std::string(reinterpret_cast<const char *>(image.constBits()), std::size_t(image.sizeInBytes()));
}

// The name's fields as parameters: the size in 120..8192 (even), the depth and format by name.
void NameFields(sweep::Row &row, const std::string &file, std::vector<std::string> depths,
                std::vector<std::string> formats, const std::string &nameWord)
{
    row.text("file", sweep::Kind::FilePath, file).field({"file", nameWord}).without({"beyond the read bound"}, kAnyLength);
    row.whole("width", sweep::Kind::Whole, 160).field({nameWord, "width"}).domain(120, 8192);
    row.whole("height", sweep::Kind::Whole, 120).field({nameWord, "height"}).domain(120, 8192);
    // The first entry of each list is the valid value, so it has to match the default file name
    // passed in: 12bits and RGGB for RAW_160x120_12bits_RGGB_0.raw. Reordering a list changes the
    // valid case.
    row.text("depth", sweep::Kind::Text, depths.front()).field({nameWord}).names(depths);
    row.text("format", sweep::Kind::Text, formats.front()).field({nameWord}).names(formats);
    // Frame numbers start at 1. Frame 4 would be the half frame at the end of the file, which is
    // why the domain stops at the whole frames.
    row.whole("frame", sweep::Kind::Whole, 2).field({"frame", "Frame"}).domain(1, kWholeFrames);
}

std::string Size(const sweep::Args &a)
{
    return std::to_string(a.whole("width")) + "x" + std::to_string(a.whole("height"));
}

std::string YuvState()
{
    TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
    const TbxYUVData::YUVHead &head = reader->GetOpenHead();
    // The open head is taken as raw bytes, so a change in any of its fields shows in the state
    // without naming them here. sizeof on the reference gives the size of the structure itself.
    return std::string(reinterpret_cast<const char *>(&head), sizeof head) + " frames " +
           std::to_string(reader->GetFrameCount()[0]) + "/" + std::to_string(reader->GetFrameCount()[1]) + " " +
           ImageBytes(reader->GetImage());
}

std::string RawState()
{
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    const TbxFrame::RawFrameInfoS &info = agent->GetCurrentInfo();
    // Taken from GetCurrentInfo, the description of the frame held, and not from GetPendingInfo,
    // which the call reads between parsing a name and loading its frame.
    return std::to_string(info.width) + "x" + std::to_string(info.height) + " " + std::to_string(info.bits) + " bits " +
           std::to_string(info.bayer) + " frames " + std::to_string(agent->GetFrameCount().first) + "/" +
           std::to_string(agent->GetFrameCount().second) + " " + ImageBytes(agent->GetRawImage());
}

} // namespace

SWEEP_ROW(ReadersFrameAnalyser, "TbxFrame::TbxYuvFrameReader::LoadFrame")
{
    row.reads = {"plugins/frame-analyser/agent/FrameFile.cpp"};
    NameFields(row, "clip_160x120_8bits_420sp_linear.yuv", {"8bits", "10bits"}, {"420sp", "422p", "420p", "422sp", "400"},
               "yuv name");
    row.text("layout", sweep::Kind::Text, "linear").field({"yuv name"}).names({"linear", "64x16", "16x8", "linearDis"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
        const std::string held = "held_120x120_8bits_420sp_linear.yuv";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read. A 4:2:0 frame of 120x120 in 8 bits has 14400 luma and 7200 chroma bytes,
        // 21600 in all.
        std::ofstream(held, std::ios::binary) << std::string(120 * 120 * 3 / 2, '\x40');
        c.expect(reader->ParseFileName(QString::fromStdString(held)) && reader->LoadFrame(1, QString::fromStdString(held)),
                 "the held frame loads");
        // With the valid parameters this gives clip_160x120_8bits_420sp_linear.yuv, the default of
        // the file parameter.
        const std::string path = FramePath(a, "clip_" + Size(a) + "_" + a.text("depth") + "_" + a.text("format") + "_" +
                                                  a.text("layout") + ".yuv");
        c.outputState(YuvState, "the open frame, its description and counts");
        const QString file = QString::fromStdString(path);
        // The name is parsed before the file is written, because the frame size comes from the
        // parsed head. The load follows last, when the frames are on disk.
        if (!reader->ParseFileName(file))
            return c.refused(reader->GetLastError().toStdString());
        // A copy is changed, so the row lengths set here for the size calculation do not alter the
        // reader's own head.
        TbxYUVData::YUVHead head = *reader->GetHead();
        // A bitDepth of 1 means two bytes for each sample: a width of 160 gives rows of 320 bytes,
        // and 160 bytes otherwise.
        head.lumaRowLength = head.chromaRowLength = head.reserved = head.bitDepth == 1 ? head.width * 2 : head.width;
        WriteFrames(a, path, TbxYUVData::CalcNonCompactFrameSize(&head));
        if (!reader->LoadFrame(quint32(a.whole("frame")), file))
            return c.refused(reader->GetLastError().toStdString());
        // Element 0 is the number of whole frames in the file and element 1 the frame now held, so
        // asking for frame 2 must give 3 and 2.
        c.expect(reader->GetFrameCount()[0] == kWholeFrames && reader->GetFrameCount()[1] == a.whole("frame"),
                 "three whole frames, the frame asked for held");
        c.expect(reader->GetImage().width() == a.whole("width") && reader->GetImage().height() == a.whole("height"),
                 "a picture of the name's size");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersFrameAnalyser, "TbxFrame::TbxRAWAgent::LoadFrame")
{
    row.reads = {"plugins/frame-analyser/agent/FrameFile.cpp"};
    NameFields(row, "RAW_160x120_12bits_RGGB_0.raw", {"12bits", "8bits", "10bits", "16bits"},
               {"RGGB", "GRBG", "GBRG", "BGGR"}, "RAW name");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
        const std::string held = "held_120x120_8bits_BGGR_0.raw";
        // One byte for each pixel at 8 bits, so a single 120x120 frame is 14400 bytes.
        std::ofstream(held, std::ios::binary) << std::string(120 * 120, '\x40');
        c.expect(agent->ParseFileName(QString::fromStdString(held)) && agent->LoadFrame(1, QString::fromStdString(held)),
                 "the held frame loads");
        const std::string path =
            FramePath(a, "RAW_" + Size(a) + "_" + a.text("depth") + "_" + a.text("format") + "_0.raw");
        c.outputState(RawState, "the frame held, its description and counts");
        const QString file = QString::fromStdString(path);
        // The agent's parse sets no text: the window asks for the description instead.
        if (!agent->ParseFileName(file))
            return c.refused("The RAW name of " + path + " describes no frame.");
        const TbxFrame::RawFrameInfoS &pending = agent->GetPendingInfo();
        // Depths above 8 bits take two bytes for each pixel: 160 x 120 x 2 = 38400 at 12 bits,
        // 19200 at 8 bits. The cast comes first so that the whole product is computed in 64 bits.
        WriteFrames(a, path, (long long)pending.width * pending.height * (pending.bits > 8 ? 2 : 1));
        if (!agent->LoadFrame(quint32(a.whole("frame")), file))
            return c.refused(agent->GetLastError().toStdString());
        // The pair is the number of whole frames, then the frame held. Both sides are cast to
        // quint32 so that the pair has the type of the agent's count.
        c.expect(agent->GetFrameCount() == std::make_pair(quint32(kWholeFrames), quint32(a.whole("frame"))),
                 "three whole frames, the frame asked for held");
        // Read after the load, when the current description has to be that of the new frame and no
        // longer the held 120x120 one.
        const TbxFrame::RawFrameInfoS &info = agent->GetCurrentInfo();
        c.expect(info.width == a.whole("width") && info.height == a.whole("height") &&
                     agent->GetRawImage().size() == QSize(info.width, info.height),
                 "a frame and picture of the name's size");
        return c.accepted();
    };
}
