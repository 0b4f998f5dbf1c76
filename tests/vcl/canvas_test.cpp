// Canvas drawing on bitmaps, paint boxes and owner-drawn lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// Creates a bitmap of the given size and hands it back owned by a unique_ptr. The tests below
// expect clWhite wherever they have not drawn, so they rely on a freshly sized bitmap reading
// white.
std::unique_ptr<TBitmap> White(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  return b;
}

// Rectangle(10, 10, 30, 30) puts its red outline on columns and rows 10 and 29 and fills the
// inside blue; (30, 30) lies outside. With a clear brush, the ellipse over 35..55 keeps its centre
// (45, 45) white, while its top point (45, 35) is on the outline.
TEST(Canvas, ShapesUseThePenOutlineAndTheBrushInside) {
  auto b = White(60, 60);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clRed);
  c->Brush()->SetColor(clBlue);
  c->Rectangle(10, 10, 30, 30);
  EXPECT_EQ(c->Pixels(10, 10), clRed);
  EXPECT_EQ(c->Pixels(29, 29), clRed);
  EXPECT_EQ(c->Pixels(30, 30), clWhite);  // right/bottom exclusive
  EXPECT_EQ(c->Pixels(20, 20), clBlue);
  c->Brush()->SetStyle(bsClear);
  c->Ellipse(35, 35, 55, 55);
  EXPECT_EQ(c->Pixels(45, 45), clWhite);  // clear brush: inside untouched
  EXPECT_EQ(c->Pixels(45, 35), clRed);
}

// A pen 3 wide on the line y = 20 also covers rows 19 and 21. After LineTo the pen position is the
// end point (39, 20). FillRect(0, 0, 5, 5) reaches (4, 4) but not (5, 5). Reading outside the
// bitmap, as at x = -1, gives clNone.
TEST(Canvas, LinesFillsAndPixels) {
  auto b = White(40, 40);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clGreen);
  c->Pen()->SetWidth(3);
  c->MoveTo(0, 20);
  c->LineTo(39, 20);
  EXPECT_EQ(c->Pixels(20, 19), clGreen);
  EXPECT_EQ(c->Pixels(20, 21), clGreen);
  EXPECT_EQ(vcl::PenPos(c), Point(39, 20));
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(c->Pixels(4, 4), clYellow);
  EXPECT_EQ(c->Pixels(5, 5), clWhite);
  vcl::SetPixels(c, 30, 30, clPurple);
  EXPECT_EQ(c->Pixels(30, 30), clPurple);
  EXPECT_EQ(c->Pixels(-1, 0), clNone);
}

// Column 10 is counted over all 20 rows. A horizontal hatch must make some of them black but not
// all of them; a solid fill would give 20 and an empty one 0.
TEST(Canvas, HatchBrushLeavesGaps) {
  auto b = White(20, 20);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clBlack);
  c->Brush()->SetStyle(bsHorizontal);
  c->FillRect(Rect(0, 0, 20, 20));
  int black = 0;
  for (int y = 0; y < 20; ++y) black += c->Pixels(10, y) == clBlack;
  EXPECT_GT(black, 0);
  EXPECT_LT(black, 20);
}

// With a clear brush, Rectangle draws only the black frame on rows and columns 10 and 39, so the
// inside stays white for the surface fill.
TEST(Canvas, FloodFillSurfaceAndBorder) {
  auto b = White(50, 50);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(10, 10, 40, 40);
  // Surface: the white area connected to (20, 20), inside the frame only.
  c->Brush()->SetColor(clRed);
  c->FloodFill(20, 20, clWhite, fsSurface);
  EXPECT_EQ(c->Pixels(20, 20), clRed);
  EXPECT_EQ(c->Pixels(5, 5), clWhite);
  EXPECT_EQ(c->Pixels(10, 10), clBlack);
  // Border: everything up to black, from outside.
  c->Brush()->SetColor(clLime);
  // A border fill spreads until it meets black, so from (2, 2) it covers the whole outside, down
  // to the far corner (49, 49). The frame stops it, so the red inside is kept.
  c->FloodFill(2, 2, clBlack, fsBorder);
  EXPECT_EQ(c->Pixels(2, 2), clLime);
  EXPECT_EQ(c->Pixels(49, 49), clLime);
  EXPECT_EQ(c->Pixels(20, 20), clRed);
}

// A hatched brush paints its lines and leaves the area between them.
TEST(Canvas, FloodFillWithAHatchedBrush) {
  // painted is a point the brush must colour red. left is a point a hatch must leave white;
  // bsSolid has no such point, so its left is skipped below.
  struct Case {
    TBrushStyle style;
    TPoint painted, left;
  };
  // A surface fill from (20, 20) on an all-white 40x40 bitmap reaches every pixel. Vertical hatch
  // lines must cross column 16 and miss column 17; the horizontal case is the same with x and y
  // swapped.
  for (const Case& k : {Case{bsVertical, {16, 21}, {17, 21}}, Case{bsHorizontal, {21, 16}, {21, 17}},
                        Case{bsSolid, {17, 21}, {0, 0}}}) {
    SCOPED_TRACE(k.style);
    auto b = White(40, 40);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clRed);
    c->Brush()->SetStyle(k.style);
    c->FloodFill(20, 20, clWhite, fsSurface);
    EXPECT_EQ(c->Pixels(k.painted.x, k.painted.y), clRed);
    if (k.style != bsSolid) {
      EXPECT_EQ(c->Pixels(k.left.x, k.left.y), clWhite);
    }
  }
}

