// Fonts, pens, brushes, canvas on QImage, bitmaps, pictures.
#include "vcl/graphics.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "vcl/qtbridge.h"

using vcl::ModelLock;
using vcl::ModelMutex;

void TGraphicsObject::Changed() {
  if (OnChangedInternal) OnChangedInternal();
}

// ---- Colours ---------------------------------------------------------------

namespace {

// Linearises each sRGB channel and weights the three as WCAG relative luminance does, so black
// gives 0 and white gives 1. ColorToRGB runs first, so the channels read are those of the colour's
// RGB value.
double RelativeLuminance(TColor c) {
  const auto linear = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  const TColor rgb = ColorToRGB(c);
  return 0.2126 * linear(GetRValue(rgb)) + 0.7152 * linear(GetGValue(rgb)) + 0.0722 * linear(GetBValue(rgb));
}

// Each channel moved `step`/255 of its way to `to` (0 or 255).
TColor Toward(TColor rgb, int to, int step) {
  // Integer arithmetic, truncated toward zero. For example, v=100, to=255, step=51 gives 100 +
  // 155*51/255 = 131, and to=0 gives 100 - 5100/255 = 80. Step 255 lands exactly on `to`.
  const auto move = [&](uint8_t v) { return uint8_t(v + (to - v) * step / 255); };
  return RGB(move(GetRValue(rgb)), move(GetGValue(rgb)), move(GetBValue(rgb)));
}

}  // namespace

// The ratio is (brighter + 0.05) / (darker + 0.05), so the order of the arguments does not matter.
// Black on white gives 1.05/0.05 = 21, and equal colours give 1.
double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableOn(TColor text, TColor fill, double ratio) {
  // Text that already reaches the ratio comes back as it is, with no search.
  if (ContrastRatio(text, fill) >= ratio) return text;
  const TColor rgb = ColorToRGB(text);
  // Away from the fill's side first: darker on a light fill.
  const bool darker = RelativeLuminance(fill) >= RelativeLuminance(rgb);
  // Each direction is tried from the smallest step upward, so the first hit is the least changed
  // colour. Only when the preferred extreme never reaches the ratio is the other one tried.
  for (const int to : darker ? std::array{0, 255} : std::array{255, 0})
    for (int step = 1; step <= 255; ++step)
      if (const TColor c = Toward(rgb, to, step); ContrastRatio(c, fill) >= ratio) return c;
  // Reached only when neither walk meets the ratio, for example a ratio above 21. The result is
  // then whichever of black or white contrasts more, even though it falls short.
  return ContrastRatio(clBlack, fill) >= ContrastRatio(clWhite, fill) ? clBlack : clWhite;
}

// ---- TFont -----------------------------------------------------------------

namespace vcl {

// PT Sans, drawn for Cyrillic and about as wide as the Windows faces the
// layouts were made for; a condensed DejaVu Sans where it is not installed.
const QString& SansFamily() {
  // The lambda runs once, on the first call, through a function-local static. Later calls return
  // the stored family without asking the font database again.
  static const QString family = [] {
    const QString pt = QStringLiteral("PT Sans");
    // The system's font list has it where fontconfig is used; the plain font
    // folder of the offscreen platform does not.
    if (QFontDatabase::families().contains(pt)) return pt;
    const QString dir = QStringLiteral("/usr/share/fonts/truetype/paratype/");
    // A file that is missing is simply not registered. The check below decides the outcome, not
    // these calls.
    for (const char* file : {"PTS55F.ttf", "PTS56F.ttf", "PTS75F.ttf", "PTS76F.ttf"})
      QFontDatabase::addApplicationFont(dir + QLatin1String(file));
    return QFontDatabase::families().contains(pt) ? pt : QStringLiteral("DejaVu Sans");
  }();
  return family;
}

}  // namespace vcl

TFont::TFont() = default;

