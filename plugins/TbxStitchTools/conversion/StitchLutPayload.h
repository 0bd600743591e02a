#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CommRequest;

// The write of mesh LUTs to the board's stitching block (command 11 at 0xff070002): a 10-byte
// lead (the LUT accuracy, then three 16-bit words), then per LUT its 32-bit id, its 32-bit size
// and its bytes, all little-endian.
namespace StitchLutPayload {

struct Lut {
    std::uint32_t id = 0;
    const unsigned char *data = nullptr;
    std::uint32_t size = 0;
};

// The whole payload; throws std::bad_alloc when it cannot be held.
std::vector<unsigned char> Build(std::int32_t accuracy, const std::array<std::uint16_t, 3> &lead,
                                 const std::vector<Lut> &luts);
// Sizes the request's send data, copies the payload and queues the request; false with the text
// when the serial link cannot carry it, the send data cannot be sized or the communicator refuses.
bool Queue(CommRequest &request, const std::vector<unsigned char> &payload, QString &error);

} // namespace StitchLutPayload