// The clear brush keeps text from painting a background. Counting blue pixels over the whole
// 120x30 bitmap then counts glyph pixels only, and more than 20 shows the Cyrillic text was drawn.
// The width checks show that the six-character text measures wider than its first letter.
TEST(Canvas, TextOutDrawsCyrillicInTheFontColour) {
  auto b = White(120, 30);
  TCanvas* c = b->Canvas();
  c->Font()->SetColor(clBlue);
  c->Brush()->SetStyle(bsClear);
  const String text = "Фаза А";
  c->TextOut(2, 2, text);
  int blue = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 120; ++x) blue += c->Pixels(x, y) == clBlue;
  }
  EXPECT_GT(blue, 20);
  EXPECT_GT(c->TextWidth(text), c->TextWidth("Ф"));
  EXPECT_GT(c->TextHeight(text), 8);
}

// The source is all fuchsia except one navy pixel at (5, 5). Drawn at (3, 3), that pixel lands on
// (8, 8). Source (1, 1) lands on (4, 4); it is fuchsia, the transparent colour, so it is skipped
// and stays white. Once transparency is off, the same pixel is copied.
TEST(Canvas, DrawSkipsTheTransparentColour) {
  auto dst = White(20, 20);
  TBitmap src;
  src.SetSize(10, 10);
  src.Canvas()->Brush()->SetColor(clFuchsia);
  src.Canvas()->FillRect(Rect(0, 0, 10, 10));
  vcl::SetPixels(src.Canvas(), 5, 5, clNavy);
  src.SetTransparent(true);  // bottom-left pixel's colour
  dst->Canvas()->Draw(3, 3, &src);
  EXPECT_EQ(dst->Canvas()->Pixels(8, 8), clNavy);
  EXPECT_EQ(dst->Canvas()->Pixels(4, 4), clWhite);
  src.SetTransparent(false);
  dst->Canvas()->Draw(3, 3, &src);
  EXPECT_EQ(dst->Canvas()->Pixels(4, 4), clFuchsia);
}

// A transparent image shows each change of its picture and of the
// transparent colour, however often it is painted in between.
// A picture drawn over the whole of a bitmap or a paint box (which may take
// its pixels without a copy) and either drawn on afterwards: the other keeps
// what it had.
TEST(Canvas, AWholePictureDrawnLeavesEachSideItsOwnPixels) {
  // The box is created with the form as its owner and is never deleted here. It has the same 20x10
  // size as the picture, so drawing the picture at (0, 0) covers the whole target.
  TForm form(nullptr);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 20, 10);
  auto bitmap = White(20, 10);
  struct Target {
    const char* name;
    TCanvas* canvas;
  };
  // For each target, a fresh red picture is drawn. Then the target is painted on, and the picture
  // must stay red at (3, 3). Then the picture is painted on, and the target must stay red at (15,
  // 5).
  const Target targets[] = {{"bitmap", bitmap->Canvas()}, {"paint box", box->Canvas()}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    auto picture = White(20, 10);
    picture->Canvas()->Brush()->SetColor(clRed);
    picture->Canvas()->FillRect(Rect(0, 0, 20, 10));
    t.canvas->Draw(0, 0, picture.get());
    EXPECT_EQ(t.canvas->Pixels(3, 3), clRed);
    t.canvas->Brush()->SetColor(clBlue);
    t.canvas->FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(t.canvas->Pixels(3, 3), clBlue);
    EXPECT_EQ(picture->Canvas()->Pixels(3, 3), clRed);
    picture->Canvas()->Brush()->SetColor(clLime);
    picture->Canvas()->FillRect(Rect(10, 0, 20, 10));
    EXPECT_EQ(t.canvas->Pixels(15, 5), clRed);
    EXPECT_EQ(picture->Canvas()->Pixels(15, 5), clLime);
  }
}

// The image is placed at (10, 10) on a lime form. Its fuchsia pixels are transparent, so the
// form's lime shows through them.
TEST(Image, TransparentPictureShowsEveryChange) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 60, 60);
  form.SetColor(clLime);
  auto* img = new TImage(&form);
  img->SetParent(&form);
  img->SetBounds(10, 10, 10, 10);
  TCanvas* c = img->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 10, 10));
  vcl::SetPixels(c, 5, 5, clNavy);
  img->SetTransparent(true);  // the bottom-left pixel's colour
  form.Show();
  // Each call grabs the whole form again and shifts the point by the image's offset (10, 10).
  // Every check therefore sees the form as currently painted, with no explicit repaint.
  const auto at = [&](int x, int y) { return vcl::Grab(&form)->Canvas()->Pixels(10 + x, 10 + y); };
  EXPECT_EQ(at(5, 5), clNavy);
  EXPECT_EQ(at(1, 1), clLime);
  vcl::SetPixels(c, 2, 2, clRed);
  EXPECT_EQ(at(2, 2), clRed);
  EXPECT_EQ(at(1, 1), clLime);
  // With navy made transparent, the roles swap: the navy pixel at (5, 5) now shows lime, and the
  // fuchsia pixel at (1, 1) shows.
  img->Picture()->Bitmap()->SetTransparentColor(clNavy);
  EXPECT_EQ(at(5, 5), clLime);
  EXPECT_EQ(at(1, 1), clFuchsia);
  img->SetTransparent(false);
  EXPECT_EQ(at(5, 5), clNavy);
}

