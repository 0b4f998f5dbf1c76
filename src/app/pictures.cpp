/*
 * Draws every picture the program uses on bitmap canvases and registers each drawing function
 * under its resource name, so a later LoadFromResourceName produces it. kPictures is the single
 * table behind all three steps: registration takes every entry, while the name-to-bitmap map holds
 * only the entries marked shared. The call order is registration once, then CreateSharedBitmaps to
 * make the empty shared bitmaps, then LoadSharedBitmap, which registers first to fill one of them.
 * The phasor background and its angle marks share a centre of (189, 189) on a 375-pixel square.
 */
#include "app/pictures.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "vcl/graphics.h"

namespace {

// Every picture begins here: the bitmap is resized, then filled with the background, so nothing
// from an earlier drawing survives.
void Clear(TBitmap& b, int w, int h, TColor background) {
  b.SetSize(w, h);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(background);
  c->FillRect(Rect(0, 0, w, h));
}

// A round lamp: a dark rim, the body, a small highlight when lit.
void Lamp(TBitmap& b, int size, TColor body, bool lit) {
  Clear(b, size, size, clBtnFace);
  TCanvas* c = b.Canvas();
  c->Pen()->SetColor(RGB(40, 40, 40));
  c->Brush()->SetColor(body);
  // The rim runs one pixel in from each edge; the highlight is a fifth of the size, set a quarter
  // in, e.g. size 16 gives a box from 4 to 7 and size 28 one from 7 to 12.
  c->Ellipse(1, 1, size - 1, size - 1);
  if (lit) {
    c->Pen()->SetColor(clWhite);
    c->Brush()->SetColor(clWhite);
    c->Ellipse(size / 4, size / 4, size / 4 + size / 5, size / 4 + size / 5);
  }
}

// Square input mark.
void InputMark(TBitmap& b, TColor body) {
  Clear(b, 16, 16, clBtnFace);
  TCanvas* c = b.Canvas();
  c->Pen()->SetColor(RGB(40, 40, 40));
  c->Brush()->SetColor(body);
  c->Rectangle(2, 2, 14, 14);
}

// Relay: coil box and a contact, closed and green when picked up, open and
// grey when dropped out.
void Relay(TBitmap& b, bool on) {
  // The whole 20-pixel square carries the state colour, green when on and grey when off, so the
  // state shows even at a glance.
  Clear(b, 20, 20, on ? RGB(120, 220, 120) : RGB(200, 200, 200));
  TCanvas* c = b.Canvas();
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(on ? clGreen : clGray);
  c->Rectangle(3, 3, 9, 17);
  c->Pen()->SetWidth(2);
  // The contact is two stubs, from 3 to 8 and from 12 to 17, at x = 12; the last stroke either
  // bridges them, or swings out to (17, 7) to draw an open blade.
  c->MoveTo(12, 3);
  c->LineTo(12, 8);
  c->MoveTo(12, 17);
  c->LineTo(12, 12);
  c->MoveTo(12, 12);
  if (on)
    c->LineTo(12, 8);
  else
    c->LineTo(17, 7);
  // Pen widths are reset to 1 at the end so the next drawing on the same canvas starts from the
  // default.
  c->Pen()->SetWidth(1);
}

void Check(TBitmap& b, bool ok) {
  Clear(b, 24, 24, clBtnFace);
  TCanvas* c = b.Canvas();
  c->Pen()->SetWidth(3);
  if (ok) {
    c->Pen()->SetColor(clGreen);
    c->MoveTo(4, 12);
    c->LineTo(10, 18);
    c->LineTo(20, 5);
  } else {
    c->Pen()->SetColor(clRed);
    c->MoveTo(5, 5);
    c->LineTo(19, 19);
    c->MoveTo(19, 5);
    c->LineTo(5, 19);
  }
  c->Pen()->SetWidth(1);
}

void Breaker(TBitmap& b, bool closed) {
  Clear(b, 24, 24, clBtnFace);
  TCanvas* c = b.Canvas();
  c->Pen()->SetColor(clBlack);
  // Red with a single vertical bar means closed; green with a cross bar added means open.
  c->Brush()->SetColor(closed ? clRed : clGreen);
  c->Rectangle(4, 4, 20, 20);
  c->Pen()->SetColor(clWhite);
  c->Pen()->SetWidth(2);
  c->MoveTo(12, 6);
  c->LineTo(12, 18);
  if (!closed) {
    c->MoveTo(7, 12);
    c->LineTo(17, 12);
  }
  c->Pen()->SetWidth(1);
}

void Lock(TBitmap& b, bool blocked) {
  Clear(b, 16, 16, clBtnFace);
  TCanvas* c = b.Canvas();
  const TColor col = blocked ? clRed : clGray;
  c->Pen()->SetColor(col);
  c->Pen()->SetWidth(2);
  // The shackle is an outline only; the body below it is filled in the same colour.
  c->Brush()->SetStyle(bsClear);
  c->Ellipse(4, 1, 12, 10);
  c->Pen()->SetWidth(1);
  c->Brush()->SetColor(col);
  c->Rectangle(2, 7, 14, 15);
}

void Magnifier(TBitmap& b) {
  Clear(b, 20, 20, clBtnFace);
  TCanvas* c = b.Canvas();
  c->Pen()->SetColor(clNavy);
  c->Pen()->SetWidth(2);
  c->Brush()->SetColor(RGB(200, 230, 255));
  // Lens from 2 to 13, handle from its lower right at (12, 12) out to (18, 18) with a thicker pen.
  c->Ellipse(2, 2, 13, 13);
  c->Pen()->SetWidth(3);
  c->MoveTo(12, 12);
  c->LineTo(18, 18);
  c->Pen()->SetWidth(1);
}

// Busy animation frames: an arrow pointing right or left on a disc.
void BusyFrame(TBitmap& b, bool first) {
  Clear(b, 23, 23, clBtnFace);
  TCanvas* c = b.Canvas();
  c->Pen()->SetColor(clNavy);
  c->Brush()->SetColor(first ? RGB(255, 200, 0) : RGB(0, 160, 255));
  c->Ellipse(1, 1, 22, 22);
  c->Brush()->SetColor(clNavy);
  // Both frames share the triangle's height, 7 to 15, and point opposite ways, so alternating them
  // looks like a flip.
  if (first)
    c->Polygon({Point(6, 7), Point(17, 11), Point(6, 15)});
  else
    c->Polygon({Point(16, 7), Point(5, 11), Point(16, 15)});
}

}  // namespace

