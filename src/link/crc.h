#pragma once
// CRC-16/MODBUS: reflected polynomial 0xA001, initial 0xFFFF, no final XOR.
// Frames carry it in their last two bytes, low byte first.
#include <cstdint>

uint16_t ModbusCRC16(uint16_t length, const uint8_t* bytes);