// The process id in the file name keeps test processes that run at the same time from writing to
// the same file. The file is removed before the failed-load check.
TEST(Bitmap, SavesAndLoadsPng) {
  auto b = White(8, 6);
  vcl::SetPixels(b->Canvas(), 1, 2, clRed);
  const String path = testing::TempDir() + "vcl_bitmap_" + std::to_string(getpid()) + ".png";
  vcl::SaveToFile(*b, path);
  TBitmap c;
  c.LoadFromFile(path);
  EXPECT_EQ(c.Width(), 8);
  EXPECT_EQ(c.Height(), 6);
  EXPECT_EQ(c.Canvas()->Pixels(1, 2), clRed);
  std::remove(path.c_str());
  // Loading a missing file must throw Exception. The checks after it show that the bitmap still
  // holds the 8x6 picture loaded before.
  EXPECT_THROW(c.LoadFromFile("/nonexistent/x.bmp"), Exception);
  EXPECT_EQ(c.Width(), 8);  // a failed load keeps the picture
}

// OnPaint fills only the top-left 20x20 with teal. The grab must show teal at (5, 5) and not at
// (30, 30). The box's own canvas must also read teal, and paints > 0 shows the handler actually
// ran.
TEST(PaintBox, OnPaintDrawsOnItsCanvas) {
  TForm form(nullptr);
  auto* pb = new TPaintBox(&form);
  pb->SetParent(&form);
  pb->SetBounds(0, 0, 40, 40);
  int paints = 0;
  pb->OnPaint = [&](TObject* s) {
    ++paints;
    auto* box = static_cast<TPaintBox*>(s);
    box->Canvas()->Brush()->SetColor(clTeal);
    box->Canvas()->FillRect(Rect(0, 0, 20, 20));
  };
  form.Show();
  auto shot = vcl::Grab(pb);
  EXPECT_GT(paints, 0);
  EXPECT_EQ(shot->Canvas()->Pixels(5, 5), clTeal);
  EXPECT_EQ(pb->Canvas()->Pixels(5, 5), clTeal);
  EXPECT_NE(shot->Canvas()->Pixels(30, 30), clTeal);
}

// ---- Pixels made at first need -------------------------------------------
// Each case runs twice: as written, and with a pixel read after every step,
// which makes the pixels at once as they were always made before. Whatever
// can be seen of the bitmaps afterwards must be the same.

// A picture drawn in code that leaves its pen red for the caller.
void MakeLamp(TBitmap& b) {
  // Besides the picture, the canvas is left with a red pen at (11, 7). The case
  // PictureDrawnOnWithItsPen calls LineTo(11, 0) without setting a pen, so both runs must agree on
  // the pen state this leaves behind.
  b.SetSize(12, 8);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(0, 0, 12, 8));
  c->Pen()->SetColor(clRed);
  c->MoveTo(0, 0);
  c->LineTo(11, 7);
}

// One that draws in a corner only: what was there before shows elsewhere.
void MakeCorner(TBitmap& b) {
  // Only the 3x3 corner is filled. PictureOverAPicture loads this over a framed 30x30 bitmap, so
  // the rest of the 6x10 picture is whatever the resize left there.
  b.SetSize(6, 10);
  b.Canvas()->Brush()->SetColor(clGreen);
  b.Canvas()->FillRect(Rect(0, 0, 3, 3));
}

