/*
 * Builds the handlers that let an emulated board answer the tools, and registers them under their
 * command numbers. The constructor renders one test card and loads RAW, YUV and JPEG forms of it
 * into the capture handlers, and gives the dump and sensor handlers functions that make their data
 * on request. Install then shares these same handlers with a board, so their contents are ready
 * before any command arrives.
 */
#include "EmulatorServices.h"

#include "BoardEmulator.h"
#include "EmulatorBusRegisters.h"
#include "EmulatorDebugDumps.h"
#include "EmulatorDebugInfo.h"
#include "EmulatorJpegCapture.h"
#include "EmulatorRawCapture.h"
#include "EmulatorRawStream.h"
#include "EmulatorSensorBlocks.h"
#include "EmulatorSensorStream.h"
#include "EmulatorTestCard.h"
#include "EmulatorYuvCapture.h"
#include "EmulatorYuvStream.h"

#include <QBuffer>
#include <QImage>

namespace {

constexpr int JPEG_QUALITY = 90;
// Sensor noise of the still camera, in counts.
constexpr double SENSOR_NOISE = 3.0;

} // namespace

EmulatorServices::EmulatorServices(const Options &options)
    : m_options(options)
    , m_bus(std::make_shared<EmulatorBusRegisters>())
    , m_raw(std::make_shared<EmulatorRawCapture>())
    , m_yuv(std::make_shared<EmulatorYuvCapture>())
    , m_jpeg(std::make_shared<EmulatorJpegCapture>())
    , m_debug(std::make_shared<EmulatorDebugInfo>())
    , m_sensors(std::make_shared<EmulatorSensorStream>())
    , m_yuvInput(std::make_shared<EmulatorYuvStream>())
    , m_rawInput(std::make_shared<EmulatorRawStream>())
{
    // The input streams would otherwise hold on to the bytes of every frame sent.
    m_yuvInput->SetKeepRecords(false);
    m_rawInput->SetKeepRecords(false);
    const EmulatorTestCard card(options.width, options.height);
    // One card frame per depth, so a capture finds a picture at whichever depth it asks for.
    for (quint32 depth = 0; depth < quint32(EmulatorRawCapture::DEPTHS); ++depth)
        m_raw->SetDepthFrames(depth, {card.RawFrame(depth)});
    m_yuv->SetFrames({card.YuvFrame()});
    EmulatorJpegPicture picture;
    picture.data = Jpeg(card);
    picture.width = card.Width();
    picture.height = card.Height();
    m_jpeg->SetPictures({picture});
    // The size is copied into the dump maker, because the card is a local that ends with the
    // constructor.
    const quint32 width = card.Width();
    const quint32 height = card.Height();
    m_debug->SetDumpMaker([width, height](quint32 address, quint32 frames, const QByteArray &codeName) {
        return EmulatorDebugDumps::Make(address, frames, codeName, width, height);
    });
    EmulatorSensorBlocks::Settings still;
    still.noise = SENSOR_NOISE;
    // The settings are captured by value for the same reason. Both packages use the same index and
    // interval, so their time stamps match; the gyroscope package goes first.
    m_sensors->SetMaker([still](const EmulatorSensorStream::Request &request, quint32 index) {
        return QList<QByteArray>{
            EmulatorSensorBlocks::Package(EmulatorSensorBlocks::Gyro(still, index, request.interval), still.blockSamples),
            EmulatorSensorBlocks::Package(EmulatorSensorBlocks::Acc(still, index, request.interval), still.blockSamples)};
    });
}

EmulatorServices::~EmulatorServices() = default;

void EmulatorServices::Install(BoardEmulator &board) const
{
    EmulatorBusRegisters::Install(board, m_bus);
    board.SetHandler(EmulatorRawCapture::COMMAND, m_raw);
    board.SetHandler(EmulatorYuvCapture::COMMAND, m_yuv);
    board.SetHandler(EmulatorJpegCapture::COMMAND, m_jpeg);
    board.SetHandler(EmulatorDebugInfo::COMMAND, m_debug);
    // Capture and stop go to one object, which keeps the requests and the stop count together.
    board.SetHandler(EmulatorSensorStream::COMMAND, m_sensors);
    board.SetHandler(EmulatorSensorStream::STOP_COMMAND, m_sensors);
    EmulatorYuvStream::ServeOn(board, m_yuvInput);
    EmulatorRawStream::ServeOn(board, m_rawInput);
}

QByteArray EmulatorServices::Jpeg(const EmulatorTestCard &card)
{
    // QImage does not copy these pixels, so the vector must stay alive until the picture is saved.
    const std::vector<uchar> rgb = card.Rgb();
    // The row length is passed explicitly because QImage otherwise expects rows padded to 4 bytes:
    // at a width of 1366 the card has 4098 bytes a row, not 4100.
    const QImage image(rgb.data(), int(card.Width()), int(card.Height()), int(card.Width()) * 3, QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", JPEG_QUALITY);
    return bytes;
}
