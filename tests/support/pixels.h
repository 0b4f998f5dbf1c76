#pragma once
// Comparing pictures of a widget as a person sees them.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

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

// The contrast of two colours as WCAG 2 defines it, from 1 to 21.
inline double Contrast(QRgb a, QRgb b) {
  const auto luminance = [](QRgb c) {
    const auto linear = [](int v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of the area has: the fill behind a text.
inline QRgb MostCommon(const QImage& image, const QRect& area) {
  std::map<QRgb, int> count;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++count[image.pixel(x, y) | 0xFF000000u];
  return std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The pixel of the area that stands out most from `fill`: the text's colour
// where a glyph covers whole pixels.
inline QRgb MostDistinct(const QImage& image, const QRect& area, QRgb fill) {
  QRgb best = fill;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Contrast(image.pixel(x, y), fill) > Contrast(best, fill)) best = image.pixel(x, y);
  return best;
}

}  // namespace pixels