// Each mark beside the end of its axis.
const DiagramMark kDiagramMarks[4] = {
    {"90°", 189 + 4, 2}, {"0°", 375 - 22, 189 + 3}, {"180°", 2, 189 + 3}, {"-90°", 189 + 4, 375 - 16}};
// Darker green for the rings and radial lines, lighter green for the two axes drawn over them.
const uint32_t kDiagramGridColors[2] = {RGB(0, 110, 0), RGB(0, 170, 0)};

namespace {

// Phasor diagram background: black field, polar grid centred at (189, 189).
void Diagram(TBitmap& b) {
  Clear(b, 375, 375, clBlack);
  TCanvas* c = b.Canvas();
  const int cx = 189, cy = 189;
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(kDiagramGridColors[0]);
  // Rings of radius 52, 105 and 158; the +1 makes each box 2r+1 pixels wide so that the centre
  // pixel lies mid-box.
  for (int r : {52, 105, 158}) c->Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
  c->Pen()->SetStyle(psDot);
  // Twelve dotted spokes, one every 30°, each 170 long; y is subtracted because canvas y grows
  // downwards, e.g. 30° ends at (189+147, 189-85) = (336, 104).
  for (int deg = 0; deg < 360; deg += 30) {
    const double a = deg * M_PI / 180.0;
    c->MoveTo(cx, cy);
    c->LineTo(cx + static_cast<int>(std::lround(170 * std::cos(a))),
              cy - static_cast<int>(std::lround(170 * std::sin(a))));
  }
  c->Pen()->SetColor(kDiagramGridColors[1]);
  // The axes reach 175, past the spokes' 170, so that they stand out at the ends where the marks
  // sit.
  c->MoveTo(cx - 175, cy);
  c->LineTo(cx + 175, cy);
  c->MoveTo(cx, cy - 175);
  c->LineTo(cx, cy + 175);
  c->Pen()->SetStyle(psSolid);
  c->Font()->SetColor(RGB(0, 200, 0));
  // On the field's black: no grid line runs through a mark, whatever font.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlack);
  for (const DiagramMark& m : kDiagramMarks) c->TextOut(m.left, m.top, m.text);
}

// Operate characteristics of the FR5 differential protection (297 x 260):
// axes, the equation box and the characteristic line.
enum class Characteristic { Flat, Rising, Restrained };
void Chart(TBitmap& b, const String& boxText, Characteristic kind) {
  // The origin sits at (40, 230); the x axis runs to 285 and the y axis up to 80, each ending in a
  // 7-pixel arrowhead.
  Clear(b, 297, 260, clWhite);
  TCanvas* c = b.Canvas();
  const int x0 = 40, y0 = 230;
  c->Pen()->SetColor(clBlack);
  c->MoveTo(x0, y0);
  c->LineTo(285, y0);
  c->Polyline({Point(278, y0 - 4), Point(285, y0), Point(278, y0 + 4)});
  c->MoveTo(x0, y0);
  c->LineTo(x0, 80);
  c->Polyline({Point(x0 - 4, 87), Point(x0, 80), Point(x0 + 4, 87)});
  c->Brush()->SetStyle(bsClear);
  c->TextOut(x0 + 6, 80, "Iд A");
  // y0 + 12 is 242, under the 245 cap, so the label is drawn at 242.
  c->TextOut(215, y0 + 12 > 245 ? 245 : y0 + 12, "Iторм. A");
  c->Brush()->SetColor(clWhite);
  c->Rectangle(70, 30, 280, 70);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(80, 42, boxText);
  c->Font()->SetColor(clRed);
  c->TextOut(x0 - 4, y0 + 4, "0");
  // The rising shapes mark restraint 4 at x = 110, with a flat segment at 190 up to it, a slope to
  // (200, 110), then flat again to 280.
  const int x4 = 110;  // restraint 4
  if (kind != Characteristic::Flat) c->TextOut(x4 - 3, y0 + 4, "4");
  c->Font()->SetColor(clBlack);
  c->Pen()->SetWidth(2);
  if (kind == Characteristic::Flat) {
    c->MoveTo(x0, 170);
    c->LineTo(280, 170);
  } else {
    c->MoveTo(x0, 190);
    c->LineTo(x4, 190);
    c->LineTo(200, 110);
    c->LineTo(280, 110);
    c->Pen()->SetWidth(1);
    // The dashed verticals drop from the two corners of the slope to the x axis.
    c->Pen()->SetStyle(psDash);
    c->MoveTo(x4, y0);
    c->LineTo(x4, 190);
    c->MoveTo(200, y0);
    c->LineTo(200, 110);
    c->Pen()->SetStyle(psSolid);
    // Only the restrained shape adds the red line at 90 above the rising one, each labelled at x =
    // 230.
    if (kind == Characteristic::Restrained) {
      c->Pen()->SetColor(clRed);
      c->Pen()->SetWidth(2);
      c->MoveTo(x0, 90);
      c->LineTo(280, 90);
      c->Font()->SetColor(clRed);
      c->TextOut(230, 74, "Iср до");
      c->Font()->SetColor(clBlack);
      c->TextOut(230, 94, "Iср дт");
    }
  }
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clBlack);
}