String TFont::Name() const { ModelLock l(ModelMutex()); return name_; }
void TFont::SetName(const String& name) {
  { ModelLock l(ModelMutex()); if (name_ == name) return; name_ = name; }
  Changed();
}
int TFont::Size() const { ModelLock l(ModelMutex()); return size_; }
void TFont::SetSize(int points) {
  { ModelLock l(ModelMutex()); if (size_ == points) return; size_ = points; }
  Changed();
}
void TFont::SetHeight(int height) {
  // The sign is dropped, so -11 and 11 both mean 11 pixels. That is 11*72/96 = 8.25, which rounds
  // to 8 points, and -13 becomes 10.
  const int px = height < 0 ? -height : height;
  SetSize(int(std::lround(px * 72.0 / 96.0)));
}
TColor TFont::Color() const { ModelLock l(ModelMutex()); return color_; }
void TFont::SetColor(TColor c) {
  { ModelLock l(ModelMutex()); if (color_ == c) return; color_ = c; }
  Changed();
}
TFontStyles TFont::Style() const { ModelLock l(ModelMutex()); return style_; }
void TFont::SetStyle(TFontStyles s) {
  { ModelLock l(ModelMutex()); if (style_ == s) return; style_ = s; }
  Changed();
}
void TFont::Assign(const TFont* other) {
  // Null or self is a no-op. Otherwise all four fields are copied under one lock, and Changed
  // fires once even if nothing differed.
  if (!other || other == this) return;
  {
    ModelLock l(ModelMutex());
    name_ = other->name_;
    size_ = other->size_;
    color_ = other->color_;
    style_ = other->style_;
  }
  Changed();
}

