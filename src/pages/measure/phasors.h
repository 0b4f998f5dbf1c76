#pragma once
// Phasor arithmetic of the measurement page's diagrams, the phasor colour
// table and the FR5 operate characteristics. Pure functions: the page's
// drawing code and the tests share them.
#include <cstdint>
#include <functional>

#include "platform/text.h"
#include "vcl/types.h"

// One entry of the phasor colour table, in the order the colour boxes list
// them (index = item index).
struct VectorColorEntry {
  const char* name;
  uint8_t r, g, b;
};
constexpr VectorColorEntry kVectorColors[8] = {
    {"Фуксия", 255, 0, 255},     {"Зелёный", 0, 128, 0},  {"Коричневый", 128, 0, 0},
    {"Синий", 0, 0, 255},        {"Оливковый", 128, 128, 0}, {"Красный", 255, 0, 0},
    {"Серый", 128, 128, 128},    {"Чёрный", 0, 0, 0},
};

// Colour of a table index; any index outside the table is black.
TColor VectorColor(int index);

// Length of the phasor (vertical a, horizontal b), truncated; the sum of
// squares in 64 bits (a line voltage formed from two phasors overflows 32).
int VectorMagnitude(int64_t a, int64_t b);

// Direction of the phasor in radians as the terminal's software forms it:
// atan(a / b), 1.57 for b = 0, plus 3.14 when the truncated projection on
// that direction is negative.
double VectorPhase(int64_t a, int64_t b);

// Angle in whole degrees relative to the reference (radians), with the
// constants 3.14 and 1/3.14 of the terminal's software; not wrapped.
int VectorAngle(int64_t a, int64_t b, double reference);

// Value label of a phasor: "12,34 A -90 гр."; "-" when magnitude × factor ×
// multiplier is not above 0.15.
String VectorText(int64_t a, int64_t b, const String& unit, double factor, int multiplier,
                  double reference);

// Settings and currents the FR5 characteristic pictures are drawn from.
struct Fr5CharacteristicInputs {
  double restraint;  // It, A
  double kt;         // restraint coefficient
  double idt0;       // basic operate current of the differential function, A
  double ilim;       // its limit setting
  double ido;        // operate current of the differential cut-off, A
};

// Reads them from the register image: reg(n) is register n, unsigned. The
// active setting group is register 84 (1: group 1, else group 2).
Fr5CharacteristicInputs ReadFr5Characteristic(const std::function<uint16_t(unsigned)>& reg);
// 0 for group 1, 512 for group 2.
unsigned Fr5GroupOffset(uint16_t activeGroup);

// What one characteristic picture shows.
struct CharacteristicPicture {
  const char* picture;  // resource name of the background
  double value;         // printed in the equation box
  bool limitShown;      // Ilim printed under the rising part
  double limit;
};
CharacteristicPicture DifferentialCharacteristic(const Fr5CharacteristicInputs& in);
CharacteristicPicture CutoffCharacteristic(const Fr5CharacteristicInputs& in);
