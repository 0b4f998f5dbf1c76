// Phasor pictures of the MN5, M57 and FR5 measurement pages drawn from a
// hand-set PhasorBlock; pixels probed on the two paint boxes.
#include <QCoreApplication>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "measure_fixture.h"
#include "pages/measure/phasors.h"
#include "support/testhooks.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace measure_test {
namespace {

const TColor kFuchsia = RGB(255, 0, 255), kGreen = RGB(0, 128, 0), kBrown = RGB(128, 0, 0),
             kBlue = RGB(0, 0, 255), kOlive = RGB(128, 128, 0), kRed = RGB(255, 0, 0);

class VectorsTest : public MeasurePageTest {
 protected:
  void Open(int deviceType) {
    Terminal(deviceType);
    page_->InitVectorColorBoxes();
  }
  void Check(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      auto* c = form_->Find<TCheckBox>(n);
      ASSERT_NE(c, nullptr) << n;
      c->SetChecked(true);
    }
  }
  TColor Dt(int x, int y) { return page_->FR5_DTDiagrPic->Canvas()->Pixels(x, y); }
  TColor Do(int x, int y) { return page_->FR5_DoDiagrPic->Canvas()->Pixels(x, y); }
  // Number of pixels of the colour in the picture.
  int Count(TPaintBox* box, TColor colour) {
    int n = 0;
    for (int y = 0; y < box->Height(); ++y)
      for (int x = 0; x < box->Width(); ++x) n += box->Canvas()->Pixels(x, y) == colour;
    return n;
  }
  bool ShowsOnlyBackground(TPaintBox* box) {
    TBitmap* diagr = ResourceBitmap("DIAGR");
    for (int y = 0; y < diagr->Height(); ++y)
      for (int x = 0; x < diagr->Width(); ++x)
        if (box->Canvas()->Pixels(x, y) != diagr->Canvas()->Pixels(x, y)) return false;
    return true;
  }
};

// IA along the horizontal sets the reference; IB at +90° to it lies at the
// bottom (the -90° mark) and says -90; a 500-unit phasor at scale 5 ends
// at 160 pixels (the tip pixel itself is not drawn, as with LineTo).
TEST_F(VectorsTest, MN5ReferencePointsRightAndPlus90IsAtTheBottom) {
  Open(8);
  Set({{84, 1}, {1536, 0}, {1537, 500}, {1538, 500}, {1539, 0}});
  Check({"MN5IAEn_c", "MN5IBEn_c"});
  page_->DrawVectorDiagrams();

  EXPECT_EQ(Dt(300, 189), kFuchsia);
  EXPECT_EQ(Dt(189 + 159, 189), kFuchsia);
  EXPECT_NE(Dt(189 + 161, 189), kFuchsia);
  EXPECT_EQ(Dt(189, 300), kGreen);
  EXPECT_EQ(Dt(189, 189 + 159), kGreen);
  EXPECT_NE(Dt(189, 189 + 161), kGreen);
  EXPECT_EQ(Caption("MN_Ia_data"), "5 A 0 гр.");
  EXPECT_EQ(Caption("MN_Ib_data"), "5 A -90 гр.");
  EXPECT_EQ(Caption("FR5_DTDiagr"), "Токи и напряжения");
  EXPECT_EQ(Caption("FR5_DoDiagr"), "Нулевая последовательность");
  EXPECT_TRUE(Visible("MN5Vector"));
}

