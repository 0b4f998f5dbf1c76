#pragma once
// Fonts, pens, brushes, the canvas and bitmaps. Every canvas draws on an
// image (a bitmap, or the back buffer of a paint box or owner-drawn list), so
// Pixels reads back what was drawn and FloodFill works everywhere.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/classes.h"

class QImage;
class QFont;

// The contrast of two colours as WCAG measures it, from 1 to 21.
double ContrastRatio(TColor a, TColor b);
// `text` as dark or as light as it must be, in its own hue, to read on `fill`
// at `ratio`; unchanged where it already does, else black or white.
TColor ReadableOn(TColor text, TColor fill, double ratio = 4.5);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
                   bsCross, bsDiagCross };
enum TFillStyle { fsSurface, fsBorder };

// Graphic objects notify their owner on every change (the owner repaints).
class TGraphicsObject : public TObject {
 public:
  std::function<void()> OnChangedInternal;

 protected:
  void Changed();
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  String Name() const;
  void SetName(const String& name);
  // Points at 96 dpi; Height is the negative pixel height, as in the original.
  int Size() const;
  void SetSize(int points);
  void SetHeight(int height);
  TColor Color() const;
  void SetColor(TColor c);
  TFontStyles Style() const;
  void SetStyle(TFontStyles s);
  void Assign(const TFont* other);

  // Qt font used to draw it (any family maps to one with Cyrillic glyphs).
  QFont ToQFont() const;

 private:
  String name_ = "MS Sans Serif";
  int size_ = 8;
  TColor color_ = clWindowText;
  TFontStyles style_;
};

class TPen : public TGraphicsObject {
 public:
  TColor Color() const;
  void SetColor(TColor c);
  int Width() const;
  void SetWidth(int w);
  TPenStyle Style() const;
  void SetStyle(TPenStyle s);

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const;
  void SetColor(TColor c);  // also makes a bsClear brush solid, as the original
  TBrushStyle Style() const;
  void SetStyle(TBrushStyle s);

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TBitmap;

class TCanvas : public TObject {
 public:
  // target: the image drawn on; may be replaced later (SetTarget).
  explicit TCanvas(QImage* target = nullptr);
  ~TCanvas() override;

  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  TFont* Font() { return &font_; }

  void MoveTo(int x, int y);
  TPoint PenPos() const { return penPos_; }
  void LineTo(int x, int y);
  // Shapes take the bounding box (x2, y2 exclusive); outline with the pen,
  // inside with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  // Fills with the brush, no outline.
  void FillRect(const TRect& r);
  // Text at (x, y) top-left, background filled with the brush unless bsClear.
  void TextOut(int x, int y, const String& text);
  // Text at (x, y), clipped to r; the brush fills r first unless bsClear.
  void TextRect(const TRect& r, int x, int y, const String& text);
  int TextWidth(const String& text) const;
  int TextHeight(const String& text) const;
  void Draw(int x, int y, const TBitmap* bmp);
  // fsSurface: fills the area of colour c around (x, y); fsBorder: fills up
  // to a border of colour c. Uses the brush colour.
  void FloodFill(int x, int y, TColor c, TFillStyle style);
  TColor Pixels(int x, int y) const;  // clNone outside the image

  // vcl internal.
  void SetTarget(QImage* target);
  std::function<void()> OnDrawnInternal;  // after each drawing operation
  // Before each use of the target: the owner makes its pixels at first need.
  std::function<void()> OnPrepareInternal;
  // Draw of an opaque picture at (0, 0): the owner may take it as its whole
  // image without making its own pixels first (true when it did).
  std::function<bool(const QImage& src)> OnReplaceInternal;

 private:
  friend class CanvasPainter;
  friend struct vcl::hooks::Access;
  // A picture was drawn (Draw) reaching past the target's edge.
  bool pictureCut_ = false;
  void Drawn();
  // The target, prepared by its owner; every use of target_ goes through it.
  QImage* Ready() const;

  QImage* target_ = nullptr;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
};

class TBitmap : public TObject {
 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const;
  int Height() const;
  void SetWidth(int w);
  void SetHeight(int h);
  // A size without pixels is kept as a size: the white pixels are made at
  // first need.
  void SetSize(int w, int h);
  bool Empty() const;
  TCanvas* Canvas();

  // Any format Qt reads (BMP, PNG, JPEG). File names are 1251. Throw
  // Exception on failure.
  void LoadFromFile(const String& fileName);
  // A bitmap registered with vcl::RegisterBitmapResource; throws if unknown.
  // Its maker runs at the first use of the bitmap.
  void LoadFromResourceName(const String& name);
  void Assign(const TBitmap* other);

  // Transparent: Draw skips pixels of TransparentColor (the bottom-left
  // pixel unless set).
  bool Transparent() const;
  void SetTransparent(bool t);
  TColor TransparentColor() const;
  void SetTransparentColor(TColor c);

  // vcl internal.
  QImage& Image();
  const QImage& Image() const;
  std::function<void()> OnChangedInternal;

 private:
  friend struct vcl::hooks::Access;
  void Changed();
  // Runs a maker kept by LoadFromResourceName; then makes pixels for a size
  // kept by SetSize. Both are safe from any thread.
  void RunMaker() const;
  void MakePixels() const;
  void UpdatePending() const;
  TPoint Size() const;

  std::unique_ptr<QImage> image_;
  std::unique_ptr<TCanvas> canvas_;
  bool transparent_ = false;
  TColor transparentColor_ = clDefault;
  // What is not made yet: a maker and a size without pixels. pending_ says
  // whether either is there or a maker runs; all change under the model lock.
  mutable std::function<void(TBitmap&)> maker_;
  mutable bool sizeOnly_ = false;
  mutable int pendingW_ = 0, pendingH_ = 0;
  mutable bool making_ = false;  // a kept maker runs
  mutable std::atomic<bool> pending_{false};
};

// A picture as an image control holds it: always a bitmap here.
class TPicture : public TObject {
 public:
  TPicture();
  ~TPicture() override;
  TBitmap* Bitmap() { return bitmap_.get(); }
  int Width() const;
  int Height() const;
  void LoadFromFile(const String& fileName);
  void Assign(const TBitmap* bmp);
  std::function<void()> OnChangedInternal;

 private:
  std::unique_ptr<TBitmap> bitmap_;
};

namespace vcl {
// Named bitmaps for LoadFromResourceName (the program's pictures).
void RegisterBitmapResource(const String& name, std::function<void(TBitmap&)> make);
}  // namespace vcl
