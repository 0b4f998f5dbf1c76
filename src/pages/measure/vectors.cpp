// Phasor diagrams of the MN5, M57 and FR5 measurement pages: the controls
// of the phasor groups, the two pictures drawn off screen on
// VectorDiagramBitmap, the colour boxes and the value labels.
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "app/pagehost.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "link/modbus.h"
#include "pages/measure/colordialog.h"
#include "pages/measure/measurepage.h"
#include "pages/measure/phasors.h"
#include "vcl/graphics.h"

namespace {

constexpr int kCentre = 189;  // centre of the DIAGR grid, in pixels
constexpr int kPictureSize = 375;

enum class Bar { I, B, I0, B0 };

// MN5/M57 phasors in the order they are drawn; a line voltage's second
// register pair is subtracted when the phase voltages are present.
struct MN5Row {
  const char* check;
  const char* checkCaption;
  const char* box;
  int startColour;
  const char* data;
  const char* caption;
  Bar bar;
  const char* unit;
};
enum { kIA, kIB, kIC, kUA, kUB, kUC, kUAB, kUBC, kUCA, kU0, kI0i, kI0r };
constexpr MN5Row kMN5Rows[TMeasurePage::MN5VectorCount] = {
    {"MN5IAEn_c", "  IA", "MN5IIAEn_B", 0, "MN_Ia_data", "IA =", Bar::I, "A"},
    {"MN5IBEn_c", "  IB", "MN5IIBEn_B", 1, "MN_Ib_data", "IB =", Bar::I, "A"},
    {"MN5ICEn_c", "  IC", "MN5IICEn_B", 2, "MN_Ic_data", "IC =", Bar::I, "A"},
    {"MN5UAEn_c", "  Ua", "MN5UAEn_B", 0, "MN5_UA_data", "UA =", Bar::B, "B"},
    {"MN5UBEn_c", " UB", "MN5UBEn_B", 1, "MN5_UB_data", "UB =", Bar::B, "B"},
    {"MN5UCEn_c", " UC", "MN5UCEn_B", 2, "MN5_UC_data", "UC =", Bar::B, "B"},
    {"MN5UABEn_c", " UAB", "MN5UABEn_B", 3, "MN5_UAB_data", "UAB =", Bar::B, "B"},
    {"MN5UBCEn_c", " UBC", "MN5UBCEn_B", 4, "MN5_UBC_data", "UBC =", Bar::B, "B"},
    {"MN5UCAEn_c", " UCA", "MN5UCAEn_B", 5, "MN5_UCA_data", "UCA =", Bar::B, "B"},
    {"MN5U0En_c", "  U0", "MN5U0En_B", 5, "MN_U0_data", "U0 =", Bar::B0, "B"},
    {"MN5I0iEn_c", "  I0и", "MN5II0iEn_B", 3, "MN_I0i_data", "I0и =", Bar::I0, "A"},
    {"MN5I0rEn_c", "  I0р", "MN5I0rEn_B", 4, "MN_I0r_data", "I0p =", Bar::I0, "A"},
};
// The rows M57 does not offer.
constexpr int kM57Hidden[] = {kI0r, kU0, kUA, kUB, kUC, kUAB, kUBC, kUCA};

// FR5 value labels in the order of the two columns, with their captions.
struct Fr5Label {
  TLabel* TMeasurePage::*label;
  const char* captionName;
  const char* caption;
};
constexpr Fr5Label kFr5Labels[12] = {
    {&TMeasurePage::DT_Iavn_data, "DT_Iavn_L", "Iaвн ="},
    {&TMeasurePage::DT_Ibvn_data, "DT_Ibvn_L", "Ibвн ="},
    {&TMeasurePage::DT_Icvn_data, "DT_Icvn_L", "Icвн ="},
    {&TMeasurePage::DT_Iann_data, "DT_Iann_L", "Iaнн ="},
    {&TMeasurePage::DT_Ibnn_data, "DT_Ibnn_L", "Ibнн ="},
    {&TMeasurePage::DT_Icnn_data, "DT_Icnn_L", "Icнн ="},
    {&TMeasurePage::DT_Iad_data, "DT_Iad_L", "Iaд ="},
    {&TMeasurePage::DT_Ibd_data, "DT_Ibd_L", "Ibд ="},
    {&TMeasurePage::DT_Icd_data, "DT_Icd_L", "Icд ="},
    {&TMeasurePage::DT_I0i_data, "DT_I0i_L", "I0и ="},
    {&TMeasurePage::DT_U0_data, "DT_U0_L", "U0 ="},
    {&TMeasurePage::DT_I0r_data, "DT_I0r_L", "I0p ="},
};

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// Scale value of a bar: the top of its range minus its position.
int ScaleOf(const TScrollBar* bar, int top) { return top - bar->Position(); }

void Line(TCanvas* c, TPoint from, TPoint to) {
  c->MoveTo(from.x, from.y);
  c->LineTo(to.x, to.y);
}

// Arrow head at tip t for the screen direction (dx, dy): every product
// term is cut toward zero on its own before it meets a pixel coordinate.
// The MN5 style adds the thin base with its two sides; the FR5 style draws
// only the two wings, with the thick pen.
void ArrowHead(TCanvas* c, TPoint t, int dx, int dy, bool withBase) {
  double l = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (l == 0) l = 1;
  const auto along = [&](int k) { return Point(Trunc(k * dx / l), Trunc(k * dy / l)); };
  const auto across = [&](int k) { return Point(Trunc(k * dy / l), Trunc(-k * dx / l)); };
  const auto add = [](TPoint p, TPoint q) { return Point(p.x + q.x, p.y + q.y); };
  const auto sub = [](TPoint p, TPoint q) { return Point(p.x - q.x, p.y - q.y); };

  const TPoint base = sub(t, along(10));
  const TPoint left = add(base, across(4)), right = sub(base, across(4));
  if (withBase) {
    c->Pen()->SetWidth(1);
    Line(c, base, left);
    Line(c, left, t);
    Line(c, base, right);
    Line(c, right, t);
  } else {
    c->Pen()->SetWidth(2);
    Line(c, left, t);
    Line(c, right, t);
  }
  c->Pen()->SetWidth(2);
  for (int i = 0; i <= 4; ++i) {
    const TPoint p = sub(t, along(10 - i));
    Line(c, p, add(p, across(4 - i)));
    Line(c, p, sub(p, across(4 - i)));
  }
}

void SetColour(TCanvas* c, TColor colour) {
  c->Brush()->SetColor(colour);
  c->Pen()->SetColor(colour);
}

// The phasor rotated by -angle: x' horizontal, y' vertical.
struct Rotated {
  double x, y;
};
Rotated Rotate(int64_t a, int64_t b, double angle) {
  return {b * std::cos(angle) + a * std::sin(angle), a * std::cos(angle) - b * std::sin(angle)};
}

// MN5/M57 and zero-sequence arrow: a positive y' is drawn below the centre.
void DrawValueVector(TBitmap* bitmap, int64_t a, int64_t b, int scale, TColor colour,
                     double angle) {
  const Rotated r = Rotate(a, b, angle);
  const int xr = Trunc(r.x), yr = Trunc(r.y);
  const double s = scale * 100 * 0.00625;
  const int x = Trunc(xr / s), y = Trunc(yr / s);
  TCanvas* c = bitmap->Canvas();
  SetColour(c, colour);
  const TPoint tip = Point(kCentre + x, kCentre + y);
  c->Pen()->SetWidth(3);
  Line(c, Point(kCentre, kCentre), tip);
  ArrowHead(c, tip, x, y, true);
  c->Pen()->SetWidth(1);
}

// One FR5 phase: HV arrow, differential arrow from the HV tip, LV arrow; a
// positive y' is drawn upward here.
struct PhaseArrows {
  int64_t hv[2], lv[2], diff[2];  // (a, b) each
};
void DrawFR5VectorTriple(TBitmap* bitmap, const PhaseArrows& p, double scale, bool showDiff,
                         TColor diffColour, TColor lvColour, TColor hvColour, double angle) {
  const auto scaled = [&](const int64_t (&v)[2]) {
    const Rotated r = Rotate(v[0], v[1], angle);
    return Point(Trunc(r.x / scale), Trunc(r.y / scale));
  };
  const TPoint hv = scaled(p.hv), lv = scaled(p.lv), diff = scaled(p.diff);
  TCanvas* c = bitmap->Canvas();
  const TPoint centre = Point(kCentre, kCentre);

  SetColour(c, hvColour);
  const TPoint h = Point(kCentre + hv.x, kCentre - hv.y);
  c->Pen()->SetWidth(3);
  Line(c, centre, h);
  ArrowHead(c, h, hv.x, -hv.y, false);

  if (showDiff) {
    SetColour(c, diffColour);
    const TPoint e = Point(h.x - diff.x, h.y + diff.y);
    c->Pen()->SetWidth(2);
    Line(c, h, e);
    ArrowHead(c, e, -diff.x, diff.y, false);
  }

  SetColour(c, lvColour);
  const TPoint v = Point(kCentre + lv.x, kCentre - lv.y);
  c->Pen()->SetWidth(1);
  Line(c, centre, v);
  ArrowHead(c, v, lv.x, -lv.y, false);
  c->Pen()->SetWidth(1);
}

// Draws the named picture on the bitmap afresh (a copy of the shared one
// would keep that one's pixels as well). The picture draws with the pen,
// brush and font it finds: they are set as on the new bitmap the shared one
// was drawn on. The pixels the bitmap held go first: they may be shared with
// a picture box.
void TakePicture(TBitmap* bitmap, const char* name) {
  RegisterProgramPictures();
  TCanvas* c = bitmap->Canvas();
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetColor(clWhite);
  c->Brush()->SetStyle(bsSolid);
  const TFont fresh;
  c->Font()->Assign(&fresh);
  bitmap->SetSize(0, 0);
  bitmap->LoadFromResourceName(name);
}

void PrintValue(TBitmap* bitmap, int x, int y, double value) {
  TCanvas* c = bitmap->Canvas();
  c->Font()->SetSize(20);
  c->Font()->SetColor(clRed);
  c->Brush()->SetColor(clGrayText);
  c->TextOut(x, y, platform::FloatToStr(value));
}

void DrawCharacteristic(TBitmap* bitmap, const CharacteristicPicture& p) {
  TakePicture(bitmap, p.picture);
  if (p.limitShown) PrintValue(bitmap, 140, 200, p.limit);
  PrintValue(bitmap, 190, 40, p.value);
}

// The size of a program picture, drawn once to learn it.
TPoint PictureSize(const char* name) {
  static std::map<std::string, TPoint> sizes;
  auto it = sizes.find(name);
  if (it == sizes.end()) {
    RegisterProgramPictures();
    TBitmap picture;
    picture.LoadFromResourceName(name);
    it = sizes.emplace(name, Point(picture.Width(), picture.Height())).first;
  }
  return it->second;
}

}  // namespace

