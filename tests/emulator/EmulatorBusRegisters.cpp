/*
 * Answers register reads and writes on two emulated buses out of one hash map. A packet is checked
 * for its address type and payload size, its parameter words and address become a key, and the key
 * finds or replaces one 32-bit value. The setters and getters build the same keys, so a test can
 * preset what a read returns or inspect what a write left. One mutex guards the map, since packets
 * and test calls may come from different threads.
 */
#include "EmulatorBusRegisters.h"

#include "BoardEmulator.h"

#include <QtEndian>

namespace {

constexpr quint8 STATUS_SUCCESS = 0xB0;
constexpr quint8 STATUS_INVALID_COMMAND = 0xE4;
constexpr int BUS_ADDRESS_TYPE = 2;

// A parameter block too short for the word reads as 0, so a truncated request addresses device 0
// instead of failing.
quint32 ParamWord(const EmulatorPacket &packet, int offset)
{
    return packet.params.size() >= offset + 4
               ? qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(packet.params.constData()) + offset)
               : 0;
}

} // namespace

void EmulatorBusRegisters::Install(BoardEmulator &board, const std::shared_ptr<EmulatorBusRegisters> &registers)
{
    // One object serves all four codes, so a value stored by a write is there for the matching
    // read.
    for (quint32 command : {I2C_READ, I2C_WRITE, SPI_READ, SPI_WRITE})
        board.SetHandler(command, registers);
}

// The leading letter keeps the buses apart: I2C keys fill the third word with 0 and would
// otherwise equal an SPI key whose third word is 0.
QByteArray EmulatorBusRegisters::Key(bool spi, quint32 first, quint32 second, quint32 third, quint32 address)
{
    QByteArray key(1, spi ? 'S' : 'I');
    for (quint32 word : {first, second, third, address})
        BoardEmulator::AppendU32(key, word);
    return key;
}

QByteArray EmulatorBusRegisters::KeyOf(const EmulatorPacket &packet)
{
    const bool spi = packet.command == SPI_READ || packet.command == SPI_WRITE;
    return spi ? Key(true, ParamWord(packet, 0), ParamWord(packet, 4), ParamWord(packet, 8), packet.address)
               : Key(false, ParamWord(packet, 0), ParamWord(packet, 4), 0, packet.address);
}

EmulatorOutput EmulatorBusRegisters::Answer(const EmulatorPacket &packet)
{
    EmulatorOutput output;
    const bool read = packet.command == SPI_READ || packet.command == I2C_READ;
    // Only writes need exactly four payload bytes, which also covers the unchecked 4-byte load
    // below; a read's payload is ignored.
    const bool valid = packet.addressType == BUS_ADDRESS_TYPE && (read || packet.payload.size() == 4);
    if (!valid) {
        output.bytes.append(char(STATUS_INVALID_COMMAND));
        return output;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const QByteArray key = KeyOf(packet);
    output.bytes.append(char(STATUS_SUCCESS));
    if (!read) {
        m_values.insert(key, qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(packet.payload.constData())));
        return output;
    }
    QByteArray value;
    // A register never stored reads as 0, and the lookup adds no entry, so reads leave Count
    // unchanged.
    BoardEmulator::AppendU32(value, m_values.value(key, 0));
    // The length word is the value's size plus 4, so 8 here; the byte sum that follows covers the
    // value alone.
    BoardEmulator::AppendU32(output.bytes, quint32(value.size()) + 4);
    output.bytes.append(value);
    BoardEmulator::AppendU32(output.bytes, BoardEmulator::ByteSum(value));
    return output;
}

void EmulatorBusRegisters::SetSpi(quint32 bus, quint32 chipSelect, quint32 device, quint32 address, quint32 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.insert(Key(true, bus, chipSelect, device, address), value);
}

quint32 EmulatorBusRegisters::Spi(quint32 bus, quint32 chipSelect, quint32 device, quint32 address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.value(Key(true, bus, chipSelect, device, address), 0);
}

void EmulatorBusRegisters::SetI2c(quint32 bus, quint32 device, quint32 address, quint32 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.insert(Key(false, bus, device, 0, address), value);
}

quint32 EmulatorBusRegisters::I2c(quint32 bus, quint32 device, quint32 address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.value(Key(false, bus, device, 0, address), 0);
}

int EmulatorBusRegisters::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.size();
}