// Every family maps to a face with Cyrillic glyphs: the Windows faces are
// not there.
static QFont MakeQFont(const String& name, int size, TFontStyles style) {
  // Upper-casing makes the keyword checks below case-insensitive.
  const String upper = platform::UpperCase1251(name);
  QString family = vcl::SansFamily();
  if (upper.find("COURIER") != String::npos || upper.find("MONO") != String::npos ||
      upper.find("FIXEDSYS") != String::npos || upper.find("TERMINAL") != String::npos) {
    family = QStringLiteral("DejaVu Sans Mono");
  } else if (upper.find("TIMES") != String::npos || upper.find("SERIF") != String::npos) {
    // The SANS test keeps names such as the default "MS Sans Serif" on the sans family, even
    // though they contain SERIF.
    if (upper.find("SANS") == String::npos) family = QStringLiteral("DejaVu Serif");
  }
  QFont f(family);
  // The layouts were made for narrow Windows faces.
  if (family == QLatin1String("DejaVu Sans")) f.setStretch(QFont::SemiCondensed);
  // Points become pixels at 96 dpi: 8 pt is 10.67 px, which rounds to 11. The floor of 1 keeps a
  // zero or negative size valid for Qt.
  f.setPixelSize(std::max(1, int(std::lround(size * 96.0 / 72.0))));
  f.setBold(style.Contains(fsBold));
  f.setItalic(style.Contains(fsItalic));
  f.setUnderline(style.Contains(fsUnderline));
  f.setStrikeOut(style.Contains(fsStrikeOut));
  // No antialiasing, matching the aliased render hints that CanvasPainter sets.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

QFont TFont::ToQFont() const {
  String name;
  int size;
  TFontStyles style;
  {
    // The fields are copied under the lock, so the QFont is built without holding it.
    ModelLock l(ModelMutex());
    name = name_;
    size = size_;
    style = style_;
  }
  // Most controls share a few fonts: on the GUI thread each is made once and
  // shared (a shared font fills its caches as it is used: one thread only).
  if (!vcl::IsGuiThread()) return MakeQFont(name, size, style);
  static std::map<std::tuple<String, int, unsigned>, QFont> cache;
  unsigned bits = 0;
  // Packs the four styles into bits, in order. Bold plus underline gives 1, then 2, then 5, then
  // 10.
  for (const TFontStyle st : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) bits = bits << 1 | unsigned(style.Contains(st));
  auto key = std::make_tuple(std::move(name), size, bits);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  QFont f = MakeQFont(std::get<0>(key), size, style);
  // When the cache reaches 256 entries it is emptied all at once before the new font is added, so
  // it never holds more than 256.
  if (cache.size() >= 256) cache.clear();
  return cache.emplace(std::move(key), f).first->second;
}

// ---- TPen / TBrush ---------------------------------------------------------

TColor TPen::Color() const { ModelLock l(ModelMutex()); return color_; }
// Unlike TFont, the pen and brush setters notify even when the value is unchanged.
void TPen::SetColor(TColor c) { { ModelLock l(ModelMutex()); color_ = c; } Changed(); }
int TPen::Width() const { ModelLock l(ModelMutex()); return width_; }
// Widths below 1 are stored as 1.
void TPen::SetWidth(int w) { { ModelLock l(ModelMutex()); width_ = std::max(1, w); } Changed(); }
TPenStyle TPen::Style() const { ModelLock l(ModelMutex()); return style_; }
void TPen::SetStyle(TPenStyle s) { { ModelLock l(ModelMutex()); style_ = s; } Changed(); }

TColor TBrush::Color() const { ModelLock l(ModelMutex()); return color_; }
void TBrush::SetColor(TColor c) {
  {
    ModelLock l(ModelMutex());
    color_ = c;
    // Giving a clear brush a colour makes it solid, so the colour shows.
    if (style_ == bsClear) style_ = bsSolid;
  }
  Changed();
}
TBrushStyle TBrush::Style() const { ModelLock l(ModelMutex()); return style_; }
void TBrush::SetStyle(TBrushStyle s) { { ModelLock l(ModelMutex()); style_ = s; } Changed(); }

// ---- TCanvas ---------------------------------------------------------------

// A QPainter on the canvas's image with its pen, brush and font, aliased as
// GDI draws.
class CanvasPainter {
 public:
  // Ready runs the owner's prepare hook first. A null target or null image leaves the painter
  // inactive, and every drawing method checks Ok before painting.
  explicit CanvasPainter(TCanvas* c) : c_(c) {
    QImage* target = c->Ready();
    if (!target || target->isNull()) return;
    p_.begin(target);
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, false);
    p_.setPen(MakePen());
    p_.setBrush(MakeBrush());
    p_.setFont(c->font_.ToQFont());
  }
  ~CanvasPainter() {
    // Drawn fires only if painting actually began. end() comes first, so the owner is told once
    // the image is complete.
    if (p_.isActive()) {
      p_.end();
      c_->Drawn();
    }
  }
  bool Ok() const { return p_.isActive(); }
  QPainter& P() { return p_; }

  QPen MakePen() const {
    const TPenStyle st = c_->pen_.Style();
    if (st == psClear) return QPen(Qt::NoPen);
    QPen pen(vcl::ToQColor(c_->pen_.Color()));
    const int w = c_->pen_.Width();
    // psInsideFrame and psSolid both fall to the default case and draw as solid lines.
    pen.setWidth(w <= 1 ? 0 : w);  // 0: cosmetic one-pixel pen
    switch (st) {
      case psDash: pen.setStyle(Qt::DashLine); break;
      case psDot: pen.setStyle(Qt::DotLine); break;
      case psDashDot: pen.setStyle(Qt::DashDotLine); break;
      case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
      default: pen.setStyle(Qt::SolidLine); break;
    }
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
  }
  QBrush MakeBrush() const {
    const QColor col = vcl::ToQColor(c_->brush_.Color());
    switch (c_->brush_.Style()) {
      // A clear brush ignores its colour.
      case bsClear: return QBrush(Qt::NoBrush);
      case bsHorizontal: return QBrush(col, Qt::HorPattern);
      case bsVertical: return QBrush(col, Qt::VerPattern);
      case bsFDiagonal: return QBrush(col, Qt::FDiagPattern);
      case bsBDiagonal: return QBrush(col, Qt::BDiagPattern);
      case bsCross: return QBrush(col, Qt::CrossPattern);
      case bsDiagCross: return QBrush(col, Qt::DiagCrossPattern);
      default: return QBrush(col);
    }
  }

 private:
  TCanvas* c_;
  QPainter p_;
};

