// The direction diagram of both setting groups (DrawVect_diagr), its change
// and paint handlers, the step buttons of the editor rows and the mode
// change of the earth-fault rows.
#include <cmath>
#include <string>

#include "app/convert.h"
#include "app/pagehost.h"
#include "link/modbus.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "link/modbus.h"
#include "pages/mn5/mn5page.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace {

// Colours as the canvas takes them (0x00BBGGRR).
constexpr TColor kMagenta = 0xFF00FF;
constexpr TColor kGreen = 0x008000;
constexpr TColor kYellow = 0x00FFFF;

constexpr int kCentre = 120;
constexpr int kRadius = 95;

TPoint At(double t, double rx, double ry) {
  return {static_cast<int>(std::trunc(std::cos(t) * rx + kCentre)),
          static_cast<int>(std::trunc(kCentre - std::sin(t) * ry))};
}

double Radians(double degrees) { return degrees * M_PI / 180; }

// No "Symbol" font here: the Greek phi is drawn as a small circle crossed by
// a vertical stroke, at the letter's anchor.
void DrawPhi(TCanvas* c, int x, int y) {
  const TColor pen = c->Pen()->Color();
  const int width = c->Pen()->Width();
  const TBrushStyle brush = c->Brush()->Style();
  // The letter's cell is filled with the brush, as a text's would be.
  c->FillRect(TRect{x, y, x + 11, y + 19});
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsClear);
  c->Ellipse(x + 1, y + 5, x + 10, y + 14);
  c->MoveTo(x + 5, y + 1);
  c->LineTo(x + 5, y + 18);
  c->Pen()->SetColor(pen);
  c->Pen()->SetWidth(width);
  c->Brush()->SetStyle(brush);
}

}  // namespace

void TMN5Page::DrawVect_diagr(TBitmap* bmp, TEdit* angleEdit, TEdit* widthEdit) {
  if (!bmp || !angleEdit || !widthEdit) return;
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect{0, 0, bmp->Width(), bmp->Height()});
  c->Pen()->SetColor(kMagenta);
  c->Ellipse(25, 25, 215, 215);

  const String angleText = angleEdit->Text(), widthText = widthEdit->Text();
  double angle = 0, width = 0;
  int a = 0, w = 0;
  if (!platform::TryStrToFloat(angleText, angle) || !platform::TryStrToFloat(widthText, width) ||
      !platform::TryStrToInt(angleText, a) || !platform::TryStrToInt(widthText, w))
    return;
  const double end = Radians(angle + width * 0.5);
  const double start = Radians(angle - width * 0.5);
  const double sensitivity = Radians(angle);
  int e = a + w / 2;
  if (e > 360) e -= 360;
  int s = a - w / 2;
  if (s < 0) s += 360;

  const TPoint centre{kCentre, kCentre};
  const auto line = [c, centre](TColor colour, double t) {
    c->Pen()->SetColor(colour);
    c->MoveTo(centre.x, centre.y);
    const TPoint p = At(t, kRadius, kRadius);
    c->LineTo(p.x, p.y);
  };
  line(clRed, end);
  line(kGreen, start);
  if (end != start) {
    line(kYellow, sensitivity);
    const TPoint p = At(sensitivity, kRadius - 4, kRadius - 4);
    const TPoint q{240 - p.x, 240 - p.y};
    c->Brush()->SetStyle(bsVertical);
    c->Brush()->SetColor(clRed);
    c->Brush()->SetStyle(bsVertical);
    c->FloodFill(q.x, q.y, c->Pixels(q.x, q.y), fsSurface);
  }
  // The axes before their labels, so that no axis runs through a label or
  // its degree mark ("180" and its mark stand over the left axis's end).
  c->Pen()->SetWidth(2);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(20, 120);
  c->LineTo(220, 120);
  c->MoveTo(120, 20);
  c->LineTo(120, 220);
  // The axis labels come after the fill: a label over the fill's start
  // point would take the hatching instead of the circle's inside.
  const DiagramTexts texts = PlaceDiagramTexts(c, e, s, angleText, end, start, sensitivity);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  for (const DiagramAxisText& ax : texts.axes) {
    c->TextOut(ax.box.Left, ax.box.Top, ax.text);
    c->TextOut(ax.mark.x, ax.mark.y, "o");
  }

  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  for (const DiagramAngleText& l : texts.angles) {
    const int x = l.at.x, y = l.at.y;
    DrawPhi(c, x, y);
    c->Font()->SetName("MS Sans Serif");
    c->Font()->SetSize(9);
    c->TextOut(x + 10, y + l.subDy, l.sub);
    c->TextOut(x + l.valueDx, y + 2, " = " + l.value);
    c->TextOut(x + l.valueDx + c->TextWidth(" = ") + c->TextWidth(l.value), y - 3, "o");
  }
}