// ---- Controls -------------------------------------------------------------

void TMeasurePage::CreateVectorControls() {
  TForm* owner = &Host.Window();
  const auto label = [owner](TWinControl* parent, const String& name, const String& caption,
                             int left, int top) {
    return PlaceLabel(owner, parent, name, caption, left, top);
  };
  const auto check = [owner](TWinControl* parent, const char* name, const char* caption,
                             int left, int top, int width) {
    return PlaceCaptioned<TCheckBox>(owner, parent, name, caption, left, top, width, 17);
  };
  const auto colourBox = [owner](TWinControl* parent, const char* name, int left, int top) {
    return PlaceControl<TColorBox>(owner, parent, name, left, top, 109, 22);
  };
  const auto button = [owner](TWinControl* parent, const char* name, const char* caption,
                              int left, int top) {
    return PlaceCaptioned<TButton>(owner, parent, name, caption, left, top, 100, 22);
  };
  const auto picture = [owner](TWinControl* parent, const char* name) {
    return PlaceControl<TPaintBox>(owner, parent, name, 8, 18, kPictureSize, kPictureSize);
  };
  const auto bar = [this, owner](TWinControl* parent, const char* name, int left, int top) {
    TScrollBar* b = new TScrollBar(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetKind(sbVertical);
    b->SetBounds(left, 52, 17, 340);
    b->SetParams(top - 5, 5, top - 5);
    b->SetTabStop(false);
    b->OnChange = [this](TObject* s) { FR5ScrollBarIChange(s); };
    return b;
  };

  // MN5/M57: one row per phasor, then the overlay option.
  for (int i = 0; i < MN5VectorCount; ++i) {
    const MN5Row& r = kMN5Rows[i];
    const int y = 16 + 23 * i;
    MN5VectorEn[i] = check(MN5Vector, r.check, r.checkCaption, 8, y + 3, 64);
    MN5VectorColor[i] = colourBox(MN5Vector, r.box, 76, y);
    const String stem = String(r.data).substr(0, String(r.data).size() - 5);
    MN5VectorCaption[i] = label(MN5Vector, stem + "_L", r.caption, 192, y + 4);
    MN5VectorData[i] = label(MN5Vector, r.data, "-", 236, y + 4);
  }
  MN5GraffSumm = check(MN5Vector, "MN5GraffSumm", "Совмещение графиков", 8, 294, 200);
  // A colour list is read by the phasor its row shows.
  const auto colourOf = [](TColorBox* box, const String& phasor) {
    box->SetAccessibleName("Цвет " + phasor.substr(phasor.find_first_not_of(' ')));
  };
  for (int i = 0; i < MN5VectorCount; ++i) colourOf(MN5VectorColor[i], kMN5Rows[i].checkCaption);

  // FR5: three phases with their colour dialogs, three zero-sequence
  // phasors with colour boxes, the options, then the value labels.
  FR5IAEn_c = check(FR5Vector, "FR5IAEn_c", "  Ia", 8, 19, 56);
  FR5IBEn_c = check(FR5Vector, "FR5IBEn_c", "  Ib", 8, 43, 56);
  FR5ICEn_c = check(FR5Vector, "FR5ICEn_c", "  Ic", 8, 67, 56);
  FR5U0En_c = check(FR5Vector, "FR5U0En_c", "  U0", 8, 91, 56);
  FR5I0iEn_c = check(FR5Vector, "FR5I0iEn_c", "  I0и", 8, 115, 56);
  FR5I0rEn_c = check(FR5Vector, "FR5I0rEn_c", "  I0р", 8, 139, 56);
  FR5_IASetting = button(FR5Vector, "FR5_IASetting", "Настройка IA", 68, 16);
  Button1 = button(FR5Vector, "Button1", "Настройка IB", 68, 40);
  Button3 = button(FR5Vector, "Button3", "Настройка IC", 68, 64);
  FR5U0En_B = colourBox(FR5Vector, "FR5U0En_B", 68, 88);
  FR5II0iEn_B = colourBox(FR5Vector, "FR5II0iEn_B", 68, 112);
  FR5I0rEn_B = colourBox(FR5Vector, "FR5I0rEn_B", 68, 136);
  colourOf(FR5U0En_B, FR5U0En_c->Caption());
  colourOf(FR5II0iEn_B, FR5I0iEn_c->Caption());
  colourOf(FR5I0rEn_B, FR5I0rEn_c->Caption());
  FR5VectorEn = check(FR5Vector, "FR5VectorEn", "Отображать векторную диаграмму", 8, 162, 265);
  FR5GraffSumm = check(FR5Vector, "FR5GraffSumm", "Совмещение графиков", 8, 180, 200);
  for (int i = 0; i < 12; ++i) {
    const int x = i < 6 ? 8 : 144, y = 202 + 19 * (i % 6);
    label(FR5Vector, kFr5Labels[i].captionName, kFr5Labels[i].caption, x, y);
    TLabel* value = this->*kFr5Labels[i].label;
    value->SetLeft(x + 42);
    value->SetTop(y);
  }
  FR5_IASetting->OnClick = [this](TObject* s) { FR5_IASettingClick(s); };
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };

  // The two pictures with their scale bars: currents left, voltages right.
  FR5_DTDiagrPic = picture(FR5_DTDiagr, "FR5_DTDiagrPic");
  FR5ScrollBarIDat_L = label(FR5_DTDiagr, "FR5ScrollBarIDat_L", "Max", 392, 18);
  FR5ScrollBarIDat = label(FR5_DTDiagr, "FR5ScrollBarIDat", "5A", 392, 34);
  FR5ScrollBarI = bar(FR5_DTDiagr, "FR5ScrollBarI", 396, 155);
  FR5ScrollBarI->SetAccessibleName("Масштаб тока");
  FR5ScrollBarBDat = label(FR5_DTDiagr, "FR5ScrollBarBDat", "5B", 440, 34);
  FR5ScrollBarB = bar(FR5_DTDiagr, "FR5ScrollBarB", 444, 205);
  FR5ScrollBarB->SetAccessibleName("Масштаб напряжения");
  FR5_DoDiagrPic = picture(FR5_DoDiagr, "FR5_DoDiagrPic");
  FR5ScrollBarI0Dat_L = label(FR5_DoDiagr, "FR5ScrollBarI0Dat_L", "Max", 392, 18);
  FR5ScrollBarI0Dat = label(FR5_DoDiagr, "FR5ScrollBarI0Dat", "5A", 392, 34);
  FR5ScrollBarI0 = bar(FR5_DoDiagr, "FR5ScrollBarI0", 396, 155);
  FR5ScrollBarI0->SetAccessibleName("Масштаб тока");
  FR5ScrollBarB0Dat = label(FR5_DoDiagr, "FR5ScrollBarB0Dat", "5B", 440, 34);
  FR5ScrollBarB0 = bar(FR5_DoDiagr, "FR5ScrollBarB0", 444, 205);
  FR5ScrollBarB0->SetAccessibleName("Масштаб напряжения");
}