void RegisterTestPictures() {
  // LoadFromResourceName finds pictures by these names. VCLTEST_NONE is never registered, which
  // the throw check relies on. Each test that loads a picture calls this first.
  vcl::RegisterBitmapResource("VCLTEST_LAMP", MakeLamp);
  vcl::RegisterBitmapResource("VCLTEST_CORNER", MakeCorner);
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
String FileBytes(const String& path) {
  std::ifstream in(path, std::ios::binary);
  return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a caller can see of a bitmap, files included.
struct Seen {
  // The defaulted == compares each member in turn. Any difference in size, emptiness, transparent
  // colour, a single pixel, or the bytes of either saved file makes two looks unequal.
  int w = 0, h = 0;
  bool empty = true;
  TColor transparentColor = clNone;
  std::vector<TColor> pixels;
  String png, bmp;
  bool operator==(const Seen&) const = default;
};

// Pixels are read row by row, so s.pixels[y * w + x] holds (x, y). An empty bitmap is not saved,
// and its png and bmp stay "". Files get the process id plus the tag, and are read back and
// removed before the next Look reuses the same names.
Seen Look(TBitmap& b, const String& tag) {
  Seen s;
  s.w = b.Width();
  s.h = b.Height();
  s.empty = b.Empty();
  s.transparentColor = b.TransparentColor();
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) s.pixels.push_back(b.Canvas()->Pixels(x, y));
  if (!s.empty) {
    const String base = testing::TempDir() + "vcl_lazy_" + std::to_string(getpid()) + tag;
    vcl::SaveToFile(b, base + ".png");
    vcl::SaveToFile(b, base + ".bmp");
    s.png = FileBytes(base + ".png");
    s.bmp = FileBytes(base + ".bmp");
    std::remove((base + ".png").c_str());
    std::remove((base + ".bmp").c_str());
  }
  return s;
}

// Runs the steps on both scenes; the early one has its pixels made after
// every step.
template <class Scene>
void RunBothWays(const std::vector<std::function<void(Scene&)>>& steps, Scene& lazy, Scene& early,
                 const std::function<void(Scene&)>& makePixels) {
  // Each step runs on lazy and then on early, and only early then has its pixels made. The lazy
  // scene therefore makes pixels only where a step itself needs them, while the early one always
  // has them before its next step.
  for (const auto& step : steps) {
    step(lazy);
    step(early);
    makePixels(early);
  }
}

// The second bitmap serves as a draw target, a copy target, or the one assigned from the first.
struct Two {
  TBitmap a, b;
};
using BitmapStep = std::function<void(Two&)>;
struct BitmapCase {
  const char* name;
  std::vector<BitmapStep> steps;
};

// Leaves the canvas with a navy pen and an aqua brush, along with the rectangle spanning 2..8 by
// 1..5.
void Frame(TBitmap& b) {
  b.Canvas()->Pen()->SetColor(clNavy);
  b.Canvas()->Brush()->SetColor(clAqua);
  b.Canvas()->Rectangle(2, 1, 9, 6);
}

// Each case drives one path through size changes, drawing, copying, assigning or pictures loaded
// by name. Examples are a width of 0 and back, or a picture cleared to 0x0 and then resized.
const BitmapCase kBitmapCases[] = {
    {"DrawnAfterSetSize", {[](Two& t) { t.a.SetSize(30, 20); }, [](Two& t) { Frame(t.a); }}},
    {"ResizedBeforeUse",
     {[](Two& t) { t.a.SetSize(10, 10); }, [](Two& t) { t.a.SetSize(40, 30); },
      [](Two& t) { t.a.SetWidth(25); }, [](Two& t) { Frame(t.a); }}},
    {"ResizedAfterUse",
     {[](Two& t) { t.a.SetSize(20, 20); }, [](Two& t) { Frame(t.a); },
      [](Two& t) { t.a.SetSize(35, 4); }, [](Two& t) { t.a.SetHeight(12); }}},
    {"NeverDrawn", {[](Two& t) { t.a.SetSize(6, 4); }}},
    {"SizeZeroAndBack",
     {[](Two& t) { t.a.SetSize(10, 10); }, [](Two& t) { t.a.SetSize(0, 5); },
      [](Two& t) { t.a.SetSize(4, 4); }}},
    {"DrawnOntoAnother",
     {[](Two& t) { t.a.SetSize(8, 8); }, [](Two& t) { t.b.SetSize(20, 20); },
      [](Two& t) { t.b.Canvas()->Brush()->SetColor(clBlue); },
      [](Two& t) { t.b.Canvas()->FillRect(Rect(0, 0, 20, 20)); },
      [](Two& t) { t.b.Canvas()->Draw(3, 3, &t.a); },
      [](Two& t) { vcl::StretchDraw(t.b.Canvas(), Rect(12, 0, 20, 16), &t.a); }}},
    {"CopiedFrom",
     {[](Two& t) { t.a.SetSize(10, 10); }, [](Two& t) { t.b.SetSize(16, 16); },
      [](Two& t) { t.b.Canvas()->Brush()->SetColor(clBlue); },
      [](Two& t) { t.b.Canvas()->FillRect(Rect(0, 0, 16, 16)); },
      [](Two& t) { vcl::CopyRect(t.b.Canvas(), Rect(4, 4, 12, 9), t.a.Canvas(), Rect(0, 0, 8, 5)); }}},
    {"AssignedFrom",
     {[](Two& t) { t.a.SetSize(9, 7); }, [](Two& t) { t.b.Assign(&t.a); },
      [](Two& t) { t.b.SetSize(12, 7); }, [](Two& t) { Frame(t.b); }}},
    {"PictureDrawnOnWithItsPen",
     {[](Two& t) { t.a.LoadFromResourceName("VCLTEST_LAMP"); },
      [](Two& t) { t.a.Canvas()->LineTo(11, 0); }}},
    {"PictureAssignedAndResized",
     {[](Two& t) { t.a.LoadFromResourceName("VCLTEST_LAMP"); }, [](Two& t) { t.b.Assign(&t.a); },
      [](Two& t) { t.b.SetSize(20, 5); }}},
    {"PictureDrawnTransparent",
     {[](Two& t) { t.a.LoadFromResourceName("VCLTEST_LAMP"); }, [](Two& t) { t.a.SetTransparent(true); },
      [](Two& t) { t.b.SetSize(20, 20); }, [](Two& t) { t.b.Canvas()->Draw(2, 2, &t.a); }}},
    {"PictureOverAPicture",
     {[](Two& t) { t.a.SetSize(30, 30); }, [](Two& t) { Frame(t.a); },
      [](Two& t) { t.a.LoadFromResourceName("VCLTEST_CORNER"); }}},
    {"PictureOverAPendingPicture",
     {[](Two& t) { t.a.LoadFromResourceName("VCLTEST_LAMP"); },
      [](Two& t) { t.a.LoadFromResourceName("VCLTEST_CORNER"); }}},
    {"PictureThenSizeOnly",
     {[](Two& t) { t.a.LoadFromResourceName("VCLTEST_CORNER"); }, [](Two& t) { t.a.SetSize(0, 0); },
      [](Two& t) { t.a.SetSize(7, 3); }, [](Two& t) { t.b.Assign(&t.a); }}},
};

// Making pixels reads (0, 0) of both bitmaps, including a bitmap a case never sizes. Both bitmaps
// of every case are then compared through Look.
TEST(LazyBitmap, ShowsAndSavesWhatItWouldHaveWithPixelsMadeAtOnce) {
  RegisterTestPictures();
  for (const BitmapCase& c : kBitmapCases) {
    SCOPED_TRACE(c.name);
    Two lazy, early;
    RunBothWays<Two>(c.steps, lazy, early, [](Two& t) {
      t.a.Canvas()->Pixels(0, 0);
      t.b.Canvas()->Pixels(0, 0);
    });
    EXPECT_TRUE(Look(lazy.a, "a") == Look(early.a, "a"));
    EXPECT_TRUE(Look(lazy.b, "b") == Look(early.b, "b"));
  }
}

// Only the two SetSize calls on b may count as changes. Setting the pen, assigning to copy and
// reading the size must not, so changes ends at 2.
TEST(LazyBitmap, HoldsNoPixelsUntilTheyAreNeeded) {
  RegisterTestPictures();
  TBitmap b;
  int changes = 0;
  b.OnChangedInternal = [&] { ++changes; };
  b.SetSize(2000, 1500);
  b.SetSize(3000, 1000);
  b.Canvas()->Pen()->SetColor(clRed);
  EXPECT_EQ(b.Width(), 3000);
  EXPECT_EQ(b.Height(), 1000);
  EXPECT_FALSE(b.Empty());
  TBitmap copy;
  copy.Assign(&b);
  EXPECT_EQ(copy.Width(), 3000);
  // At 3000x1000, neither the resizes nor Assign may have made pixels for b or its copy. Writing
  // one pixel makes them, and the rest of the bitmap still reads white.
  EXPECT_FALSE(vcl::HoldsPixels(b));
  EXPECT_FALSE(vcl::HoldsPixels(copy));
  EXPECT_EQ(changes, 2);
  vcl::SetPixels(b.Canvas(), 1, 1, clRed);
  EXPECT_TRUE(vcl::HoldsPixels(b));
  EXPECT_EQ(b.Canvas()->Pixels(2, 2), clWhite);

  // A picture is drawn when first looked at; its owner heard of it on load.
  TBitmap pic;
  // Loading by name fires exactly one change and makes no pixels yet. Reading Width runs the
  // picture maker, after which pixels are held, and it fires no second change. The lamp's diagonal
  // runs from (0, 0) to (11, 7), so it passes near y = 3 at x = 5 and misses (5, 1), which stays
  // yellow.
  int picChanges = 0;
  pic.OnChangedInternal = [&] { ++picChanges; };
  pic.LoadFromResourceName("VCLTEST_LAMP");
  EXPECT_EQ(picChanges, 1);
  EXPECT_FALSE(vcl::HoldsPixels(pic));
  EXPECT_EQ(pic.Width(), 12);
  EXPECT_TRUE(vcl::HoldsPixels(pic));
  EXPECT_EQ(picChanges, 1);
  EXPECT_EQ(pic.Canvas()->Pixels(5, 1), clYellow);
  EXPECT_THROW(pic.LoadFromResourceName("VCLTEST_NONE"), Exception);
}

// Paint boxes: the back buffer is made at first need with the fills every
// resize gave it.
struct BoxScene {
  // The box gets the form as owner but no parent and no bounds. Each case chooses when to place it
  // on the 200x150 panel.
  TForm form{nullptr};
  TPanel* panel;
  TPaintBox* box;
  BoxScene() {
    form.SetBounds(0, 0, 300, 200);
    panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 150);
    vcl::SetBevelOuter(panel, bvNone);
    box = new TPaintBox(&form);
  }
};
using BoxStep = std::function<void(BoxScene&)>;
struct BoxCase {
  const char* name;
  std::vector<BoxStep> steps;
};

