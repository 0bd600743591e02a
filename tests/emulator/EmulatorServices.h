#pragma once

#include <QByteArray>

#include <memory>

class BoardEmulator;
class EmulatorBusRegisters;
class EmulatorDebugInfo;
class EmulatorJpegCapture;
class EmulatorRawCapture;
class EmulatorRawStream;
class EmulatorSensorStream;
class EmulatorTestCard;
class EmulatorYuvCapture;
class EmulatorYuvStream;

// What the emulator program answers besides the register memory, so that every tool can be tried
// without a board: the SPI and I2C devices (104/105, 134/135), RAW captures of the test card at the
// depth asked (102), NV21 YUV captures (101) and JPEG pictures (133) of it, the debug dumps
// (136), the motion-sensor stream of a still camera (148/149), and the YUV and RAW frames sent to
// the board (145/146, 132/147), taken and checked packet by packet and answered, their bytes not kept.
class EmulatorServices
{
public:
    struct Options {
        quint32 width = 1920; // the frame size of the program's bundled tables
        quint32 height = 1080;
    };

    explicit EmulatorServices(const Options &options);
    ~EmulatorServices();

    // Has board answer every command above.
    void Install(BoardEmulator &board) const;

    // The card as a JPEG picture (quality 90).
    static QByteArray Jpeg(const EmulatorTestCard &card);

private:
    Options m_options;
    std::shared_ptr<EmulatorBusRegisters> m_bus;
    std::shared_ptr<EmulatorRawCapture> m_raw;
    std::shared_ptr<EmulatorYuvCapture> m_yuv;
    std::shared_ptr<EmulatorJpegCapture> m_jpeg;
    std::shared_ptr<EmulatorDebugInfo> m_debug;
    std::shared_ptr<EmulatorSensorStream> m_sensors;
    std::shared_ptr<EmulatorYuvStream> m_yuvInput;
    std::shared_ptr<EmulatorRawStream> m_rawInput;
};