DiagramTexts PlaceDiagramTexts(TCanvas* c, int e, int s, const String& angleText, double end, double start,
                               double sensitivity) {
  DiagramTexts out;
  struct Axis {
    int t;
    int dx, dy;  // text offset from the anchor
    int mx, my;  // degree mark offset, plus the text width
    const char* text;
  };
  static constexpr Axis kAxes[] = {{0, 10, 0, 11, -5, "0"},
                                   {90, 0, -10, 1, -15, "90"},
                                   {180, -10, 0, -9, -5, "180"},
                                   {270, 0, 10, 1, 5, "270"}};
  std::vector<TRect> taken;
  for (const Axis& ax : kAxes) {
    const TPoint p = At(Radians(ax.t), kRadius + 10, kRadius);
    const int w = c->TextWidth(ax.text), h = c->TextHeight(ax.text);
    const TPoint mark{p.x + ax.mx + w, p.y + ax.my};
    const TRect box{p.x + ax.dx, p.y + ax.dy, p.x + ax.dx + w, p.y + ax.dy + h};
    out.axes.push_back({ax.text, box, mark});
    taken.push_back(TRect{std::min(box.Left, mark.x), std::min(box.Top, mark.y),
                          std::max(box.Right, mark.x + c->TextWidth("o")), std::max(box.Bottom, mark.y + h)});
  }
  struct Label {
    double t;
    const char* sub;
    int subDy;
    String value;
    int valueDx;
  };
  const Label labels[] = {{end, "к.з.", 6, platform::IntToStr(e), 25},
                          {start, "н.з.", 4, platform::IntToStr(s), 25},
                          {sensitivity, "м.ч.", 4, angleText, 28}};
  const TFontStyles style = c->Font()->Style();
  const String name = c->Font()->Name();
  const int size = c->Font()->Size();
  c->Font()->SetName("MS Sans Serif");
  c->Font()->SetSize(9);
  const auto overlaps = [&taken](const TRect& r) {
    for (const TRect& t : taken)
      if (r.Left < t.Right && t.Left < r.Right && r.Top < t.Bottom && t.Top < r.Bottom) return true;
    return false;
  };
  for (const Label& l : labels) {
    const TPoint p = At(l.t, kRadius + 10, kRadius + 10);
    const int width = l.valueDx + c->TextWidth(" = ") + c->TextWidth(l.value) + c->TextWidth("o");
    // A label over another text moves up or down to the nearest clear place,
    // toward the centre first.
    const int toward = p.y < kCentre ? 4 : -4;
    TRect box{p.x, p.y - 3, p.x + width, p.y + 21};
    for (int i = 1; i <= 60 && overlaps(box); ++i) {
      const int dy = (i % 2 ? toward : -toward) * ((i + 1) / 2);
      box = TRect{p.x, p.y - 3 + dy, p.x + width, p.y + 21 + dy};
    }
    taken.push_back(box);
    out.angles.push_back({l.sub, l.subDy, l.value, l.valueDx, TPoint{box.Left, box.Top + 3}, box});
  }
  c->Font()->SetName(name);
  c->Font()->SetSize(size);
  c->Font()->SetStyle(style);
  return out;
}