// KPDN state pictures: whole in their 28-pixel boxes and rows.
void State(TBitmap& b, TColor body) { Lamp(b, 28, body, true); }

// One row of the picture table: the resource name, the function that draws it, and whether a
// shared bitmap is kept for it.
struct PictureDef {
  const char* name;
  void (*make)(TBitmap&);
  bool shared;  // one of the 20 ResourceBitmaps
};

// There are 23 entries; all but READER, VV_DISABLE and VV_EN are shared, which gives the 20 shared
// pictures.
const PictureDef kPictures[] = {
    {"AVAR", [](TBitmap& b) { State(b, clRed); }, true},
    {"PREAVAR", [](TBitmap& b) { State(b, clYellow); }, true},
    {"NORMA", [](TBitmap& b) { State(b, clLime); }, true},
    {"READER", Magnifier, false},
    {"LEDON", [](TBitmap& b) { Lamp(b, 16, RGB(255, 40, 40), true); }, true},
    {"LEDOFF", [](TBitmap& b) { Lamp(b, 16, RGB(90, 90, 90), false); }, true},
    {"INPUTON", [](TBitmap& b) { InputMark(b, RGB(40, 220, 40)); }, true},
    {"INPUTOFF", [](TBitmap& b) { InputMark(b, RGB(90, 90, 90)); }, true},
    {"RELEON", [](TBitmap& b) { Relay(b, true); }, true},
    {"RELEOFF", [](TBitmap& b) { Relay(b, false); }, true},
    {"TELE_OK_TRUE", [](TBitmap& b) { Check(b, true); }, true},
    {"TELE_OK_FALSE", [](TBitmap& b) { Check(b, false); }, true},
    {"VV_DISABLE", [](TBitmap& b) { Breaker(b, false); }, false},
    {"VV_EN", [](TBitmap& b) { Breaker(b, true); }, false},
    {"Blok_En", [](TBitmap& b) { Lock(b, true); }, true},
    {"Blok_Dis", [](TBitmap& b) { Lock(b, false); }, true},
    {"GRAFDTICR", [](TBitmap& b) { Chart(b, "I ср дт =", Characteristic::Flat); }, true},
    {"GRAFDTICR5", [](TBitmap& b) { Chart(b, "I ср дт =", Characteristic::Rising); }, true},
    {"GRAFDOSR", [](TBitmap& b) { Chart(b, "I ср до =", Characteristic::Flat); }, true},
    {"GRAFDOSRBBOL", [](TBitmap& b) { Chart(b, "I ср до =", Characteristic::Restrained); }, true},
    {"BEGIN_IPUT", [](TBitmap& b) { BusyFrame(b, true); }, true},
    {"END_INPUT", [](TBitmap& b) { BusyFrame(b, false); }, true},
    {"DIAGR", Diagram, true},
};