// Fills columns and rows 5..14 red, leaving the brush red.
void RedSquare(TPaintBox* b) {
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(Rect(5, 5, 15, 15));
}

// The cases vary the parent colour between resizes, resize after drawing, and add OnPaint after
// drawing outside it. These check that a buffer made late holds the fills each resize would have
// given.
const BoxCase kBoxCases[] = {
    {"DrawnAfterBeingPlaced",
     {[](BoxScene& s) { s.box->SetBounds(0, 0, 30, 20); }, [](BoxScene& s) { s.panel->SetColor(clYellow); },
      [](BoxScene& s) { s.box->SetParent(s.panel); }, [](BoxScene& s) { s.box->SetBounds(0, 0, 50, 40); },
      [](BoxScene& s) { RedSquare(s.box); }}},
    {"ParentColourChangesBetweenResizes",
     {[](BoxScene& s) { s.box->SetParent(s.panel); }, [](BoxScene& s) { s.panel->SetColor(clAqua); },
      [](BoxScene& s) { s.box->SetBounds(10, 10, 60, 60); }, [](BoxScene& s) { s.panel->SetColor(clRed); },
      [](BoxScene& s) { s.box->SetBounds(10, 10, 80, 30); }, [](BoxScene& s) { s.panel->SetColor(clLime); },
      [](BoxScene& s) { s.box->SetBounds(10, 10, 40, 70); },
      [](BoxScene& s) { vcl::SetPixels(s.box->Canvas(), 1, 1, clBlack); }}},
    {"ResizedAfterDrawing",
     {[](BoxScene& s) { s.box->SetParent(s.panel); }, [](BoxScene& s) { s.box->SetBounds(0, 0, 20, 20); },
      [](BoxScene& s) { RedSquare(s.box); }, [](BoxScene& s) { s.panel->SetColor(clTeal); },
      [](BoxScene& s) { s.box->SetBounds(0, 0, 45, 25); }}},
    {"OnPaintAfterOutsideDrawing",
     {[](BoxScene& s) { s.box->SetParent(s.panel); }, [](BoxScene& s) { s.box->SetBounds(0, 0, 30, 30); },
      [](BoxScene& s) { RedSquare(s.box); },
      [](BoxScene& s) {
        // The handler captures the box pointer itself, so each scene's handler draws on that
        // scene's box.
        s.box->OnPaint = [b = s.box](TObject*) { b->Canvas()->TextOut(0, 0, "ВКЛ"); };
      },
      [](BoxScene& s) { vcl::PaintNow(s.box); }}},
};