struct GateCase {
  const char* name;
  uint16_t iaMagnitude;
  double reference;  // IA along the horizontal, IB vertical
  const char* ibText;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class VectorGate : public VectorsTest, public ::testing::WithParamInterface<GateCase> {};

// A phasor of magnitude 10 is skipped: the next one drawn sets the reference.
TEST_P(VectorGate, MagnitudeAbove10IsDrawn) {
  const GateCase& c = GetParam();
  Open(8);
  Set({{84, 1}, {1536, 0}, {1537, c.iaMagnitude}, {1538, 500}, {1539, 0}});
  Check({"MN5IAEn_c", "MN5IBEn_c"});
  page_->DrawVectorDiagrams();
  EXPECT_DOUBLE_EQ(page_->VectorRefAngle, c.reference);
  EXPECT_EQ(Caption("MN_Ib_data"), c.ibText);
  EXPECT_EQ(Caption("MN_Ia_data"), "-");  // 0.11 A is not above 0.15
}

INSTANTIATE_TEST_SUITE_P(Cases, VectorGate,
                         ::testing::Values(GateCase{"Ten", 10, 1.57, "5 A 0 гр."},
                                           GateCase{"Eleven", 11, 0.0, "5 A -90 гр."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VectorsTest, UncheckedPhasorsLeaveTheBackgroundAndTheirLabels) {
  Open(8);
  Set({{84, 1}, {1536, 0}, {1537, 500}, {1552, 300}, {1553, 0}});
  page_->MN5VectorData[0]->SetCaption("IA before");
  page_->DrawVectorDiagrams();
  EXPECT_TRUE(ShowsOnlyBackground(page_->FR5_DTDiagrPic));
  EXPECT_TRUE(ShowsOnlyBackground(page_->FR5_DoDiagrPic));
  EXPECT_EQ(Caption("MN_Ia_data"), "IA before");
}

// Register 84 = 0: no phase voltages; the pairs are line voltages as they are.
TEST_F(VectorsTest, LineMeasurementDrawsTheLineVoltagesStraight) {
  Open(8);
  Set({{84, 1}, {1546, 0}, {1547, 1000}, {1548, 0}, {1549, 0xFC18 /* -1000 */}});
  Check({"MN5UAEn_c", "MN5UABEn_c"});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Caption("MN5_UA_data"), "10 B 0 гр.");
  EXPECT_EQ(Caption("MN5_UAB_data"), "20 B 0 гр.");  // UA - UB
  EXPECT_TRUE(form_->Find<TControl>("MN5UAEn_c")->Enabled());

  Set({{84, 0}});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Caption("MN5_UAB_data"), "10 B 0 гр.");
  for (const char* name : {"MN5UAEn_c", "MN5UBEn_c", "MN5UCEn_c", "MN5UAEn_B", "MN5UBEn_B",
                           "MN5UCEn_B"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(form_->Find<TControl>(name)->Enabled());
  }
  for (const char* name : {"MN5_UA_data", "MN5_UB_data", "MN5_UC_data"})
    EXPECT_FALSE(Visible(name)) << name;
  // UAB (box index 3, blue) straight from 1546/1547: at 0°, 1000 units at
  // scale 5 (B bar) is 320 pixels.
  EXPECT_EQ(Dt(300, 189), kBlue);
}

// Differences of two registers do not wrap at 16 bits.
TEST_F(VectorsTest, LineVoltageOfFullScalePhasors) {
  Open(8);
  Set({{84, 1}, {1546, 0}, {1547, 30000}, {1548, 0}, {1549, 0x8AD0 /* -30000 */}});
  Check({"MN5UABEn_c"});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Caption("MN5_UAB_data"), "600 B 0 гр.");
}

TEST_F(VectorsTest, M57OffersOnlyPhaseCurrentsAndI0i) {
  Open(8);
  for (TCheckBox* c : page_->MN5VectorEn) c->SetChecked(true);
  form_->DeviceType = 11;
  page_->DrawVectorDiagrams();
  const char* kept[] = {"MN5IAEn_c", "MN5IBEn_c", "MN5ICEn_c", "MN5I0iEn_c"};
  for (const char* name : kept) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Visible(name));
    EXPECT_TRUE(form_->Find<TCheckBox>(name)->Checked());
  }
  const char* gone[] = {"MN5I0rEn_c", "MN5U0En_c", "MN5UAEn_c", "MN5UBEn_c",
                        "MN5UCEn_c", "MN5UABEn_c", "MN5UBCEn_c", "MN5UCAEn_c"};
  for (const char* name : gone) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Visible(name));
    EXPECT_FALSE(form_->Find<TCheckBox>(name)->Checked());
  }
  for (const char* name : {"MN5I0rEn_B", "MN5UCAEn_B", "MN_I0r_data", "MN_U0_data", "MN_I0r_L",
                           "MN5_UAB_L"})
    EXPECT_FALSE(Visible(name)) << name;

  form_->DeviceType = 8;
  page_->DrawVectorDiagrams();
  for (const char* name : gone) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Visible(name));
    EXPECT_FALSE(form_->Find<TCheckBox>(name)->Checked());
  }
}