void TMeasurePage::FillColorBox(TColorBox* box, int index) {
  box->Items()->BeginUpdate();
  box->Items()->Clear();
  for (int i = 0; i < 8; ++i) box->AddColor(kVectorColors[i].name, VectorColor(i));
  box->Items()->EndUpdate();
  box->SetItemIndex(index);
}

void TMeasurePage::InitVectorColorBoxes() {
  FillColorBox(FR5II0iEn_B, 3);
  FillColorBox(FR5I0rEn_B, 4);
  FillColorBox(FR5U0En_B, 5);
  for (int row : {kIA, kIB, kIC, kI0i, kI0r, kU0, kUA, kUB, kUC, kUAB, kUBC, kUCA})
    FillColorBox(MN5VectorColor[row], kMN5Rows[row].startColour);
}

String TMeasurePage::FormatVectorText(int a, int b, const String& unit, double factor,
                                      int multiplier) {
  return VectorText(a, b, unit, factor, multiplier, VectorRefAngle);
}

// ---- Drawing --------------------------------------------------------------

uint16_t TMeasurePage::PhasorReg(unsigned reg) const {
  const TMODBUS* d = Host.Terminal();
  return d && reg < d->RegCount ? d->RegImage[reg].load() : 0;
}

bool TMeasurePage::PhasorGate(TCheckBox* on, int64_t a, int64_t b) {
  if (!on->Checked() || VectorMagnitude(a, b) <= 10) return false;
  if (!VectorRefValid) {
    VectorRefAngle = VectorPhase(a, b);
    VectorRefValid = 1;
  }
  return true;
}