// Reads the canvas from (0, 0) up to the clip rectangle's right and bottom, row by row.
std::vector<TColor> BoxPixels(TPaintBox* b) {
  std::vector<TColor> px;
  const TRect r = vcl::ClipRect(b->Canvas());
  for (int y = 0; y < r.Bottom; ++y)
    for (int x = 0; x < r.Right; ++x) px.push_back(b->Canvas()->Pixels(x, y));
  return px;
}

// The grab's pixels are stored row by row, so index y * width + x is the pixel (x, y). For a
// 40-wide box, 10 * 40 + 10 is (10, 10).
std::vector<TColor> ShownPixels(TPaintBox* b) {
  auto shot = vcl::Grab(b);
  std::vector<TColor> px;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x) px.push_back(shot->Canvas()->Pixels(x, y));
  return px;
}

// The canvas contents are compared first, before any painting. The screen is compared only after
// both forms are shown.
TEST(LazyPaintBox, HoldsAndShowsWhatItWouldHaveWithTheBufferMadeAtOnce) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    BoxScene lazy, early;
    RunBothWays<BoxScene>(c.steps, lazy, early, [](BoxScene& s) { s.box->Canvas()->Pixels(0, 0); });
    EXPECT_TRUE(BoxPixels(lazy.box) == BoxPixels(early.box));
    lazy.form.Show();
    early.form.Show();
    EXPECT_TRUE(ShownPixels(lazy.box) == ShownPixels(early.box));
  }
}

// After the box widens to 60, (10, 10) sits at 10 * 60 + 10. The red square drawn outside OnPaint
// must survive both the resize and the repaint.
TEST(LazyPaintBox, DrawingOutsideOnPaintIsShownAndKept) {
  BoxScene s;
  s.box->SetParent(s.panel);
  s.box->SetBounds(0, 0, 40, 40);
  RedSquare(s.box);
  s.form.Show();
  EXPECT_EQ(ShownPixels(s.box)[10 * 40 + 10], clRed);
  s.box->SetBounds(0, 0, 60, 40);
  s.box->Invalidate();
  EXPECT_EQ(ShownPixels(s.box)[10 * 60 + 10], clRed);
  EXPECT_EQ(s.box->Canvas()->Pixels(10, 10), clRed);
}

// Two resizes and a pen change on each box must not make a buffer.
TEST(LazyPaintBox, BoxesOnHiddenPagesHoldNoBuffer) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* pc = new TPageControl(&form);
  pc->SetParent(&form);
  pc->SetBounds(0, 0, 300, 200);
  TPaintBox* boxes[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* sheet = new TTabSheet(&form);
    sheet->SetPageControl(pc);
    boxes[i] = new TPaintBox(&form);
    boxes[i]->SetParent(sheet);
    boxes[i]->SetBounds(0, 0, 200, 100);
    boxes[i]->SetBounds(0, 0, 250, 120);
    boxes[i]->Canvas()->Pen()->SetColor(clRed);
    EXPECT_FALSE(vcl::HoldsPaintBuffer(boxes[i]));
  }
  vcl::SetActivePageIndex(pc, 0);
  form.Show();
  // The box on the shown page gets its buffer once painted, waiting up to 20000. Another 100 of
  // event processing must still leave the box on the hidden page without one. Drawing on that box
  // then makes its buffer.
  EXPECT_TRUE(vcl::RunUntil([&] { return vcl::HoldsPaintBuffer(boxes[0]); }, 20000));
  vcl::ProcessEventsFor(100);
  EXPECT_FALSE(vcl::HoldsPaintBuffer(boxes[1]));
  boxes[1]->Canvas()->LineTo(5, 5);
  EXPECT_TRUE(vcl::HoldsPaintBuffer(boxes[1]));
}