// Drawn only while the group's page is in front: an export or a read behind
// it rebuilds the editor many times, and the paint box draws the diagram
// anew whenever the page is shown.
void TMN5Page::RedrawDiagram(int group) {
  if (Host.Tabs()->ActivePage() != (group == 1 ? Host.TabSheet(Group1Sheet) : Host.TabSheet(Group2Sheet))) return;
  TBitmap* bmp = group == 1 ? Host.VectorPicture(1) : Host.VectorPicture(2);
  DrawVect_diagr(bmp, Ctl<TEdit>(EditorName("MN5_UGL_max_T", group)),
                 Ctl<TEdit>(EditorName("MN5_With_max_T", group)));
  if (auto* box = Ctl<TPaintBox>(group == 1 ? "PaintBox3" : "PaintBox3_2"))
    if (bmp) box->Canvas()->Draw(0, 0, bmp);
}

namespace {

enum Kind { Mtz, Znz, Obr, Zmn, Do, Dt, Apv1, Apv2, Urov, None };

Kind RowKind(int code, int row) {
  static constexpr Kind kMN5[] = {Mtz, Mtz, Mtz, Mtz, Znz,  Znz, Obr,
                                  Obr, Zmn, Zmn, Apv1, Apv2, Urov};
  static constexpr Kind kFR5[] = {Do,  Dt,  Mtz, Mtz,  Mtz,  Mtz, Znz,
                                  Znz, Obr, Obr, Apv1, Apv2, Urov};
  static constexpr Kind kM57[] = {Mtz, Mtz, Mtz, Znz, Znz, Obr, Obr, Apv1, Apv2, Urov};
  if (row < 0) return None;
  if (code == 8) return row < 13 ? kMN5[row] : None;
  if (code == 10) return row < 13 ? kFR5[row] : None;
  return row < 10 ? kM57[row] : None;
}

struct Limits {
  double step = 0, min = 0, max = 0;
  bool any = false;
};

}  // namespace

// Step, minimum and maximum of the current and time rows for the selected
// function (the ranges its captions state).
static Limits RowLimits(TMN5Page& page, const TPageHost& host, int group, bool current) {
  const int code = host.TerminalType();
  const int row = (group == 1 ? page.MN5ListBox : page.MN5ListBox_2)->ItemIndex();
  const Kind kind = RowKind(code, row);
  const auto l = [](double step, double min, double max) { return Limits{step, min, max, true}; };
  if (current) {
    switch (kind) {
      case Mtz: return l(0.1, 1, 120);
      case Znz: {
        if (code == 8 || code == 10) {
          const int mode =
              page.Ctl<TComboBox>(TMN5Page::EditorName("MN5_Worck_B", group))->ItemIndex();
          return l(0.01, mode == 0 || mode == 1 ? 0.02 : 0.1, mode == 1 ? 5 : 120);
        }
        const bool fiveAmp = host.Terminal() && (host.Terminal()->RegImage[6] >> 8) == '2';
        return l(0.01, fiveAmp ? 0.02 : 0.1, fiveAmp ? 5 : 120);
      }
      case Obr: return l(0.1, 0.5, 20);
      case Zmn: return l(0.1, 20, 100);
      case Do: return l(0.01, 5, 60);
      case Dt: return l(0.01, 0.5, 5);
      case Apv1: return l(1, 1, 120);
      default: return {};
    }
  }
  switch (kind) {
    case Mtz:
    case Znz:
    case Obr:
    case Zmn: return l(0.01, 0, 300);
    case Do: return l(0.01, 0, 1);
    case Dt: return l(1, 10, 80);
    case Apv1: return l(0.1, 1, 25);
    case Apv2: return l(0.1, 1, 60);
    case Urov: return l(0.01, 0.25, 1);
    default: return {};
  }
}