TEST_F(VectorsTest, ScaleBarsRedrawAtOnceWithTheirScale) {
  Open(8);
  Set({{84, 1}, {1536, 0}, {1537, 500}});
  Check({"MN5IAEn_c"});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Caption("FR5ScrollBarIDat"), "5A");
  EXPECT_EQ(Caption("FR5ScrollBarBDat"), "5B");
  EXPECT_EQ(Caption("FR5ScrollBarI0Dat"), "5A");
  EXPECT_EQ(Caption("FR5ScrollBarB0Dat"), "5B");
  EXPECT_EQ(Dt(300, 189), kFuchsia);

  page_->FR5ScrollBarI->ScrollByUser(5);  // scale 150: 500 units are 5 pixels
  EXPECT_EQ(Caption("FR5ScrollBarIDat"), "150A");
  EXPECT_NE(Dt(300, 189), kFuchsia);
  EXPECT_EQ(Dt(189 + 4, 189), kFuchsia);
  EXPECT_NE(Dt(189 + 6, 189), kFuchsia);
  page_->FR5ScrollBarB0->ScrollByUser(5);
  EXPECT_EQ(Caption("FR5ScrollBarB0Dat"), "200B");
  EXPECT_FALSE(page_->FR5ScrollBarI->TabStop());
}

TEST_F(VectorsTest, ZeroSequencePictureAndOverlay) {
  Open(8);
  // U0 along the horizontal, I0и at +90°.
  Set({{84, 1}, {1552, 0}, {1553, 500}, {1542, 500}, {1543, 0}});
  Check({"MN5U0En_c", "MN5I0iEn_c"});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Do(300, 189), kRed);   // U0: box index 5
  EXPECT_EQ(Do(189, 300), kBlue);  // I0и: box index 3
  EXPECT_EQ(Caption("MN_I0i_data"), "5 A -90 гр.");
  EXPECT_EQ(Count(page_->FR5_DTDiagrPic, kRed), 0);

  Check({"MN5GraffSumm"});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Dt(300, 189), kRed);
  EXPECT_EQ(Dt(189, 300), kBlue);
}

TEST_F(VectorsTest, ColourBoxesListTheTableAndStartEntries) {
  Open(8);
  const std::pair<const char*, int> boxes[] = {
      {"FR5II0iEn_B", 3}, {"FR5I0rEn_B", 4}, {"FR5U0En_B", 5},   {"MN5IIAEn_B", 0},
      {"MN5IIBEn_B", 1},  {"MN5IICEn_B", 2}, {"MN5II0iEn_B", 3}, {"MN5I0rEn_B", 4},
      {"MN5U0En_B", 5},   {"MN5UAEn_B", 0},  {"MN5UBEn_B", 1},   {"MN5UCEn_B", 2},
      {"MN5UABEn_B", 3},  {"MN5UBCEn_B", 4}, {"MN5UCAEn_B", 5}};
  for (const auto& [name, index] : boxes) {
    SCOPED_TRACE(name);
    auto* box = form_->Find<TColorBox>(name);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Items()->Count(), 8);
    EXPECT_EQ(box->ItemIndex(), index);
    EXPECT_EQ(box->Selected(), VectorColor(index));
    EXPECT_EQ(box->Items()->Strings(0), "Фуксия");
    EXPECT_EQ(box->Items()->Strings(7), "Чёрный");
    EXPECT_EQ(box->Colors(7), RGB(0, 0, 0));
  }
}

// FR5 current picture: HV, then Iд from the HV tip, then LV; +y' upward.
TEST_F(VectorsTest, FR5PhaseArrowsWithTheirColours) {
  Open(10);
  Set({{84, 1},
       {1536, 0}, {1537, 500},            // IA HV: reference, to the right
       {1538, 500}, {1539, 0},            // IB HV: +90°, to the top
       {1542, 0}, {1543, 0xFF06},         // IA LV: -250 horizontal, to the left
       {1554, 200}, {1555, 0}});          // IA Iд: +90°, 64 pixels
  Check({"FR5VectorEn", "FR5IAEn_c", "FR5IBEn_c"});
  page_->PhaseVectorSettings[0 * 4 + 0] = 5;  // phase A: LV red
  page_->PhaseVectorSettings[0 * 4 + 3] = 1;  // Iд shown
  page_->DrawVectorDiagrams();

  EXPECT_EQ(Dt(300, 189), kGreen);   // IA HV, index 1
  EXPECT_EQ(Dt(189, 80), kGreen);    // IB HV at the top
  EXPECT_EQ(Dt(150, 189), kRed);     // IA LV
  EXPECT_EQ(Dt(349, 230), kBrown);   // Iд from (349, 189) down to (349, 253)
  EXPECT_EQ(Caption("FR5_DTDiagr"), "Токи фаз");
  EXPECT_EQ(Caption("FR5_DoDiagr"), "Нулевая последовательность");
  EXPECT_TRUE(Visible("FR5Vector"));
  EXPECT_TRUE(Visible("FR5ScrollBarI"));
  EXPECT_FALSE(Visible("FR5ScrollBarB"));
  EXPECT_FALSE(Visible("FR5ScrollBarBDat"));
  EXPECT_TRUE(Visible("FR5ScrollBarIDat_L"));

  page_->PhaseVectorSettings[0 * 4 + 3] = 0;
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Count(page_->FR5_DTDiagrPic, kBrown), 0);
}

