// What an idle window costs, and how disabled controls look.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

// A paint box whose OnPaint draws must not schedule its next paint itself.
TEST(IdlePaint, PaintBoxDrawingInOnPaintDoesNotRepaintForever) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 120);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(10, 10, 40, 40);
  int paints = 0;
  box->OnPaint = [&](TObject*) {
    ++paints;
    box->Canvas()->Brush()->SetColor(clRed);
    box->Canvas()->FillRect(TRect{0, 0, 40, 40});
    box->Canvas()->TextOut(2, 2, "ВКЛ");
  };
  form.Show();
  EXPECT_TRUE(vcl::RunUntil([&] { return paints >= 1; }, 20000));
  vcl::ProcessEventsFor(200);
  EXPECT_LE(paints, 4);
  // A draw from outside a paint event is still shown.
  const int before = paints;
  box->Canvas()->FillRect(TRect{0, 0, 5, 5});
  EXPECT_TRUE(vcl::RunUntil([&] { return paints > before; }, 20000));
  auto shot = vcl::Grab(box);
  EXPECT_EQ(shot->Canvas()->Pixels(20, 30), clRed);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A lamp drawn again with the picture it shows, or a button given its glyph
// again, is not painted again (nor is the group around it); another picture
// is shown.
TEST(IdlePaint, APictureShownAgainAsItWasIsNotRepainted) {
  const auto picture = [](TColor c) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(TRect{0, 0, 16, 15});
    vcl::SetPixels(b->Canvas(), 0, 15, clWhite);  // a glyph's transparent colour
    return b;
  };
  const auto on = picture(clRed), off = picture(clGreen);
  struct Case {
    const char* name;
    std::function<TControl*(TForm&)> make;
    std::function<void(TControl*, const TBitmap*)> show;
  };
  const Case cases[] = {
      {"lamp", [](TForm& f) -> TControl* { return new TPaintBox(&f); },
       [](TControl* c, const TBitmap* b) { static_cast<TPaintBox*>(c)->Canvas()->Draw(0, 0, b); }},
      {"picture button", [](TForm& f) -> TControl* { return new TSpeedButton(&f); },
       [](TControl* c, const TBitmap* b) { static_cast<TSpeedButton*>(c)->SetGlyph(b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 120);
    TControl* control = c.make(form);
    control->SetParent(&form);
    control->SetBounds(10, 10, 24, 24);
    PaintCounter counter(control->Widget());
    form.Show();
    c.show(control, on.get());
    ASSERT_TRUE(vcl::RunUntil([&] { return counter.paints >= 1; }, 20000));
    vcl::ProcessEventsFor(50);
    const int painted = counter.paints;
    for (int k = 0; k < 5; ++k) {
      c.show(control, on.get());
      vcl::ProcessEventsFor(20);
    }
    EXPECT_EQ(counter.paints, painted);
    c.show(control, off.get());
    EXPECT_TRUE(vcl::RunUntil([&] { return counter.paints > painted; }, 20000));
    auto shot = vcl::Grab(control);
    bool green = false;
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x) green = green || shot->Canvas()->Pixels(x, y) == clGreen;
    EXPECT_TRUE(green);
  }
}

// Darkest grey level (min of r, g, b) of the control's pixels, and whether
// a saturated red pixel shows.
struct Ink {
  int darkest = 255;
  bool red = false;
};
Ink InkOf(TControl* c) {
  Ink ink;
  auto shot = vcl::Grab(c);
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x) {
      const TColor p = shot->Canvas()->Pixels(x, y);
      const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
      ink.darkest = std::min(ink.darkest, std::min({r, g, b}));
      if (r > 200 && g < 60 && b < 60) ink.red = true;
    }
  return ink;
}

// Disabled buttons and check boxes draw their caption (and glyph) greyed, as
// the desktop draws disabled controls, even with a font colour of their own.
TEST(IdlePaint, DisabledControlsAreDrawnGreyed) {
  struct Case {
    const char* name;
    std::function<TControl*(TForm&)> make;
    bool glyph;
  };
  const auto place = [](TControl* c, TForm& f) {
    c->SetParent(&f);
    c->SetBounds(10, 10, 140, 26);
    c->Font()->SetColor(clBlack);
    return c;
  };
  const Case cases[] = {
      {"speed button",
       [&](TForm& f) {
         auto* b = new TSpeedButton(&f);
         b->Glyph()->SetSize(16, 16);
         b->Glyph()->Canvas()->Brush()->SetColor(clRed);
         b->Glyph()->Canvas()->FillRect(TRect{0, 0, 16, 15});
         vcl::SetPixels(b->Glyph()->Canvas(), 0, 15, clWhite);  // the transparent colour
         b->SetCaption("Обновить");
         return place(b, f);
       },
       true},
      {"button",
       [&](TForm& f) {
         auto* b = new TButton(&f);
         b->SetCaption("Обновить");
         return place(b, f);
       },
       false},
      {"check box",
       [&](TForm& f) {
         auto* b = new TCheckBox(&f);
         b->SetCaption("Автообновление");
         return place(b, f);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 60);
    TControl* control = c.make(form);
    form.Show();
    vcl::ProcessEventsFor(20);
    const Ink enabled = InkOf(control);
    control->SetEnabled(false);
    vcl::ProcessEventsFor(20);
    const Ink disabled = InkOf(control);
    EXPECT_LT(enabled.darkest, 80);
    EXPECT_GT(disabled.darkest, enabled.darkest + 40);
    if (c.glyph) {
      EXPECT_TRUE(enabled.red);
      EXPECT_FALSE(disabled.red);
    }
  }
}

// Pages set the same few glyph pictures again at every refresh: drawn each
// time, they take no more memory; a picture drawn on shows its new content.
TEST(IdlePaint, GlyphsSetAgainAndAgainTakeNoMoreMemory) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 60);
  const auto picture = [](TColor c) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(TRect{0, 0, 16, 15});
    vcl::SetPixels(b->Canvas(), 0, 15, clWhite);  // the transparent colour
    return b;
  };
  const auto on = picture(clRed), off = picture(clGreen);
  std::vector<TSpeedButton*> buttons;
  for (int i = 0; i < 8; ++i) {
    auto* b = new TSpeedButton(&form);
    b->SetParent(&form);
    b->SetBounds(4 + 30 * i, 10, 26, 26);
    buttons.push_back(b);
  }
  form.Show();
  const auto round = [&](int k) {
    for (TSpeedButton* b : buttons) b->SetGlyph(k % 2 ? on.get() : off.get());
    vcl::ProcessEventsFor(1);  // painted
  };
  for (int k = 0; k < 50; ++k) round(k);
  const size_t before = mallinfo2().uordblks;
  for (int k = 0; k < 500; ++k) round(k);
  const size_t after = mallinfo2().uordblks;
  EXPECT_LT(after, before + 64 * 1024) << "grew by " << (after - before) << " bytes";

  on->Canvas()->Brush()->SetColor(clBlue);
  on->Canvas()->FillRect(TRect{0, 0, 16, 15});
  buttons[0]->SetGlyph(on.get());
  vcl::ProcessEventsFor(20);
  auto shot = vcl::Grab(buttons[0]);
  bool blue = false;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x) blue = blue || shot->Canvas()->Pixels(x, y) == clBlue;
  EXPECT_TRUE(blue);
}

}  // namespace
