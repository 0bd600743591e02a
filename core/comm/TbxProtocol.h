#pragma once

#include "xml/TbxCommTypes.h"

#include <QtGlobal>

// The board protocol's numbers and names: command codes, reply status bytes, the
// request header and serial head, and the back-ends and platforms the framing depends on.
// All multi-byte integers on the wire are little-endian.
namespace TbxProtocol {

// Command codes (request header offset 36; first word of most serial bodies).
constexpr unsigned CMD_READ_ITEM = 0;    // one register or member value
constexpr unsigned CMD_WRITE_ITEM = 1;   // one register or member value
constexpr unsigned CMD_ADDRESS_LIST = 2; // serial body: the request's whole address list
constexpr unsigned CMD_PLAIN_DATA = 3;   // serial body: the payload alone
constexpr unsigned CMD_READ_ARRAY = 8;   // an item holding several values
constexpr unsigned CMD_WRITE_ARRAY = 9;  // an item holding several values
constexpr unsigned CMD_READ_GROUP = 10;  // a register group's byte image
constexpr unsigned CMD_WRITE_GROUP = 11; // a register group's byte image
constexpr unsigned CMD_READ_BINARY = 18; // a binary parameter image from the board
constexpr unsigned CMD_WRITE_BINARY = 19; // a binary parameter image to the board

// Reply status bytes of packet types 0 to 2 (and, partly, of the serial framing).
constexpr unsigned char STATUS_SUCCESS = 0xB0;   // one data package follows a read
constexpr unsigned char STATUS_HEARTBEAT = 0xC0; // the board is still working; another status follows
constexpr unsigned char STATUS_PACKAGES = 0xD0;  // a 32-bit package count follows, then the packages
constexpr unsigned char STATUS_ERROR_FIRST = 0xE0; // board errors 0xE0 to 0xE7, one text each
constexpr unsigned char STATUS_ERROR_LAST = 0xE7;
constexpr unsigned char STATUS_MESSAGE = 0xEE; // a zero-terminated message of at most MESSAGE_LIMIT bytes follows
constexpr quint32 MESSAGE_LIMIT = 64;
// A package count that fails the request.
constexpr quint32 PACKAGE_COUNT_INVALID = 0xFFFFFFFFu;
constexpr quint32 PACKAGE_COUNT_SIZE = 4;
// A data package: its 32-bit length M (counting itself, so above 4), M - 4 data bytes, then
// the data's byte sum where the request asks for it.
constexpr quint32 PACKAGE_LENGTH_SIZE = 4;

// Serial framing: the acknowledge of the serial head and the error statuses 0xB1 to 0xB8.
constexpr unsigned char SERIAL_ACK = 0xA0; // the serial port board takes the body after the head
constexpr unsigned char SERIAL_ERROR_FIRST = 0xB1;
constexpr unsigned char SERIAL_ERROR_LAST = 0xB8;
// A serial write answered with STATUS_PACKAGES must carry this byte next.
constexpr unsigned char SERIAL_WRITE_SECOND = 0xE0;

// Request header: tag (4), code name (16), SDK version (16), command code (4), address
// type (2), zero (2), address (4), length (4), parameter block (64).
constexpr quint32 HEADER_SIZE = 116;
constexpr quint32 NAME_FIELD_SIZE = 16;
constexpr quint32 HEADER_TAG_OFFSET = 0;
constexpr quint32 HEADER_CODE_NAME_OFFSET = 4;
constexpr quint32 HEADER_SDK_VERSION_OFFSET = 20;
constexpr quint32 HEADER_COMMAND_OFFSET = 36;
constexpr quint32 HEADER_ADDRESS_TYPE_OFFSET = 40;
constexpr quint32 HEADER_ADDRESS_OFFSET = 44;
constexpr quint32 HEADER_LENGTH_OFFSET = 48;
constexpr quint32 HEADER_PARAMETERS_OFFSET = 52;
// Packet type 0 around the header: the 64-bit length field before it, the byte sum after the payload.
constexpr quint32 LENGTH_FIELD_SIZE = 8;
constexpr quint32 CHECKSUM_SIZE = 4;
constexpr quint32 PAYLOAD_OFFSET = LENGTH_FIELD_SIZE + HEADER_SIZE;          // 124
constexpr quint32 SINGLE_OVERHEAD = PAYLOAD_OFFSET + CHECKSUM_SIZE;           // 128
constexpr quint32 LENGTH_FIELD_BASE = HEADER_SIZE + CHECKSUM_SIZE;            // 120: what follows the length field
// The packet tag the main program passes to Communicator::Initialize: "ZXTB" on the wire.
constexpr int PROGRAM_TAG = 'Z' | ('X' << 8) | ('T' << 16) | ('B' << 24);

// Serial head: 'Z', the variant byte, four fixed bytes, the 16-bit body length and the
// byte sum of the first eight bytes. The body and its byte sum follow.
constexpr quint32 SERIAL_HEAD_SIZE = 12;
constexpr unsigned char SERIAL_HEAD_START = 'Z';
constexpr unsigned char SERIAL_VARIANT_CATEGORY5 = 'X'; // tables whose device code name is "category5"
constexpr unsigned char SERIAL_VARIANT_OTHER = 'L';     // every other table
constexpr unsigned char SERIAL_HEAD_FIXED[4] = {0x54, 0x56, 0x00, 0x60};
constexpr quint32 SERIAL_FIXED_OFFSET = 2;
constexpr quint32 SERIAL_LENGTH_OFFSET = 6;
constexpr quint32 SERIAL_HEAD_SUM_OFFSET = 8;
constexpr quint32 MAX_SERIAL_BODY = 0xFFFF;
// The device code name that selects SERIAL_VARIANT_CATEGORY5.
constexpr char CODE_NAME_CATEGORY5[] = "category5";

// Tables of this platform talk to the board in the serial framing.
constexpr qint32 PLATFORM_SERIAL = TbxComm::PLATFORM_UD;

// Names the connection back-ends report (GetName); the framing and the busy rules follow them.
constexpr char BACKEND_NETWORK[] = "Network";
constexpr char BACKEND_SERIAL_PORT[] = "Serial Port";

} // namespace TbxProtocol
