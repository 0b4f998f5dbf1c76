#pragma once
// Comparing pictures of a widget as a person sees them.
#include <QImage>
#include <cstdlib>

namespace pixels {

// Pixels a person tells apart: a faint tint is not seen.
inline int SeenDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int seen = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      seen += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 96;
    }
  return seen;
}

}  // namespace pixels