TCanvas::TCanvas(QImage* target) : target_(target) {}
TCanvas::~TCanvas() = default;

void TCanvas::SetTarget(QImage* target) { target_ = target; }

QImage* TCanvas::Ready() const {
  // The hook runs on every use. For a bitmap it makes any pending pixels before they are read or
  // drawn on.
  if (OnPrepareInternal) OnPrepareInternal();
  return target_;
}

void TCanvas::Drawn() {
  if (OnDrawnInternal) OnDrawnInternal();
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  {
    // The painter is scoped, so its end and Drawn come before the pen position moves. The position
    // moves even when nothing could be drawn.
    CanvasPainter cp(this);
    if (cp.Ok()) cp.P().drawLine(penPos_.x, penPos_.y, x, y);
  }
  penPos_ = {x, y};
}

// Shapes in GDI cover [x1, x2) x [y1, y2); a one-pixel Qt outline of
// QRect(x1, y1, w - 1, h - 1) covers the same pixels.
static QRectF ShapeRect(int x1, int y1, int x2, int y2, int penWidth) {
  // Corners are normalised, so (10,5,0,0) means the same box as (0,0,10,5).
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // With a one-pixel pen, (0,0,10,5) gives QRectF(0,0,9,4), whose outline covers x 0..9 and y
  // 0..4. A box narrower than 2 pixels is clamped to width 0.
  if (penWidth <= 1) return QRectF(x1, y1, std::max(0, x2 - x1 - 1), std::max(0, y2 - y1 - 1));
  // A wider pen is centred on the edge, so the rect is inset by half its width. A pen of width 3
  // on (0,0,10,5) gives QRectF(1.5,1.5,7,2), whose stroke reaches from 0 to 10.
  const double h = penWidth / 2.0;
  return QRectF(x1 + h, y1 + h, std::max(0.0, x2 - x1 - penWidth * 1.0),
                std::max(0.0, y2 - y1 - penWidth * 1.0));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  CanvasPainter cp(this);
  if (!cp.Ok()) return;
  // A clear pen passes width 0, which selects the one-pixel rectangle.
  cp.P().drawRect(ShapeRect(x1, y1, x2, y2, pen_.Style() == psClear ? 0 : pen_.Width()));
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  CanvasPainter cp(this);
  if (!cp.Ok()) return;
  cp.P().drawEllipse(ShapeRect(x1, y1, x2, y2, pen_.Style() == psClear ? 0 : pen_.Width()));
}

static QPolygon ToPolygon(const std::vector<TPoint>& points) {
  QPolygon poly;
  for (const TPoint& p : points) poly << QPoint(p.x, p.y);
  return poly;
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  CanvasPainter cp(this);
  if (cp.Ok()) cp.P().drawPolygon(ToPolygon(points));
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  CanvasPainter cp(this);
  if (cp.Ok()) cp.P().drawPolyline(ToPolygon(points));
  // The pen position goes to the last point. An empty list leaves it where it was.
  if (!points.empty()) penPos_ = points.back();
}

void TCanvas::FillRect(const TRect& r) {
  CanvasPainter cp(this);
  if (!cp.Ok()) return;
  // MakeBrush is used here, so hatch styles apply and a clear brush paints nothing.
  cp.P().fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), cp.MakeBrush());
}

void TCanvas::TextOut(int x, int y, const String& text) {
  {
    CanvasPainter cp(this);
    if (!cp.Ok()) return;
    const QString q = vcl::ToQ(text);
    QFontMetrics fm(cp.P().font());
    const QRect box(x, y, fm.horizontalAdvance(q), fm.height());
    // The background uses the plain brush colour, not its hatch.
    if (brush_.Style() != bsClear) cp.P().fillRect(box, vcl::ToQColor(brush_.Color()));
    // The font colour replaces the pen on this painter only. The canvas pen is untouched.
    cp.P().setPen(vcl::ToQColor(font_.Color()));
    // drawText takes a baseline, so adding the ascent makes y the top of the text.
    cp.P().drawText(QPoint(x, y + fm.ascent()), q);
    // The pen position moves to the end of the text, on the same top line.
    penPos_ = {x + box.width(), y};
  }
}