// A box about to get a whole new picture lets its pixels go first; the
// picture drawn then is taken as it is, or over the parent's colour.
TEST(LazyPaintBox, DroppedPixelsGiveWayToTheNextPicture) {
  // A picture of the box's own 40x30 size is taken whole, with the box sharing its pixels, so even
  // the corner is lime. A 20x10 picture is drawn over the parent's yellow, so (39, 29) shows
  // yellow, and the dropped red square never shows.
  struct Case {
    const char* name;
    int w, h;             // the bitmap drawn after the drop
    bool taken;           // the box shares the bitmap's pixels
    TColor cornerAfter;   // the box's pixel at (39, 29)
  };
  const Case cases[] = {
      {"TheBoxsSize", 40, 30, true, clLime},
      {"Smaller", 20, 10, false, clYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxScene s;
    s.panel->SetColor(clYellow);
    s.box->SetParent(s.panel);
    s.box->SetBounds(0, 0, 40, 30);
    RedSquare(s.box);
    s.form.Show();
    ASSERT_EQ(ShownPixels(s.box)[10 * 40 + 10], clRed);
    TBitmap picture;
    picture.SetSize(c.w, c.h);
    picture.Canvas()->Brush()->SetColor(clLime);
    picture.Canvas()->FillRect(Rect(0, 0, c.w, c.h));
    s.box->DropPixels();
    EXPECT_FALSE(vcl::HoldsPaintBuffer(s.box));
    s.box->Canvas()->Draw(0, 0, &picture);
    EXPECT_TRUE(vcl::HoldsPaintBuffer(s.box));
    // Compares the address of the box's back buffer data with that of the picture's image data.
    // They are equal only when the pixels were taken without a copy.
    EXPECT_EQ(s.box->BackBufferInternal()->constBits() == picture.Image().constBits(), c.taken);
    EXPECT_EQ(s.box->Canvas()->Pixels(5, 5), clLime);
    EXPECT_EQ(s.box->Canvas()->Pixels(39, 29), c.cornerAfter);
    s.box->Invalidate();
    const std::vector<TColor> shown = ShownPixels(s.box);
    EXPECT_EQ(shown[5 * 40 + 5], clLime);
    EXPECT_EQ(shown[29 * 40 + 39], c.cornerAfter);
  }
}

// After the drop, a repaint must show the panel's aqua where the red square was, both on screen
// and in the canvas. The size check keeps the index 10 * 40 + 10 inside the grab.
TEST(LazyPaintBox, PaintedWhileDroppedItShowsItsParentsColour) {
  BoxScene s;
  s.panel->SetColor(clAqua);
  s.box->SetParent(s.panel);
  s.box->SetBounds(0, 0, 40, 30);
  RedSquare(s.box);
  s.form.Show();
  s.box->DropPixels();
  s.box->Invalidate();
  const std::vector<TColor> shown = ShownPixels(s.box);
  ASSERT_EQ(shown.size(), 40u * 30u);
  EXPECT_EQ(shown[10 * 40 + 10], clAqua);
  EXPECT_EQ(s.box->Canvas()->Pixels(10, 10), clAqua);
}

// A box given the maker of its next picture holds no pixels and draws
// nothing until the picture is needed; then the maker runs once, the newest
// one only, and the box holds and shows what drawing at once would have
// given, the canvas left as the caller set it.
struct MakerScene {
  // Both sheets are aqua, so a box made without drawing shows aqua. Page 0 is made active in the
  // constructor, which keeps the second sheet and its two boxes hidden.
  TForm form{nullptr};
  TPageControl* pages;
  TPaintBox* seen;   // on the page shown first
  TPaintBox* lazy;   // on the hidden page: gets the maker
  TPaintBox* eager;  // beside it: drawn at once
  MakerScene() {
    form.SetBounds(0, 0, 300, 200);
    pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetBounds(0, 0, 300, 200);
    TTabSheet* sheets[2];
    for (TTabSheet*& sheet : sheets) {
      sheet = new TTabSheet(&form);
      sheet->SetPageControl(pages);
      sheet->SetColor(clAqua);
    }
    seen = Box(sheets[0], 0);
    lazy = Box(sheets[1], 0);
    eager = Box(sheets[1], 100);
    vcl::SetActivePageIndex(pages, 0);
  }
  // Each box is 40x30 at the given left edge and top 0.
  TPaintBox* Box(TTabSheet* sheet, int left) {
    auto* b = new TPaintBox(&form);
    b->SetParent(sheet);
    b->SetBounds(left, 0, 40, 30);
    return b;
  }
};

// Leaves the canvas with a pen and brush of its own.
void Figure(TPaintBox* b) {
  // Leaves a red brush, a blue pen 3 wide and a pen position of (30, 20). A maker that leaked this
  // state would change the caller's later lime line.
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(5, 5, 15, 15));
  c->Pen()->SetColor(clBlue);
  c->Pen()->SetWidth(3);
  c->MoveTo(0, 0);
  c->LineTo(30, 20);
}

