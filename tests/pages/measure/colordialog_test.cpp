// The phasor colour dialog TForm12, opened from the FR5 phase buttons.
#include "measure_fixture.h"
#include "pages/measure/colordialog.h"
#include "vcl/extctrls.h"

namespace measure_test {
namespace {

using Record = std::array<int, 4>;

// Fixture for the phasor colour dialog: it opens the dialog through a page button and reads back
// the four-entry record that the dialog stores per phase in the page's PhaseVectorSettings.
class ColorDialogTest : public MeasurePageTest {
 protected:
  // Reads the four consecutive settings starting at phase*4, so phase 1 reads entries 4 to 7. The
  // tests show their order as the FR5Inn_B index, the FR5Ivn_B index, the FR5Id_B index, then 1 or
  // 0 for FR5Id_c.
  Record Phase(int phase) const {
    const auto& s = page_->PhaseVectorSettings;
    return {s[phase * 4], s[phase * 4 + 1], s[phase * 4 + 2], s[phase * 4 + 3]};
  }
  // Opens the dialog with the button and lets act play the user.
  void OpenWith(const char* button, std::function<TModalResult(TForm12&)> act) {
    // Counts the responder calls, so the check after the click fails unless exactly one modal form
    // was shown.
    int shown = 0;
    // The responder receives each modally shown form. Any form other than TForm12 fails the test
    // and is cancelled without calling act.
    vcl::SetModalResponder([&](TForm& f) -> TModalResult {
      auto* dialog = dynamic_cast<TForm12*>(&f);
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return mrCancel;
      ++shown;
      return act(*dialog);
    });
    // ASSERT stops OpenWith before the click when the button is absent, so shown is not checked
    // then.
    auto* b = form_->Find<TButton>(button);
    ASSERT_NE(b, nullptr) << button;
    b->Click();
    EXPECT_EQ(shown, 1);
  }
};

TEST_F(ColorDialogTest, EveryPhaseStartsGreenGreenBrownWithoutId) {
  // The three phase buttons each open the dialog with the same starting choices; SCOPED_TRACE
  // names the failing button.
  for (const char* button : {"FR5_IASetting", "Button1", "Button3"}) {
    SCOPED_TRACE(button);
    OpenWith(button, [](TForm12& d) {
      EXPECT_EQ(d.Caption(), "Настройка векторов");
      EXPECT_EQ(d.FR5Ivn_B->Text(), "Зелёный");
      EXPECT_EQ(d.FR5Inn_B->Text(), "Зелёный");
      EXPECT_EQ(d.FR5Id_B->Text(), "Коричневый");
      EXPECT_FALSE(d.FR5Id_c->Checked());
      EXPECT_EQ(d.FR5Id_B->Items()->Count(), 8);
      EXPECT_EQ(d.Button1->Caption(), "Ок");
      EXPECT_EQ(d.ClientWidth(), 228);
      EXPECT_EQ(d.ClientHeight(), 185);
      return mrCancel;
    });
  }
}

TEST_F(ColorDialogTest, OkWritesThePhaseRecord) {
  OpenWith("Button1", [](TForm12& d) {
    vcl::UserChoose(d.FR5Inn_B, 5);  // "Красный"
    d.FR5Id_c->Click();
    d.Button1->Click();
    // mrNone from the responder: the dialog is closed by the Ок click itself, and the record below
    // shows that the click stored it.
    return TModalResult(mrNone);
  });
  EXPECT_EQ(Phase(1), (Record{5, 1, 2, 1}));
  // Only the phase of the pressed button changes; phases 0 and 2 keep {1, 1, 2, 0}.
  EXPECT_EQ(Phase(0), (Record{1, 1, 2, 0}));
  EXPECT_EQ(Phase(2), (Record{1, 1, 2, 0}));

  // Opened again, it shows what was stored.
  OpenWith("Button1", [](TForm12& d) {
    // The dialog loads the stored record, so the red choice and the checked box come back.
    EXPECT_EQ(d.FR5Inn_B->ItemIndex(), 5);
    EXPECT_TRUE(d.FR5Id_c->Checked());
    vcl::UserChoose(d.FR5Ivn_B, 3);
    vcl::UserChoose(d.FR5Id_B, 7);
    d.FR5Id_c->Click();
    d.Button1->Click();
    return TModalResult(mrNone);
  });
  EXPECT_EQ(Phase(1), (Record{5, 3, 7, 0}));
}

// Return in a field presses "Ок", as in the other dialogs.
TEST_F(ColorDialogTest, ReturnPressesOk) {
  OpenWith("Button1", [](TForm12& d) {
    vcl::UserChoose(d.FR5Inn_B, 5);
    // Return alone stores the record, so FR5Id_c stays unchecked: {5, 1, 2, 0}.
    vcl::UserKey(d.FR5Inn_B, VK_RETURN, '\r');
    return TModalResult(mrNone);
  });
  EXPECT_EQ(Phase(1), (Record{5, 1, 2, 0}));
}

struct LeaveCase {
  const char* name;
  bool closeBox;  // else the dialog is dismissed with mrCancel
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class ColorDialogLeave : public ColorDialogTest,
                         public ::testing::WithParamInterface<LeaveCase> {};

// Every field is changed before leaving, so an unchanged phase 0 proves neither way of leaving
// stores anything.
TEST_P(ColorDialogLeave, WritesNothing) {
  const bool closeBox = GetParam().closeBox;
  OpenWith("FR5_IASetting", [closeBox](TForm12& d) {
    vcl::UserChoose(d.FR5Ivn_B, 0);
    vcl::UserChoose(d.FR5Inn_B, 6);
    vcl::UserChoose(d.FR5Id_B, 3);
    d.FR5Id_c->Click();
    if (!closeBox) return TModalResult(mrCancel);
    // Close followed by mrNone stands for the close box, as against returning mrCancel directly.
    d.Close();
    return TModalResult(mrNone);
  });
  EXPECT_EQ(Phase(0), (Record{1, 1, 2, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorDialogLeave,
                         ::testing::Values(LeaveCase{"CloseBox", true},
                                           LeaveCase{"Cancel", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace measure_test