void TCanvas::TextRect(const TRect& r, int x, int y, const String& text) {
  CanvasPainter cp(this);
  if (!cp.Ok()) return;
  const QRect clip(r.Left, r.Top, r.Width(), r.Height());
  if (brush_.Style() != bsClear) cp.P().fillRect(clip, vcl::ToQColor(brush_.Color()));
  // The clip is set after the background fill and limits only the text.
  cp.P().setClipRect(clip);
  cp.P().setPen(vcl::ToQColor(font_.Color()));
  QFontMetrics fm(cp.P().font());
  cp.P().drawText(QPoint(x, y + fm.ascent()), vcl::ToQ(text));
}

int TCanvas::TextWidth(const String& text) const {
  QFontMetrics fm(font_.ToQFont());
  return fm.horizontalAdvance(vcl::ToQ(text));
}

int TCanvas::TextHeight(const String& text) const {
  (void)text;
  QFontMetrics fm(font_.ToQFont());
  return fm.height();
}

QImage vcl::WithoutColor(const QImage& img, unsigned key) {
  // Converting to ARGB32 gives each pixel an alpha channel that can be cleared.
  QImage out = img.convertToFormat(QImage::Format_ARGB32);
  key &= 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Only RGB is compared, so alpha is ignored. A match becomes fully transparent black.
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  return out;
}

static void DrawBitmap(QPainter& p, const QRect& dest, const TBitmap* bmp) {
  const QImage& src = bmp->Image();
  if (!bmp->Transparent()) {
    // A bitmap is opaque: copy its pixels instead of blending them.
    const QPainter::CompositionMode mode = p.compositionMode();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(dest, src);
    p.setCompositionMode(mode);
    return;
  }
  // The keyed copy is blended, so key-coloured pixels leave the destination as it was.
  p.drawImage(dest, vcl::WithoutColor(src, vcl::ToQRgb(bmp->TransparentColor())));
}

bool vcl::CoversWhole(const QImage& src, int width, int height, int format) {
  // Requires ARGB32 on both sides and an exact size match. Any other format falls back to
  // painting.
  return src.format() == QImage::Format_ARGB32 && src.format() == format && src.width() == width &&
         src.height() == height;
}

void TCanvas::Draw(int x, int y, const TBitmap* bmp) {
  // A null or empty bitmap draws nothing and sends no notification.
  if (!bmp || bmp->Empty()) return;
  // An opaque picture that covers the whole image at its own size replaces
  // its pixels: the two share them until either is drawn on.
  if (x == 0 && y == 0 && !bmp->Transparent() && OnReplaceInternal &&
      OnReplaceInternal(bmp->Image())) {
    // The owner took the picture whole, so only the notification remains.
    Drawn();
    return;
  }
  // The second shortcut: a source that exactly covers the target is assigned over it, unless the
  // source is the target itself.
  if (QImage* target = Ready(); target && x == 0 && y == 0 && !bmp->Transparent()) {
    const QImage& src = bmp->Image();
    if (&src != target && vcl::CoversWhole(src, target->width(), target->height(), target->format())) {
      *target = src;
      Drawn();
      return;
    }
  }
  CanvasPainter cp(this);
  if (!cp.Ok()) return;
  const QRect r(x, y, bmp->Width(), bmp->Height());
  // The flag is set when the bitmap's rectangle reaches past the device. Nothing in this file
  // clears it.
  if (const QPaintDevice* d = cp.P().device(); d && !QRect(0, 0, d->width(), d->height()).contains(r))
    pictureCut_ = true;
  DrawBitmap(cp.P(), r, bmp);
}