void TMeasurePage::DrawMN5Row(PhasorStrokes& strokes, int row, int64_t a, int64_t b) {
  const MN5Row& r = kMN5Rows[row];
  if (!PhasorGate(MN5VectorEn[row], a, b)) return;
  const TScrollBar* bar = r.bar == Bar::I    ? FR5ScrollBarI
                          : r.bar == Bar::B  ? FR5ScrollBarB
                          : r.bar == Bar::I0 ? FR5ScrollBarI0
                                             : FR5ScrollBarB0;
  const int top = r.bar == Bar::I || r.bar == Bar::I0 ? 155 : 205;
  strokes.push_back([a, b, scale = ScaleOf(bar, top), colour = MN5VectorColor[row]->Selected(),
                     angle = VectorRefAngle](TBitmap* bitmap) {
    DrawValueVector(bitmap, a, b, scale, colour, angle);
  });
  MN5VectorData[row]->SetCaption(VectorText(a, b, r.unit, 0.01, 1, VectorRefAngle));
}

void TMeasurePage::DrawPhaseVectors(PhasorStrokes& strokes) {
  const auto s = [this](unsigned reg) -> int64_t { return static_cast<int16_t>(PhasorReg(reg)); };
  for (int row : {kIA, kIB, kIC}) {
    const unsigned n = 1536 + 2 * row;
    DrawMN5Row(strokes, row, s(n), s(n + 1));
  }
  if (PhasorReg(84) != 0) {
    if (Host.TerminalType() == 8) {
      for (int row : {kUA, kUB, kUC}) {
        MN5VectorEn[row]->SetEnabled(true);
        MN5VectorColor[row]->SetEnabled(true);
        MN5VectorData[row]->SetVisible(true);
      }
    }
    for (int row : {kUA, kUB, kUC}) {
      const unsigned n = 1546 + 2 * (row - kUA);
      DrawMN5Row(strokes, row, s(n), s(n + 1));
    }
    // Line voltages as differences of the phase voltages: UA - UB, UB - UC, UC - UA.
    for (int row : {kUAB, kUBC, kUCA}) {
      const int i = row - kUAB;
      const unsigned n = 1546 + 2 * i, m = 1546 + 2 * ((i + 1) % 3);
      DrawMN5Row(strokes, row, s(n) - s(m), s(n + 1) - s(m + 1));
    }
  } else {
    for (int row : {kUA, kUB, kUC}) {
      MN5VectorEn[row]->SetEnabled(false);
      MN5VectorColor[row]->SetEnabled(false);
      MN5VectorData[row]->SetVisible(false);
    }
    for (int row : {kUAB, kUBC, kUCA}) {
      const unsigned n = 1546 + 2 * (row - kUAB);
      DrawMN5Row(strokes, row, s(n), s(n + 1));
    }
  }
}

