// Phasor diagrams of the emulated MN5, M57 and FR5 terminals through the
// main window: the user ticks phasors, the once-a-second refresh draws them,
// the pictures are probed and kept as PNG artefacts; the FR5 colour dialog.
#include <functional>

#include "opening_fixture.h"
#include "pages/measure/colordialog.h"
#include "pages/measure/measurepage.h"
#include "vcl/extctrls.h"
#include "vcl/graphics.h"
#include "vcl/stdctrls.h"

namespace opening_test {
namespace {

const TColor kFuchsia = RGB(255, 0, 255), kGreen = RGB(0, 128, 0), kBrown = RGB(128, 0, 0),
             kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);

class PhasorWindow : public OpeningWindow {
 protected:
  void SetUp() override {
    OpeningWindow::SetUp();
    form_->Emul_Worck->Click();
    ASSERT_EQ(form_->EmulationMode, 1);
    form_->SearchDev->Click();
  }

  void Open(const String& text) {
    TTreeNode* node = nullptr;
    for (TTreeNode* n = form_->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == text) node = n;
    ASSERT_NE(node, nullptr) << text;
    vcl::DblClickNodeByUser(form_->TreeView1, node);
    Settle();
    form_->PageControl1->SetActivePage(form_->TabSheet2);
    vcl::ProcessEventsFor(20);
    page_ = form_->Page<TMeasurePage>();
    ASSERT_NE(page_, nullptr);
  }

  // Ticks the check boxes as the user does.
  void TickBoxes(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      auto* c = form_->Find<TCheckBox>(n);
      ASSERT_NE(c, nullptr) << n;
      ASSERT_FALSE(c->Checked()) << n;
      c->Click();
    }
  }

  // The once-a-second tick: in emulation it redraws the page at once.
  void Refresh() { form_->Timer1->Fire(); }

  String Caption(const char* name) {
    TControl* c = form_->Find<TControl>(name);
    return c ? c->Caption() : String("<none>");
  }

  // The colour somewhere in the 3 × 3 pixels around (x, y).
  static bool Near(TPaintBox* box, int x, int y, TColor colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (box->Canvas()->Pixels(x + dx, y + dy) == colour) return true;
    return false;
  }

  void KeepPictures(const std::string& variant) {
    const fs::path dir = RELAYTOOL_ARTIFACTS_DIR;
    fs::create_directories(dir);
    vcl::ProcessEventsFor(20);
    for (const char* group : {"FR5_DTDiagr", "FR5_DoDiagr", "MN5Vector", "FR5Vector"}) {
      TControl* c = form_->Find<TControl>(group);
      ASSERT_NE(c, nullptr);
      if (!c->Visible()) continue;
      const fs::path png = dir / ("phasor_" + variant + "_" + group + ".png");
      EXPECT_TRUE(vcl::GrabToPng(c, png.string())) << png;
      EXPECT_GT(fs::file_size(png), 0u);
    }
  }

  TMeasurePage* page_ = nullptr;
};

// Emulated MN5: IA (register 1536 = -500) is the reference at 0°, IB and IC
// lag and lead by about 120°.
TEST_F(PhasorWindow, MN5) {
  Open("MN5");
  TickBoxes({"MN5IAEn_c", "MN5IBEn_c", "MN5ICEn_c", "MN5U0En_c", "MN5I0iEn_c"});
  Refresh();

  TPaintBox* dt = page_->FR5_DTDiagrPic;
  EXPECT_EQ(dt->Canvas()->Pixels(300, 189), kFuchsia);
  EXPECT_TRUE(Near(dt, 150, 120, kGreen));  // IB, tip (110, 51)
  EXPECT_TRUE(Near(dt, 149, 258, kBrown));  // IC, tip (109, 327)
  TPaintBox* zero = page_->FR5_DoDiagrPic;
  EXPECT_EQ(zero->Canvas()->Pixels(100, 189), kRed);  // U0 at 180°
  EXPECT_EQ(zero->Canvas()->Pixels(189, 140), kBlue);  // I0и at 90°: the top

  EXPECT_EQ(Caption("MN_Ia_data"), "5 A 0 гр.");
  EXPECT_EQ(Caption("MN_Ib_data"), "4,99 A 119 гр.");
  EXPECT_EQ(Caption("MN_Ic_data"), "4,99 A 240 гр.");
  EXPECT_EQ(Caption("MN_U0_data"), "6 B 179 гр.");
  EXPECT_EQ(Caption("MN_I0i_data"), "3 A 89 гр.");
  EXPECT_EQ(Caption("FR5ScrollBarIDat"), "5A");
  EXPECT_EQ(Caption("FR5_DTDiagr"), "Токи и напряжения");
  EXPECT_TRUE(form_->Find<TControl>("MN5UAEn_c")->Enabled());
  KeepPictures("MN5");
}