void TCanvas::FloodFill(int x, int y, TColor c, TFillStyle style) {
  QImage* target = Ready();
  // Ready runs before the bounds check, so pending pixels exist. A start point outside the image
  // does nothing.
  if (!target || !target->valid(x, y)) return;
  QImage& img = *target;
  if (img.format() != QImage::Format_ARGB32 && img.format() != QImage::Format_RGB32) {
    // Every pixel must be a 32-bit QRgb word for `at` to index.
    img = img.convertToFormat(QImage::Format_ARGB32);
  }
  // The key keeps only RGB, for comparing. The fill value is written whole, alpha included.
  const QRgb key = vcl::ToQRgb(c) & 0xFFFFFF;
  const QRgb fill = vcl::ToQRgb(brush_.Color());
  const int w = img.width(), h = img.height();
  // One detach for the whole fill, not one per pixel.
  uchar* const bits = img.bits();
  const qsizetype line = img.bytesPerLine();
  auto at = [&](int px, int py) -> QRgb& {
    return reinterpret_cast<QRgb*>(bits + py * line)[px];
  };
  auto inside = [&](int px, int py) {
    const QRgb v = at(px, py) & 0xFFFFFF;
    // fsSurface spreads through pixels equal to the key, and fsBorder through pixels that differ
    // from it.
    return style == fsSurface ? v == key : v != key;
  };
  // A hatched brush paints its lines (8 pixels apart) and leaves the pixels
  // between them as they were.
  const TBrushStyle hatch = brush_.Style();
  auto painted = [hatch](int px, int py) {
    switch (hatch) {
      case bsHorizontal: return py % 8 == 0;
      case bsVertical: return px % 8 == 0;
      // C++ remainders keep their sign, but a negative difference still gives 0 exactly on
      // multiples of 8. For example (10,2) and (2,10) are both painted.
      case bsFDiagonal: return (px - py) % 8 == 0;
      case bsBDiagonal: return (px + py) % 8 == 0;
      case bsCross: return px % 8 == 0 || py % 8 == 0;
      case bsDiagCross: return (px - py) % 8 == 0 || (px + py) % 8 == 0;
      default: return true;
    }
  };
  // A start pixel outside the region changes nothing and skips Drawn.
  if (!inside(x, y)) return;
  // One byte per pixel. A fill whose colour still matches the region, or a hatch gap left
  // unpainted, would otherwise be visited again and again.
  std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
  // Each pixel is visited once, so the order of the visits does not matter.
  std::vector<std::pair<int, int>> todo{{x, y}};
  seen[size_t(y) * size_t(w) + size_t(x)] = 1;
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    if (painted(px, py)) at(px, py) = fill;
    const int nx[4] = {px + 1, px - 1, px, px};
    const int ny[4] = {py, py, py + 1, py - 1};
    for (int k = 0; k < 4; ++k) {
      // Four-connected neighbours only, so diagonal gaps stop the fill.
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
      uint8_t& s = seen[size_t(ny[k]) * size_t(w) + size_t(nx[k])];
      if (s || !inside(nx[k], ny[k])) continue;
      s = 1;
      todo.emplace_back(nx[k], ny[k]);
    }
  }
  // One notification for the whole fill, and only when something was filled.
  Drawn();
}

TColor TCanvas::Pixels(int x, int y) const {
  const QImage* target = Ready();
  // A missing target or a point outside the image gives clNone.
  if (!target || !target->valid(x, y)) return clNone;
  return vcl::FromQRgb(target->pixel(x, y));
}

// ---- TBitmap ---------------------------------------------------------------

TBitmap::TBitmap() : image_(std::make_unique<QImage>()), canvas_(std::make_unique<TCanvas>(image_.get())) {
  // Any drawing on the canvas reports a bitmap change. Preparing the canvas makes pending pixels
  // before painting.
  canvas_->OnDrawnInternal = [this] { Changed(); };
  canvas_->OnPrepareInternal = [this] { MakePixels(); };
}
TBitmap::~TBitmap() = default;