TEST_F(VectorsTest, FR5PhaseWithSmallHVCurrentShowsNoArrow) {
  Open(10);
  Set({{84, 1}, {1538, 10}, {1539, 0}, {1544, 0}, {1545, 500}, {1556, 0}, {1557, 500}});
  Check({"FR5VectorEn", "FR5IBEn_c"});
  page_->PhaseVectorSettings[1 * 4 + 3] = 1;
  page_->DrawVectorDiagrams();
  EXPECT_TRUE(ShowsOnlyBackground(page_->FR5_DTDiagrPic));
  EXPECT_EQ(page_->VectorRefValid, 0);
}

TEST_F(VectorsTest, FR5ZeroSequenceGatesEachPhasorAlone) {
  Open(10);
  Set({{84, 1}, {1550, 0}, {1551, 5}, {1548, 0}, {1549, 500}, {1552, 500}, {1553, 0}});
  Check({"FR5VectorEn", "FR5U0En_c", "FR5I0iEn_c", "FR5I0rEn_c"});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Do(300, 189), kBlue);   // I0и, the reference
  EXPECT_EQ(Do(189, 300), kOlive);  // I0р at +90°, drawn downward here
  EXPECT_EQ(Count(page_->FR5_DoDiagrPic, kRed), 0);
  EXPECT_TRUE(ShowsOnlyBackground(page_->FR5_DTDiagrPic));

  Check({"FR5GraffSumm"});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Dt(300, 189), kBlue);
}