TEST_F(PhasorWindow, M57) {
  Open("M57");
  TickBoxes({"MN5IAEn_c", "MN5I0iEn_c"});
  form_->Find<TCheckBox>("MN5U0En_c")->SetChecked(true);  // left over from an MN5
  Refresh();

  EXPECT_FALSE(form_->Find<TCheckBox>("MN5U0En_c")->Checked());
  EXPECT_FALSE(form_->Find<TControl>("MN5U0En_c")->Visible());
  EXPECT_EQ(page_->FR5_DTDiagrPic->Canvas()->Pixels(300, 189), kFuchsia);
  EXPECT_TRUE(Near(page_->FR5_DoDiagrPic, 252, 205, kBlue));  // I0и, tip (316, 221)
  EXPECT_EQ(Caption("MN_Ia_data"), "5 A 0 гр.");
  EXPECT_EQ(Caption("MN_I0i_data"), "4,12 A 346 гр.");
  KeepPictures("M57");
}

// Emulated FR5: phase A's HV current is the reference; its LV current
// (-400, 100) is drawn upward at 346°.
TEST_F(PhasorWindow, FR5PhasorsAndCharacteristics) {
  Open("FR5");
  TickBoxes({"FR5VectorEn", "FR5IAEn_c", "FR5I0rEn_c"});
  Refresh();

  TPaintBox* dt = page_->FR5_DTDiagrPic;
  EXPECT_EQ(dt->Canvas()->Pixels(300, 189), kGreen);  // HV
  EXPECT_TRUE(Near(dt, 252, 173, kGreen));            // LV, tip (316, 157)
  EXPECT_EQ(Caption("FR5_DTDiagr"), "Токи фаз");
  EXPECT_EQ(Caption("DT_Iavn_data"), "1,25 A 0 гр.");
  EXPECT_EQ(Caption("DT_Iann_data"), "1,03 A 346 гр.");
  EXPECT_EQ(Caption("DT_I0r_data"), "9 A 89 гр.");
  // I0р (0, -900) at 90°: the top of the zero-sequence picture, olive.
  EXPECT_EQ(page_->FR5_DoDiagrPic->Canvas()->Pixels(189, 140), RGB(128, 128, 0));
  KeepPictures("FR5");

  // Characteristics of the active group: register 84 = 1 in the emulated image.
  form_->Find<TCheckBox>("FR5VectorEn")->Click();
  Refresh();
  EXPECT_EQ(Caption("FR5_DTDiagr"), "ДТ1");
  EXPECT_EQ(Caption("FR5_DoDiagr"), "ДO1");
  EXPECT_EQ(dt->Canvas()->Pixels(5, 5), RGB(255, 255, 255));
  // Around the characteristic nothing of the phasor picture is left.
  for (TPaintBox* box : {dt, page_->FR5_DoDiagrPic})
    EXPECT_EQ(box->Canvas()->Pixels(box->Width() - 5, box->Height() - 5), ColorToRGB(clBtnFace)) << box->Name();
  EXPECT_FALSE(form_->Find<TControl>("FR5ScrollBarI")->Visible());
  KeepPictures("FR5_characteristics");
}

// The colour dialog of phase A: "Ок" changes the LV arrow's colour from the
// next redraw on; the close box and a cancelled dialog change nothing.
TEST_F(PhasorWindow, FR5ColourDialog) {
  Open("FR5");
  TickBoxes({"FR5VectorEn", "FR5IAEn_c"});
  Refresh();
  TPaintBox* dt = page_->FR5_DTDiagrPic;
  ASSERT_TRUE(Near(dt, 252, 173, kGreen));

  const auto dialog = [&](std::function<TModalResult(TForm12&)> act) {
    vcl::SetModalResponder([act](TForm& f) -> TModalResult {
      auto* d = dynamic_cast<TForm12*>(&f);
      return d ? act(*d) : mrCancel;
    });
    form_->Find<TButton>("FR5_IASetting")->Click();
    Refresh();
  };

  dialog([](TForm12& d) {
    vcl::UserChoose(d.FR5Inn_B, 5);  // "Красный"
    d.Button1->Click();
    return TModalResult(mrNone);
  });
  EXPECT_TRUE(Near(dt, 252, 173, kRed));
  EXPECT_FALSE(Near(dt, 252, 173, kGreen));

  dialog([](TForm12& d) {
    vcl::UserChoose(d.FR5Inn_B, 3);
    d.Close();
    return TModalResult(mrNone);
  });
  EXPECT_TRUE(Near(dt, 252, 173, kRed));

  dialog([](TForm12& d) {
    vcl::UserChoose(d.FR5Inn_B, 3);
    return TModalResult(mrCancel);
  });
  EXPECT_TRUE(Near(dt, 252, 173, kRed));
  EXPECT_FALSE(Near(dt, 252, 173, kBlue));
  EXPECT_EQ(page_->PhaseVectorSettings[0], 5);
}

}  // namespace
}  // namespace opening_test
