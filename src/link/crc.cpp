/*
 * Computes CRC-16/MODBUS a byte at a time through a 256-entry table built at compile time.
 */
#include "link/crc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> CrcTable = MakeCrcTable();

}  // namespace

uint16_t ModbusCRC16(uint16_t length, const uint8_t* bytes) {
  uint16_t crc = 0xFFFF;
  // The low byte XORed with the data byte picks the entry, which is XORed into the remaining high
  // byte.
  for (uint16_t i = 0; i < length; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ CrcTable[(crc ^ bytes[i]) & 0xFF]);
  return crc;
}
