#pragma once
// Byte helpers of the RTU frames (internal to link/).
#include <cstdint>

#include "link/crc.h"

namespace link_frame {

// The common 8-byte request: address, function, two words high byte first,
// CRC low byte first.
inline void BuildRequest8(uint8_t* req, uint8_t slave, uint8_t function, uint16_t word1, uint16_t word2) {
  req[0] = slave;
  req[1] = function;
  req[2] = static_cast<uint8_t>(word1 >> 8);
  req[3] = static_cast<uint8_t>(word1);
  req[4] = static_cast<uint8_t>(word2 >> 8);
  req[5] = static_cast<uint8_t>(word2);
  const uint16_t crc = ModbusCRC16(6, req);
  req[6] = static_cast<uint8_t>(crc);
  req[7] = static_cast<uint8_t>(crc >> 8);
}

// CRC of bytes [0, at) against bytes at (low) and at + 1 (high).
inline bool CrcMatches(const uint8_t* reply, uint16_t at) {
  const uint16_t crc = ModbusCRC16(at, reply);
  return reply[at] == static_cast<uint8_t>(crc) && reply[at + 1] == static_cast<uint8_t>(crc >> 8);
}

inline uint16_t WordAt(const uint8_t* b, unsigned at) {
  return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

}  // namespace link_frame