void TMN5Page::WireEditorSteps(int group) {
  const auto N = [group](const char* name) { return EditorName(name, group); };
  const auto wire = [this](const String& spinName, const String& editName,
                           std::function<Limits()> limits, std::function<void()> after) {
    auto* spin = Ctl<TCSpinButton>(spinName);
    TEdit* edit = Ctl<TEdit>(editName);
    if (!spin || !edit) return;
    const auto step = [edit, limits, after](bool up) {
      const Limits r = limits();
      if (!r.any) return;
      const double v = up ? StepValueUp(edit->Text(), r.max, r.min, r.step)
                          : StepValueDown(edit->Text(), r.max, r.min, r.step);
      edit->SetText(platform::FloatToStr(v));
      if (after) after();
    };
    spin->OnUpClick = [step](TObject*) { step(true); };
    spin->OnDownClick = [step](TObject*) { step(false); };
  };
  const auto fixed = [](double step, double min, double max) {
    return [step, min, max] { return Limits{step, min, max, true}; };
  };
  const auto redraw = [this, group] { RedrawDiagram(group); };
  wire(N("MN5_I_G"), N("MN5_I_T"), [this, group] { return RowLimits(*this, Host, group, true); },
       nullptr);
  wire(N("MN5_T_T_G"), N("MN5_T_T"), [this, group] { return RowLimits(*this, Host, group, false); },
       nullptr);
  wire(N("MN5_Acceler_T_G"), N("MN5_Acceler_T"), fixed(0.01, 0, 1), nullptr);
  wire(N("MN5_UGL_max_T_G"), N("MN5_UGL_max_T"), fixed(1, -180, 180), redraw);
  wire(N("MN5_With_max_T_G"), N("MN5_With_max_T"), fixed(1, 10, 180), redraw);
  wire(N("Fr5_1_Kt_G"), N("Fr5_1_Kt_T"), fixed(0.01, 0, 0.9), nullptr);
  wire(N("Fr5_1_Krt_G"), N("Fr5_1_Krt_T"), fixed(0.1, 0, 1), nullptr);
  wire(N("Fr5_1_Block1_G"), N("Fr5_1_Block1_T"), fixed(1, 10, 100), nullptr);
  wire(N("Fr5_1_Block5_G"), N("Fr5_1_Block5_T"), fixed(1, 10, 100), nullptr);

  // The angle and width texts redraw the diagram whenever they change, and
  // the paint box redraws it when it paints.
  for (const char* n : {"MN5_UGL_max_T", "MN5_With_max_T"})
    Ctl<TEdit>(N(n))->OnChange = [this, group](TObject*) { RedrawDiagram(group); };
  Ctl<TEdit>(N("MN5_UGL_max_T"))->SetText("1");
  Ctl<TEdit>(N("MN5_With_max_T"))->SetText("2");
  if (auto* box = Ctl<TPaintBox>(group == 1 ? "PaintBox3" : "PaintBox3_2"))
    box->OnPaint = [this, group](TObject*) { RedrawDiagram(group); };

  // The user's mode change on an earth-fault row of MN5 or FR5 recaptions
  // the current row with the mode's range.
  Ctl<TComboBox>(N("MN5_Worck_B"))->OnChange = [this, group](TObject*) {
    const int code = Host.TerminalType();
    const int row = (group == 1 ? MN5ListBox : MN5ListBox_2)->ItemIndex();
    if ((code != 8 && code != 10) || RowKind(code, row) != Znz) return;
    const Limits r = RowLimits(*this, Host, group, true);
    const int n = code == 8 ? row - 3 : row - 5;
    Ctl<TLabel>(EditorName("MN5_I", group))
        ->SetCaption("ЗНЗ " + std::to_string(n) + (group == 1 ? "-1" : "-2") + " I сраб. от " +
                     platform::FloatToStr(r.min) + " до " + platform::FloatToStr(r.max) +
                     " A ш. " + platform::FloatToStr(0.01) + " A");
  };
}