void TBitmap::Changed() {
  // A kept maker runs when its result is first asked for: the change was
  // told when it was loaded.
  if (making_) return;
  if (OnChangedInternal) OnChangedInternal();
}

void TBitmap::UpdatePending() const {
  // One atomic summary of the three flags. Readers can then skip the lock when nothing is pending.
  pending_.store(maker_ || sizeOnly_ || making_, std::memory_order_release);
}

void TBitmap::RunMaker() const {
  if (!pending_.load(std::memory_order_acquire)) return;
  ModelLock l(ModelMutex());
  // Checked again under the lock: another thread may have run the maker already.
  if (!maker_) return;
  // The maker is moved out and cleared before it runs. A call made from inside the maker finds no
  // maker, so it does not recurse.
  const std::function<void(TBitmap&)> make = std::move(maker_);
  maker_ = nullptr;
  // Other threads wait on the lock until the picture is whole.
  making_ = true;
  UpdatePending();
  // The guard clears making_ and recomputes pending_ even if the maker throws.
  struct Done {
    const TBitmap* b;
    ~Done() {
      b->making_ = false;
      b->UpdatePending();
    }
  } done{this};
  make(*const_cast<TBitmap*>(this));
}

void TBitmap::MakePixels() const {
  if (!pending_.load(std::memory_order_acquire)) return;
  ModelLock l(ModelMutex());
  // The maker goes first, because it may itself set a size that still needs pixels.
  RunMaker();
  if (!sizeOnly_) return;
  QImage pixels(pendingW_, pendingH_, QImage::Format_ARGB32);
  // The kept size becomes opaque white pixels.
  pixels.fill(0xFFFFFFFF);
  *image_ = std::move(pixels);
  sizeOnly_ = false;
  UpdatePending();
}

TPoint TBitmap::Size() const {
  if (pending_.load(std::memory_order_acquire)) {
    ModelLock l(ModelMutex());
    RunMaker();
    // A kept size is reported without making its pixels.
    if (sizeOnly_) return {pendingW_, pendingH_};
    return {image_->width(), image_->height()};
  }
  return {image_->width(), image_->height()};
}

int TBitmap::Width() const { return Size().x; }
int TBitmap::Height() const { return Size().y; }
// SetWidth and SetHeight keep the other dimension as it is.
void TBitmap::SetWidth(int w) { SetSize(w, Height()); }
void TBitmap::SetHeight(int h) { SetSize(Width(), h); }
bool TBitmap::Empty() const {
  const TPoint s = Size();
  return s.x == 0 || s.y == 0;
}

TCanvas* TBitmap::Canvas() {
  // The maker leaves the pen, brush and font as a caller would find them.
  RunMaker();
  return canvas_.get();
}

QImage& TBitmap::Image() {
  MakePixels();
  return *image_;
}

const QImage& TBitmap::Image() const {
  MakePixels();
  return *image_;
}

void TBitmap::SetSize(int w, int h) {
  // Negative sizes are clamped to 0.
  w = std::max(0, w);
  h = std::max(0, h);
  {
    ModelLock l(ModelMutex());
    RunMaker();
    const TPoint now = Size();
    // The same size returns early, with no notification.
    if (w == now.x && h == now.y) return;
    if (w == 0 || h == 0) {
      *image_ = QImage();
      sizeOnly_ = false;
    } else if (image_->isNull()) {
      // All white whatever the old size: only the size is kept.
      sizeOnly_ = true;
      // On a bitmap without pixels, SetSize(100,50) only records 100x50. The white image is made
      // at its first use.
      pendingW_ = w;
      pendingH_ = h;
    } else {
      QImage next(w, h, QImage::Format_ARGB32);
      next.fill(0xFFFFFFFF);
      QPainter p(&next);
      // The old pixels are copied exactly, alpha included, into the top-left corner. Any new area
      // stays white.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, *image_);
      p.end();
      *image_ = std::move(next);
    }
    UpdatePending();
  }
  Changed();
}