// Owned here for the whole run and freed at exit.
std::map<String, std::unique_ptr<TBitmap>>& Shared() {
  // Created on first use and kept until program exit, so the pointers that ResourceBitmap returns
  // stay valid for the whole run.
  static std::map<String, std::unique_ptr<TBitmap>> shared;
  return shared;
}

}  // namespace

void RegisterProgramPictures() {
  static std::once_flag once;
  // call_once keeps each name from being registered twice, even when calls come from several
  // threads.
  std::call_once(once, [] {
    for (const PictureDef& p : kPictures) vcl::RegisterBitmapResource(p.name, p.make);
  });
}

// Names already in the map are skipped, so a second call keeps the existing bitmaps and whatever
// they have loaded.
void CreateSharedBitmaps() {
  auto& shared = Shared();
  for (const PictureDef& p : kPictures)
    if (p.shared && !shared.count(p.name)) shared[p.name] = std::make_unique<TBitmap>();
}

// Only looks up; a shared name asked for before CreateSharedBitmaps gives null as well.
TBitmap* ResourceBitmap(const String& name) {
  auto& shared = Shared();
  auto it = shared.find(name);
  return it == shared.end() ? nullptr : it->second.get();
}

TBitmap* LoadSharedBitmap(const String& name) {
  // Registering first makes sure the name resolves even when nothing else has registered yet; an
  // unshared name returns null and loads nothing.
  RegisterProgramPictures();
  TBitmap* b = ResourceBitmap(name);
  if (b) b->LoadFromResourceName(name);
  return b;
}