TEST(LazyPaintBox, MakerRunsOnceWhenItsPictureIsFirstNeeded) {
  struct Case {
    const char* name;
    // Needs the picture; draws on the box the same way on both boxes, if at all.
    std::function<void(MakerScene&, TPaintBox*)> need;
  };
  // From the pen position (0, 29), this draws along the bottom row to (39, 29) with whatever pen
  // the canvas holds.
  const auto line = [](MakerScene&, TPaintBox* b) { b->Canvas()->LineTo(39, 29); };
  const Case cases[] = {
      {"PixelRead", [](MakerScene&, TPaintBox* b) { b->Canvas()->Pixels(0, 0); }},
      {"DrawnOn", line},
      {"BufferAsked", [](MakerScene&, TPaintBox* b) { b->BackBufferInternal(); }},
      {"PageShown",
       [](MakerScene& s, TPaintBox* b) {
         // Showing page 1 paints both boxes on it, so only the lazy box's call switches the page
         // and waits for its buffer. For the eager box it does nothing.
         if (b != s.lazy) return;
         vcl::SetActivePageIndex(s.pages, 1);
         vcl::RunUntil([&] { return vcl::HoldsPaintBuffer(b); }, 20000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakerScene s;
    // The caller's pen before the maker: a line drawn after it is lime.
    for (TPaintBox* b : {s.lazy, s.eager}) {
      RedSquare(b);
      b->Canvas()->Pen()->SetColor(clLime);
      b->Canvas()->MoveTo(0, 29);
    }
    int older = 0, runs = 0;
    // The second maker replaces the first, so the first must never run and older stays 0.
    s.lazy->SetPictureMaker([&] { ++older; });
    s.lazy->SetPictureMaker([&] {
      ++runs;
      Figure(s.lazy);
    });
    EXPECT_FALSE(vcl::HoldsPaintBuffer(s.lazy));
    // Builds by hand what the lazy box must reach. It drops the pixels, draws the figure, and then
    // puts back the caller's lime pen of width 1, the red brush and the pen position (0, 29).
    s.eager->DropPixels();
    Figure(s.eager);
    s.eager->Canvas()->Pen()->SetColor(clLime);
    s.eager->Canvas()->Pen()->SetWidth(1);
    s.eager->Canvas()->Brush()->SetColor(clRed);
    s.eager->Canvas()->MoveTo(0, 29);

    // Shown and painted, a box with a pending maker on the visible page
    // draws it; the one on the hidden page does not.
    s.form.Show();
    // A maker given to a box on the visible page must run once that box is painted. runs staying 0
    // shows the hidden lazy box was not drawn meanwhile.
    ASSERT_TRUE(vcl::RunUntil([&] { return vcl::HoldsPaintBuffer(s.seen); }, 20000));
    int seenRuns = 0;
    s.seen->SetPictureMaker([&] { ++seenRuns; });
    ASSERT_TRUE(vcl::RunUntil([&] { return seenRuns == 1; }, 20000));
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(vcl::HoldsPaintBuffer(s.lazy));

    // The first need runs the newest maker exactly once. A second need and a further pixel read
    // must not run it again.
    c.need(s, s.lazy);
    c.need(s, s.eager);
    EXPECT_EQ(runs, 1);
    c.need(s, s.lazy);
    s.lazy->Canvas()->Pixels(1, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(older, 0);
    // After the maker, the canvas keeps the caller's pen and brush, not Figure's blue pen and red
    // brush.
    EXPECT_EQ(s.lazy->Canvas()->Pen()->Color(), clLime);
    EXPECT_EQ(s.lazy->Canvas()->Brush()->Color(), clRed);

    // A lime line on both boxes turns (20, 29) lime. Their canvases must then match, and so must
    // their screens once page 1 is shown.
    line(s, s.lazy);
    line(s, s.eager);
    EXPECT_EQ(s.lazy->Canvas()->Pixels(20, 29), clLime);
    EXPECT_TRUE(BoxPixels(s.lazy) == BoxPixels(s.eager));
    vcl::SetActivePageIndex(s.pages, 1);
    EXPECT_TRUE(ShownPixels(s.lazy) == ShownPixels(s.eager));
  }
}

// With rows 16 high, row 0 covers y 0..15 and row 1 covers y 16..31. Row 1 is painted red, and the
// handler also checks that each rectangle it gets has that height.
TEST(ListBox, OwnerDrawnRowsComeFromOnDrawItem) {
  TForm form(nullptr);
  auto* lb = new TListBox(&form);
  lb->SetParent(&form);
  lb->SetBounds(0, 0, 100, 80);
  lb->SetStyle(lbOwnerDrawFixed);
  lb->SetItemHeight(16);
  lb->Items()->Add("Защита 1");
  lb->Items()->Add("Защита 2");
  std::vector<int> drawn;
  lb->OnDrawItem = [&](TWinControl* c, int index, TRect r, TOwnerDrawState) {
    drawn.push_back(index);
    auto* l = static_cast<TListBox*>(c);
    EXPECT_EQ(r.Height(), 16);
    l->Canvas()->Brush()->SetColor(index == 1 ? clRed : clWhite);
    l->Canvas()->FillRect(r);
    l->Canvas()->TextOut(r.Left + 2, r.Top, l->Items()->Strings(index));
  };
  form.Show();
  auto shot = vcl::Grab(lb);
  ASSERT_GE(drawn.size(), 2u);
  bool redRow = false;
  // Looks for any red pixel at x = 90 in the rows y + 2 for y from 16 to 31, the band of the
  // second row.
  for (int y = 16; y < 32; ++y) redRow |= shot->Canvas()->Pixels(90, y + 2) == clRed;
  EXPECT_TRUE(redRow);
}

}  // namespace