// Characteristic mode: the pictures of the active group (register 84) with
// the operate current printed; the reference of the last phasor redraw stays.
TEST_F(VectorsTest, FR5CharacteristicPictures) {
  Open(10);
  Set({{84, 1}, {1536, 0xFE0C /* -500 */}, {1537, 0}, {48, 500}, {405, 50}, {402, 30},
       {403, 100}, {386, 400}});
  Check({"FR5VectorEn", "FR5IAEn_c"});
  page_->DrawVectorDiagrams();
  EXPECT_DOUBLE_EQ(page_->VectorRefAngle, 1.57 + 3.14);
  EXPECT_EQ(Dt(300, 300), RGB(0, 0, 0));  // the phasor background

  form_->Find<TCheckBox>("FR5VectorEn")->SetChecked(false);
  Set({{1536, 0}, {1537, 500}});
  page_->DrawVectorDiagrams();
  EXPECT_DOUBLE_EQ(page_->VectorRefAngle, 1.57 + 3.14);
  EXPECT_EQ(Caption("FR5_DTDiagr"), "ДТ1");
  EXPECT_EQ(Caption("FR5_DoDiagr"), "ДO1");
  for (const char* name : {"FR5ScrollBarI", "FR5ScrollBarI0", "FR5ScrollBarB0", "FR5ScrollBarIDat",
                           "FR5ScrollBarIDat_L", "FR5ScrollBarI0Dat_L"})
    EXPECT_FALSE(Visible(name)) << name;

  // The picture in the top-left corner; outside it nothing of the phasor
  // picture stays.
  EXPECT_EQ(page_->VectorDiagramBitmap->Width(), 297);
  EXPECT_EQ(page_->VectorDiagramBitmap->Height(), 260);
  EXPECT_EQ(Dt(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(Dt(300, 300), ColorToRGB(clBtnFace));
  // Value 0,8 printed red at (190, 40); Ilim 10 at (140, 200); the cut-off
  // prints 4 at (190, 40) only.
  const auto redIn = [](TPaintBox* box, int x0, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 30; ++y)
      for (int x = x0; x < x0 + 60; ++x) n += box->Canvas()->Pixels(x, y) == RGB(255, 0, 0);
    return n;
  };
  EXPECT_GT(redIn(page_->FR5_DTDiagrPic, 190, 40), 20);
  EXPECT_GT(redIn(page_->FR5_DTDiagrPic, 140, 200), 20);
  EXPECT_GT(redIn(page_->FR5_DoDiagrPic, 190, 40), 20);
  EXPECT_EQ(redIn(page_->FR5_DoDiagrPic, 140, 200), 0);

  Set({{84, 2}});
  page_->DrawVectorDiagrams();
  EXPECT_EQ(Caption("FR5_DTDiagr"), "ДТ2");
  EXPECT_EQ(Caption("FR5_DoDiagr"), "ДO2");
}

// Each picture is the same whatever was drawn before it on the bitmap: the
// characteristics (values printed large) leave nothing in the phasor
// background, nor the background in the characteristics.
TEST_F(VectorsTest, FR5PicturesDoNotDependOnTheOneDrawnBefore) {
  Open(10);
  Set({{84, 1}, {48, 500}, {405, 50}, {402, 30}, {403, 100}, {386, 400}});
  const auto pixels = [](TPaintBox* box) {
    std::vector<TColor> px;
    for (int y = 0; y < box->Height(); ++y)
      for (int x = 0; x < box->Width(); ++x) px.push_back(box->Canvas()->Pixels(x, y));
    return px;
  };
  page_->DrawVectorDiagrams();
  const std::vector<TColor> dt = pixels(page_->FR5_DTDiagrPic), zero = pixels(page_->FR5_DoDiagrPic);
  Check({"FR5VectorEn"});
  page_->DrawVectorDiagrams();
  EXPECT_TRUE(ShowsOnlyBackground(page_->FR5_DTDiagrPic));
  EXPECT_TRUE(ShowsOnlyBackground(page_->FR5_DoDiagrPic));
  form_->Find<TCheckBox>("FR5VectorEn")->SetChecked(false);
  page_->DrawVectorDiagrams();
  EXPECT_TRUE(pixels(page_->FR5_DTDiagrPic) == dt);
  EXPECT_TRUE(pixels(page_->FR5_DoDiagrPic) == zero);
}

// The two pictures of a refresh are drawn when first read, with the
// registers, colours and reference of the refresh: what is read later is
// what reading at once gives, whatever changed in between. Until then
// neither box nor the shared bitmap holds pixels; the value labels and the
// reference are set by the refresh itself.
struct LaterCase {
  const char* name;
  int type;
  std::vector<const char*> checks;
  std::vector<std::pair<uint16_t, uint16_t>> atRefresh, after;
  const char* label;  // a label the refresh sets from the registers, if any
  // Colours changed after the refresh.
  std::function<void(TMeasurePage&)> recolour;
};

void PrintTo(const LaterCase& c, std::ostream* os) { *os << c.name; }

const LaterCase kLaterCases[] = {
    {"MN5",
     8,
     {"MN5IAEn_c", "MN5IBEn_c", "MN5U0En_c", "MN5I0iEn_c", "MN5GraffSumm"},
     {{84, 1}, {1536, 0}, {1537, 500}, {1538, 500}, {1539, 0}, {1552, 0}, {1553, 400}, {1542, 300},
      {1543, 0}},
     {{1536, 300}, {1537, 300}, {1538, 0}, {1539, 200}, {1553, 100}, {1542, 0xFF38}},
     "MN_Ib_data",
     [](TMeasurePage& p) {
       p.MN5VectorColor[0]->SetItemIndex(7);
       p.MN5VectorColor[9]->SetItemIndex(7);
     }},
    {"M57",
     11,
     {"MN5IAEn_c", "MN5ICEn_c", "MN5I0iEn_c"},
     {{84, 1}, {1536, 0}, {1537, 500}, {1540, 0xFE0C}, {1541, 0}, {1542, 300}, {1543, 300}},
     {{1536, 0xFF38}, {1540, 100}, {1543, 0}},
     "MN_Ic_data",
     [](TMeasurePage& p) { p.MN5VectorColor[2]->SetItemIndex(7); }},
    {"FR5",
     10,
     {"FR5VectorEn", "FR5IAEn_c", "FR5IBEn_c", "FR5I0iEn_c", "FR5GraffSumm"},
     {{84, 1}, {1536, 0}, {1537, 500}, {1538, 500}, {1539, 0}, {1542, 0}, {1543, 0xFF06},
      {1554, 200}, {1555, 0}, {1548, 0}, {1549, 300}},
     {{1536, 200}, {1537, 200}, {1539, 300}, {1543, 100}, {1554, 0}, {1555, 100}, {1549, 0xFF00}},
     nullptr,
     [](TMeasurePage& p) {
       p.PhaseVectorSettings[0 * 4 + 1] = 7;
       p.PhaseVectorSettings[0 * 4 + 3] = 0;
       p.FR5II0iEn_B->SetItemIndex(7);
     }},
    // The characteristics of the active group, their operate values printed.
    {"FR5Characteristics",
     10,
     {},
     {{84, 1}, {48, 500}, {405, 50}, {402, 30}, {403, 100}, {386, 400}},
     {{84, 2}, {48, 700}, {405 + 512, 80}, {402 + 512, 20}, {403 + 512, 60}, {386 + 512, 300}},
     "FR5_DTDiagr",
     [](TMeasurePage&) {}},
};

class PicturesDrawnLater : public VectorsTest, public ::testing::WithParamInterface<LaterCase> {
 protected:
  void SetRegs(const std::vector<std::pair<uint16_t, uint16_t>>& regs) {
    for (const auto& [reg, value] : regs) form_->Device->RegImage[reg] = value;
  }
  std::vector<TColor> Pixels() {
    std::vector<TColor> px;
    for (TPaintBox* box : {page_->FR5_DTDiagrPic, page_->FR5_DoDiagrPic})
      for (int y = 0; y < box->Height(); ++y)
        for (int x = 0; x < box->Width(); ++x) px.push_back(box->Canvas()->Pixels(x, y));
    return px;
  }
};

TEST_P(PicturesDrawnLater, WithTheValuesOfTheirRefresh) {
  const LaterCase& c = GetParam();
  Open(c.type);
  for (const char* name : c.checks) form_->Find<TCheckBox>(name)->SetChecked(true);
  if (c.type == 10) page_->PhaseVectorSettings[0 * 4 + 3] = 1;

  // Read at once: the pictures, label and reference of each refresh.
  SetRegs(c.atRefresh);
  page_->DrawVectorDiagrams();
  const std::vector<TColor> atOnce = Pixels();
  const String label = c.label ? Caption(c.label) : String();
  const double reference = page_->VectorRefAngle;
  SetRegs(c.after);
  page_->DrawVectorDiagrams();
  ASSERT_FALSE(Pixels() == atOnce) << "the registers after the refresh change nothing";
  if (c.label) {
    ASSERT_NE(Caption(c.label), label) << "the label does not follow the registers";
  }

  SetRegs(c.atRefresh);
  page_->DrawVectorDiagrams();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(vcl::HoldsPaintBuffer(page_->FR5_DTDiagrPic));
  EXPECT_FALSE(vcl::HoldsPaintBuffer(page_->FR5_DoDiagrPic));
  EXPECT_FALSE(vcl::HoldsPixels(*page_->VectorDiagramBitmap));
  if (c.label) {
    EXPECT_EQ(Caption(c.label), label);
  }
  EXPECT_DOUBLE_EQ(page_->VectorRefAngle, reference);

  SetRegs(c.after);
  c.recolour(*page_);
  EXPECT_TRUE(Pixels() == atOnce);
  if (c.label) {
    EXPECT_EQ(Caption(c.label), label);
  }
  EXPECT_FALSE(vcl::HoldsPixels(*page_->VectorDiagramBitmap));
}

INSTANTIATE_TEST_SUITE_P(Variants, PicturesDrawnLater, ::testing::ValuesIn(kLaterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The FR5 value labels of the refresh use the reference of the last redraw.
TEST_F(VectorsTest, FR5LabelsOfTheRefresh) {
  Open(10);
  Set({{84, 1}, {94, 25}, {95, 25}, {1536, 0xFE0C}, {1537, 0}, {1542, 0xFE70 /* -400 */},
       {1543, 100}, {1550, 0}, {1551, 0}});
  Check({"FR5VectorEn", "FR5IAEn_c"});
  page_->InputOutput();
  EXPECT_EQ(Caption("DT_Iavn_data"), "1,25 A 0 гр.");
  EXPECT_EQ(Caption("DT_Iann_data"), "1,03 A 346 гр.");
  EXPECT_EQ(Caption("DT_U0_data"), "-");
}

}  // namespace
}  // namespace measure_test
