/*
 * Packs mesh LUTs into one contiguous byte block and submits that block as a board write. Build
 * works purely in memory and throws when memory runs out; Queue takes its result, checks it
 * against the link, sizes the request's send buffer, copies the bytes and hands the request to the
 * communicator. Queue reports a refusal through its error text and returns before the request is
 * submitted.
 */
#include "conversion/StitchLutPayload.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"

#include <cstring>

namespace {

// The serial link carries small writes only.
constexpr size_t kSerialLimit = 65536;

void Append(std::vector<unsigned char> &payload, const void *data, size_t length)
{
    // The bytes go out as they lie in memory, so the little-endian layout rests on a little-endian
    // host.
    const auto *bytes = static_cast<const unsigned char *>(data);
    payload.insert(payload.end(), bytes, bytes + length);
}

} // namespace

namespace StitchLutPayload {

std::vector<unsigned char> Build(std::int32_t accuracy, const std::array<std::uint16_t, 3> &lead,
                                 const std::vector<Lut> &luts)
{
    // Ten bytes are the 4-byte accuracy and three 2-byte words; two LUTs of 100 bytes give 10 + 2
    // * (8 + 100) = 226.
    size_t total = 10;
    for (const Lut &lut : luts)
        total += 8 + lut.size;
    std::vector<unsigned char> payload;
    payload.reserve(total);
    Append(payload, &accuracy, 4);
    for (const std::uint16_t word : lead)
        Append(payload, &word, 2);
    for (const Lut &lut : luts) {
        Append(payload, &lut.id, 4);
        Append(payload, &lut.size, 4);
        // An empty LUT still writes its id and a size of 0; its data pointer may be null.
        if (lut.size)
            Append(payload, lut.data, lut.size);
    }
    return payload;
}

bool Queue(CommRequest &request, const std::vector<unsigned char> &payload, QString &error)
{
    Communicator *communicator = Communicator::GetInstance();
    if (communicator->IsSerialLink() && payload.size() > kSerialLimit) {
        error = QStringLiteral("The LUTs (%1 bytes) are too large for the serial link: connect the board through the network.")
                    .arg(payload.size());
        return false;
    }
    // The length is compared again because the copy below relies on a buffer of at least the
    // payload's size.
    if (!request.SetSendLength(unsigned(payload.size())) || request.GetSendLength() < payload.size()) {
        error = QStringLiteral("Failed to allocate memory for parameters applying.");
        return false;
    }
    std::memcpy(request.GetSendBuffer(), payload.data(), payload.size());
    if (!communicator->AddRequest(&request)) {
        const QString text = communicator->GetLaseErrorMessage();
        error = text.isEmpty() ? QStringLiteral("The communicator is not ready.") : text;
        return false;
    }
    return true;
}

} // namespace StitchLutPayload