void TBitmap::LoadFromFile(const String& fileName) {
  QImage img;
  // A failed load throws before any state changes.
  if (!img.load(vcl::ToQPath(fileName))) {
    throw Exception("Cannot load image " + fileName);
  }
  {
    ModelLock l(ModelMutex());
    // A kept maker runs first so it cannot run later and overwrite the loaded image.
    RunMaker();
    img.convertTo(QImage::Format_ARGB32);  // in place where it can: no second copy
    *image_ = std::move(img);
    sizeOnly_ = false;
    UpdatePending();
  }
  Changed();
}

static std::map<String, std::function<void(TBitmap&)>>& Resources() {
  static std::map<String, std::function<void(TBitmap&)>> r;
  return r;
}

void vcl::RegisterBitmapResource(const String& name, std::function<void(TBitmap&)> make) {
  ModelLock l(ModelMutex());
  // Names are stored upper-cased, so lookups are case-insensitive. Registering a name again
  // replaces its maker.
  Resources()[platform::UpperCase1251(name)] = std::move(make);
}

void TBitmap::LoadFromResourceName(const String& name) {
  std::function<void(TBitmap&)> make;
  {
    ModelLock l(ModelMutex());
    auto it = Resources().find(platform::UpperCase1251(name));
    // An unknown name throws with the bitmap unchanged.
    if (it == Resources().end()) throw Exception("Resource " + name + " not found");
    make = it->second;
    RunMaker();  // an earlier one first: this one starts from what it left
    // The new maker is only kept. Changed is sent now, and making_ is false here, so the
    // notification goes through.
    maker_ = std::move(make);
    UpdatePending();
  }
  Changed();
}

void TBitmap::Assign(const TBitmap* other) {
  if (!other || other == this) return;
  {
    ModelLock l(ModelMutex());
    RunMaker();
    // Both makers run, so the copy sees the final state on each side.
    other->RunMaker();
    if (other->sizeOnly_) {
      *image_ = QImage();
      // A source that holds only a size stays size-only in the copy, and no pixels are made.
      sizeOnly_ = true;
      pendingW_ = other->pendingW_;
      pendingH_ = other->pendingH_;
    } else {
      *image_ = *other->image_;
      sizeOnly_ = false;
    }
    // The transparency settings are copied along with the pixels.
    transparent_ = other->transparent_;
    transparentColor_ = other->transparentColor_;
    UpdatePending();
  }
  Changed();
}

bool TBitmap::Transparent() const {
  // A kept maker may set transparency, so it runs before the flag is read.
  RunMaker();
  return transparent_;
}

void TBitmap::SetTransparent(bool t) {
  RunMaker();
  transparent_ = t;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  RunMaker();
  // clDefault means no colour was set. The bottom-left pixel is used instead, so a 16x16 bitmap
  // reads (0,15), and an empty bitmap gives clNone.
  if (transparentColor_ != clDefault) return transparentColor_;
  if (Empty()) return clNone;
  const QImage& img = Image();
  return vcl::FromQRgb(img.pixel(0, img.height() - 1));
}

void TBitmap::SetTransparentColor(TColor c) {
  RunMaker();
  transparentColor_ = c;
  Changed();
}

// ---- TPicture --------------------------------------------------------------

TPicture::TPicture() : bitmap_(std::make_unique<TBitmap>()) {
  // Bitmap changes are passed on to the picture's owner.
  bitmap_->OnChangedInternal = [this] {
    if (OnChangedInternal) OnChangedInternal();
  };
}
TPicture::~TPicture() = default;
int TPicture::Width() const { return bitmap_->Width(); }
int TPicture::Height() const { return bitmap_->Height(); }
void TPicture::LoadFromFile(const String& fileName) { bitmap_->LoadFromFile(fileName); }
void TPicture::Assign(const TBitmap* bmp) {
  if (bmp) {
    bitmap_->Assign(bmp);
  } else {
    // A null bitmap empties the picture. SetSize notifies only if the size actually changes.
    bitmap_->SetSize(0, 0);
  }
}
