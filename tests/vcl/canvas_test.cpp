// Canvas drawing on bitmaps, paint boxes and owner-drawn lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "vcl/vcl.h"

namespace {

std::unique_ptr<TBitmap> White(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  return b;
}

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

TEST(Canvas, LinesFillsAndPixels) {
  auto b = White(40, 40);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clGreen);
  c->Pen()->SetWidth(3);
  c->MoveTo(0, 20);
  c->LineTo(39, 20);
  EXPECT_EQ(c->Pixels(20, 19), clGreen);
  EXPECT_EQ(c->Pixels(20, 21), clGreen);
  EXPECT_EQ(c->PenPos(), Point(39, 20));
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(c->Pixels(4, 4), clYellow);
  EXPECT_EQ(c->Pixels(5, 5), clWhite);
  c->SetPixels(30, 30, clPurple);
  EXPECT_EQ(c->Pixels(30, 30), clPurple);
  EXPECT_EQ(c->Pixels(-1, 0), clNone);
}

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
  c->FloodFill(2, 2, clBlack, fsBorder);
  EXPECT_EQ(c->Pixels(2, 2), clLime);
  EXPECT_EQ(c->Pixels(49, 49), clLime);
  EXPECT_EQ(c->Pixels(20, 20), clRed);
}

// A hatched brush paints its lines and leaves the area between them.
TEST(Canvas, FloodFillWithAHatchedBrush) {
  struct Case {
    TBrushStyle style;
    TPoint painted, left;
  };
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

TEST(Canvas, DrawSkipsTheTransparentColour) {
  auto dst = White(20, 20);
  TBitmap src;
  src.SetSize(10, 10);
  src.Canvas()->Brush()->SetColor(clFuchsia);
  src.Canvas()->FillRect(Rect(0, 0, 10, 10));
  src.Canvas()->SetPixels(5, 5, clNavy);
  src.SetTransparent(true);  // bottom-left pixel's colour
  dst->Canvas()->Draw(3, 3, &src);
  EXPECT_EQ(dst->Canvas()->Pixels(8, 8), clNavy);
  EXPECT_EQ(dst->Canvas()->Pixels(4, 4), clWhite);
  src.SetTransparent(false);
  dst->Canvas()->Draw(3, 3, &src);
  EXPECT_EQ(dst->Canvas()->Pixels(4, 4), clFuchsia);
}

TEST(Bitmap, SavesAndLoadsPng) {
  auto b = White(8, 6);
  b->Canvas()->SetPixels(1, 2, clRed);
  const String path = testing::TempDir() + "vcl_bitmap_" + std::to_string(getpid()) + ".png";
  b->SaveToFile(path);
  TBitmap c;
  c.LoadFromFile(path);
  EXPECT_EQ(c.Width(), 8);
  EXPECT_EQ(c.Height(), 6);
  EXPECT_EQ(c.Canvas()->Pixels(1, 2), clRed);
  std::remove(path.c_str());
  EXPECT_THROW(c.LoadFromFile("/nonexistent/x.bmp"), Exception);
  EXPECT_EQ(c.Width(), 8);  // a failed load keeps the picture
}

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
  for (int y = 16; y < 32; ++y) redRow |= shot->Canvas()->Pixels(90, y + 2) == clRed;
  EXPECT_TRUE(redRow);
}

}  // namespace