void TMeasurePage::DrawZeroSeqVectors(PhasorStrokes& strokes) {
  const auto s = [this](unsigned reg) -> int64_t { return static_cast<int16_t>(PhasorReg(reg)); };
  DrawMN5Row(strokes, kU0, s(1552), s(1553));
  DrawMN5Row(strokes, kI0i, s(1542), s(1543));
  DrawMN5Row(strokes, kI0r, s(1544), s(1545));
}

void TMeasurePage::DrawFR5CurrentVectors(PhasorStrokes& strokes) {
  const auto s = [this](unsigned reg) -> int64_t { return static_cast<int16_t>(PhasorReg(reg)); };
  VectorRefValid = 0;
  TCheckBox* const phases[3] = {FR5IAEn_c, FR5IBEn_c, FR5ICEn_c};
  for (int phase = 0; phase < 3; ++phase) {
    const unsigned n = 1536 + 2 * phase;
    PhaseArrows p{{s(n), s(n + 1)}, {s(n + 6), s(n + 7)}, {s(n + 18), s(n + 19)}};
    if (!PhasorGate(phases[phase], p.hv[0], p.hv[1])) continue;
    const int* settings = &PhaseVectorSettings[phase * 4];
    const double scale = ScaleOf(FR5ScrollBarI, 155) * 100 * 0.00625;
    strokes.push_back([p, scale, showDiff = settings[3] != 0, diff = VectorColor(settings[2]),
                       lv = VectorColor(settings[0]), hv = VectorColor(settings[1]),
                       angle = VectorRefAngle](TBitmap* bitmap) {
      DrawFR5VectorTriple(bitmap, p, scale, showDiff, diff, lv, hv, angle);
    });
  }
}

