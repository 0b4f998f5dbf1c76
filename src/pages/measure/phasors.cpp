/*
 * Pure arithmetic for the phasor diagrams and the FR5 characteristic pictures, with no shared
 * state. A phasor comes in as a vertical and a horizontal component. VectorText formats one using
 * VectorMagnitude and VectorAngle, and VectorAngle builds on VectorPhase. ReadFr5Characteristic
 * turns registers, read through the caller's callback, into the inputs of
 * DifferentialCharacteristic and CutoffCharacteristic.
 */
#include "pages/measure/phasors.h"

#include <algorithm>
#include <cmath>

TColor VectorColor(int index) {
  if (index < 0 || index >= 8) return RGB(0, 0, 0);
  const VectorColorEntry& e = kVectorColors[index];
  return RGB(e.r, e.g, e.b);
}

int VectorMagnitude(int64_t a, int64_t b) {
  // The sum of squares is formed in int64_t before the conversion to double; a = 3, b = 4 gives 5.
  return static_cast<int>(std::trunc(std::sqrt(static_cast<double>(a * a + b * b))));
}

double VectorPhase(int64_t a, int64_t b) {
  const double x = static_cast<double>(a), y = static_cast<double>(b);
  // b = 0 takes the fixed 1.57 rather than dividing by zero. atan only covers half a turn, so the
  // projection test adds 3.14 for the other half: a = 0, b = -5 gives phi = 0, projection -5, phi
  // = 3.14.
  double phi = b != 0 ? std::atan(x / y) : 1.57;
  const double projection = std::trunc(x * std::sin(phi) + y * std::cos(phi));
  if (projection < 0) phi += 3.14;
  return phi;
}

int VectorAngle(int64_t a, int64_t b, double reference) {
  // Radians become degrees through × 180 × (1/3.14), truncated toward zero. A phase of 1.57
  // against reference 0 gives about 90.
  return static_cast<int>(std::trunc((VectorPhase(a, b) - reference) * 180 * 0.3184713375796178));
}

String VectorText(int64_t a, int64_t b, const String& unit, double factor, int multiplier,
                  double reference) {
  const double v = VectorMagnitude(a, b) * factor * multiplier;
  // Written as a negation so that a NaN product also yields "-". The printed angle is the negated
  // VectorAngle.
  if (!(v > 0.15)) return "-";
  return platform::FloatToStr(v) + " " + unit + " " +
         platform::IntToStr(-VectorAngle(a, b, reference)) + " гр.";
}

unsigned Fr5GroupOffset(uint16_t activeGroup) { return activeGroup == 1 ? 0 : 512; }

Fr5CharacteristicInputs ReadFr5Characteristic(const std::function<uint16_t(unsigned)>& reg) {
  const unsigned g = Fr5GroupOffset(reg(84));
  const double m1 = std::max({reg(48), reg(49), reg(50)});
  const double m2 = std::max({reg(51), reg(52), reg(53)});
  const double krt = reg(406 + g) * 0.1;
  Fr5CharacteristicInputs in{};
  // The restraint blends the largest of registers 48 to 50 and of 51 to 53, weighted by krt. With
  // krt 0.5, m1 200 and m2 400, it is 0.5 × 4 + 0.5 × 2 = 3.0.
  in.restraint = m2 * 0.01 * krt + (1 - krt) * m1 * 0.01;
  in.kt = reg(405 + g) * 0.01;
  in.idt0 = reg(402 + g) * 0.01;
  in.ilim = reg(403 + g) * 0.1;
  in.ido = reg(386 + g) * 0.01;
  return in;
}

namespace {
// Restraint current above which the characteristic rises.
constexpr double kKneeRestraint = 4.0;
}  // namespace

CharacteristicPicture DifferentialCharacteristic(const Fr5CharacteristicInputs& in) {
  // Below the knee the flat part is shown. For restraint 6, idt0 0.3 and kt 0.5, p = 0.3 + 2 × 0.5
  // = 1.3, capped at ilim.
  if (in.restraint < kKneeRestraint) return {"GRAFDTICR", in.idt0, false, in.ilim};
  double p = in.idt0 + (in.restraint - kKneeRestraint) * in.kt;
  if (in.ilim < p) p = in.ilim;
  return {"GRAFDTICR5", p, true, in.ilim};
}

CharacteristicPicture CutoffCharacteristic(const Fr5CharacteristicInputs& in) {
  double p = in.idt0;
  if (in.restraint > kKneeRestraint) {
    p = in.idt0 + (in.restraint - kKneeRestraint) * in.kt;
    if (in.ilim < p) p = in.ilim;
  }
  // The cut-off picture replaces the rising one only when ido exceeds both idt0 and the
  // differential point. The printed value is then capped at the larger of ido and ilim.
  const double q = std::max(in.idt0, p);
  CharacteristicPicture result{"GRAFDOSRBBOL", 0, true, in.ilim};
  if (in.ido > q) {
    p = in.ido;
    result = {"GRAFDOSR", 0, false, in.ilim};
  }
  const double y = std::max(in.ido, in.ilim);
  if (p > y) p = y;
  result.value = p;
  return result;
}
