#pragma once

#include "EmulatorCommandHandler.h"

#include <QByteArray>
#include <QHash>

#include <mutex>

class BoardEmulator;

// The devices on the board's SPI and I2C buses: commands 134 and 135 read and write one SPI
// register, 104 and 105 one I2C register, always as a 4-byte little-endian value with address
// type 2. Each bus keeps a register map keyed by the device fields of the parameter block (SPI:
// bus, chip select and device address; I2C: bus and device address) and the register address.
class EmulatorBusRegisters : public EmulatorCommandHandler
{
public:
    static constexpr quint32 I2C_READ = 104;
    static constexpr quint32 I2C_WRITE = 105;
    static constexpr quint32 SPI_READ = 134;
    static constexpr quint32 SPI_WRITE = 135;

    // Answers the four commands on board.
    static void Install(BoardEmulator &board, const std::shared_ptr<EmulatorBusRegisters> &registers);

    EmulatorOutput Answer(const EmulatorPacket &packet) override;

    void SetSpi(quint32 bus, quint32 chipSelect, quint32 device, quint32 address, quint32 value);
    quint32 Spi(quint32 bus, quint32 chipSelect, quint32 device, quint32 address) const;
    void SetI2c(quint32 bus, quint32 device, quint32 address, quint32 value);
    quint32 I2c(quint32 bus, quint32 device, quint32 address) const;
    // Registers written or set so far on both buses.
    int Count() const;

private:
    static QByteArray Key(bool spi, quint32 first, quint32 second, quint32 third, quint32 address);
    static QByteArray KeyOf(const EmulatorPacket &packet);

    mutable std::mutex m_mutex;
    QHash<QByteArray, quint32> m_values;
};