void TMeasurePage::DrawFR5ZeroSeqRow(PhasorStrokes& strokes, TCheckBox* on, TColorBox* colour,
                                     TScrollBar* bar, int scaleTop, uint16_t reg) {
  const int64_t a = static_cast<int16_t>(PhasorReg(reg));
  const int64_t b = static_cast<int16_t>(PhasorReg(reg + 1));
  if (!PhasorGate(on, a, b)) return;
  strokes.push_back([a, b, scale = ScaleOf(bar, scaleTop), c = colour->Selected(),
                     angle = VectorRefAngle](TBitmap* bitmap) {
    DrawValueVector(bitmap, a, b, scale, c, angle);
  });
}

void TMeasurePage::DrawFR5ZeroSeqVectors(PhasorStrokes& strokes) {
  DrawFR5ZeroSeqRow(strokes, FR5U0En_c, FR5U0En_B, FR5ScrollBarB0, 205, 1550);
  DrawFR5ZeroSeqRow(strokes, FR5I0iEn_c, FR5II0iEn_B, FR5ScrollBarI0, 155, 1548);
  DrawFR5ZeroSeqRow(strokes, FR5I0rEn_c, FR5I0rEn_B, FR5ScrollBarI0, 155, 1552);
}

void TMeasurePage::DrawVectorDiagrams() {
  TBitmap* bitmap = VectorDiagramBitmap.get();
  if (!bitmap) return;
  const int type = Host.TerminalType();
  FR5_DTDiagr->SetVisible(true);
  FR5_DoDiagr->SetVisible(true);

  const bool m57 = type == 11;
  for (int row : kM57Hidden) {
    for (TControl* c : std::initializer_list<TControl*>{MN5VectorEn[row], MN5VectorColor[row],
                                                         MN5VectorData[row], MN5VectorCaption[row]})
      c->SetVisible(!m57);
    if (m57) MN5VectorEn[row]->SetChecked(false);
  }

  FR5ScrollBarIDat->SetCaption(platform::IntToStr(ScaleOf(FR5ScrollBarI, 155)) + "A");
  FR5ScrollBarBDat->SetCaption(platform::IntToStr(ScaleOf(FR5ScrollBarB, 205)) + "B");
  FR5ScrollBarI0Dat->SetCaption(platform::IntToStr(ScaleOf(FR5ScrollBarI0, 155)) + "A");
  FR5ScrollBarB0Dat->SetCaption(platform::IntToStr(ScaleOf(FR5ScrollBarB0, 205)) + "B");

  // The bitmap the size of the pictures, without pixels: the phasor
  // pictures are drawn on their own bitmap of that size.
  const auto fitBitmap = [&] {
    bitmap->SetSize(0, 0);
    bitmap->SetSize(FR5_DTDiagrPic->Width(), FR5_DTDiagrPic->Height());
  };
  // A phasor picture replaces the box's whole. It is drawn from the strokes
  // of this refresh when the box is first painted or read: until then the
  // box holds no pixels. DIAGR is the box's size and opaque, so the box
  // takes the picture's pixels without a copy.
  const auto drawPhasors = [&](TPaintBox* box, PhasorStrokes strokes) {
    box->SetPictureMaker([box, strokes = std::move(strokes)] {
      TBitmap picture;
      TakePicture(&picture, "DIAGR");
      for (const auto& stroke : strokes) stroke(&picture);
      box->Canvas()->Draw(0, 0, &picture);
    });
  };
  // Both phasor pictures: the main one with its own phasors and, when the
  // two are combined, the zero sequence's; the other the zero sequence's.
  using Strokes = void (TMeasurePage::*)(PhasorStrokes&);
  const auto drawBoth = [&](Strokes main, Strokes zeroSeq, const TCheckBox* combined) {
    fitBitmap();
    PhasorStrokes first, second;
    (this->*main)(first);
    if (combined->Checked()) (this->*zeroSeq)(first);
    (this->*zeroSeq)(second);
    drawPhasors(FR5_DTDiagrPic, std::move(first));
    drawPhasors(FR5_DoDiagrPic, std::move(second));
  };

  if (type == 10) {
    if (FR5VectorEn->Checked()) {
      FR5_DTDiagr->SetCaption("Токи фаз");
      FR5_DoDiagr->SetCaption("Нулевая последовательность");
    } else if (PhasorReg(84) == 1) {
      // FR5's active setting group code is register 84: the group choice
      // writes it and the group caption follows it.
      FR5_DTDiagr->SetCaption("ДТ1");
      FR5_DoDiagr->SetCaption("ДO1");
    } else {
      FR5_DTDiagr->SetCaption("ДТ2");
      FR5_DoDiagr->SetCaption("ДO2");
    }
    FR5Vector->SetVisible(true);
    if (FR5VectorEn->Checked()) {
      for (TControl* c : std::initializer_list<TControl*>{
               FR5ScrollBarI, FR5ScrollBarI0, FR5ScrollBarB0, FR5ScrollBarIDat,
               FR5ScrollBarI0Dat, FR5ScrollBarB0Dat, FR5ScrollBarIDat_L, FR5ScrollBarI0Dat_L})
        c->SetVisible(true);
      FR5ScrollBarB->SetVisible(false);
      FR5ScrollBarBDat->SetVisible(false);
      drawBoth(&TMeasurePage::DrawFR5CurrentVectors, &TMeasurePage::DrawFR5ZeroSeqVectors, FR5GraffSumm);
    } else {
      for (TControl* c : std::initializer_list<TControl*>{
               FR5ScrollBarI, FR5ScrollBarB, FR5ScrollBarI0, FR5ScrollBarB0, FR5ScrollBarIDat,
               FR5ScrollBarBDat, FR5ScrollBarI0Dat, FR5ScrollBarB0Dat, FR5ScrollBarIDat_L,
               FR5ScrollBarI0Dat_L})
        c->SetVisible(false);
      // Drawn when first seen or read, as the phasor pictures: the
      // characteristics of this refresh, smaller than the boxes, with
      // nothing of the phasor pictures around them.
      const auto reg = [this](unsigned n) { return PhasorReg(n); };
      const Fr5CharacteristicInputs in = ReadFr5Characteristic(reg);
      const auto drawCharacteristic = [](TPaintBox* box, const CharacteristicPicture& p) {
        box->SetPictureMaker([box, p] {
          TBitmap picture;
          DrawCharacteristic(&picture, p);
          TCanvas* c = box->Canvas();
          c->Brush()->SetStyle(bsSolid);
          c->Brush()->SetColor(clBtnFace);
          c->FillRect(TRect{0, 0, box->Width(), box->Height()});
          c->Draw(0, 0, &picture);
        });
      };
      const CharacteristicPicture zero = CutoffCharacteristic(in);
      drawCharacteristic(FR5_DTDiagrPic, DifferentialCharacteristic(in));
      drawCharacteristic(FR5_DoDiagrPic, zero);
      // The bitmap the size of the last picture, without its pixels.
      const TPoint size = PictureSize(zero.picture);
      bitmap->SetSize(0, 0);
      bitmap->SetSize(size.x, size.y);
    }
    return;
  }

  for (TControl* c : std::initializer_list<TControl*>{
           FR5ScrollBarI, FR5ScrollBarB, FR5ScrollBarI0, FR5ScrollBarB0, FR5ScrollBarIDat,
           FR5ScrollBarBDat, FR5ScrollBarI0Dat, FR5ScrollBarB0Dat})
    c->SetVisible(true);
  FR5_DTDiagr->SetCaption("Токи и напряжения");
  FR5_DoDiagr->SetCaption("Нулевая последовательность");
  MN5Vector->SetVisible(true);
  VectorRefValid = 0;
  drawBoth(&TMeasurePage::DrawPhaseVectors, &TMeasurePage::DrawZeroSeqVectors, MN5GraffSumm);
}

// ---- Colour dialog and scale bars -------------------------------------------

void TMeasurePage::ShowColorDialog(int phase) {
  int* record = &PhaseVectorSettings[phase * 4];
  std::unique_ptr<TForm12> dialog(
      new TForm12(&Host.Window(), &record[0], &record[1], &record[2], &record[3]));
  dialog->ShowModal();
}

void TMeasurePage::FR5_IASettingClick(TObject*) { ShowColorDialog(0); }
void TMeasurePage::Button1Click(TObject*) { ShowColorDialog(1); }
void TMeasurePage::Button3Click(TObject*) { ShowColorDialog(2); }

void TMeasurePage::FR5ScrollBarIChange(TObject*) { DrawVectorDiagrams(); }
