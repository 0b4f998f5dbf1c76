/*
 * Checks the combo helpers and the input-block loaders against small control sets owned by a form
 * made for each test. The combo tests feed item lists, codes and register words, then read back
 * the chosen index and the caption's text and colour; an out-of-range value turns the caption red
 * and clears the choice. The input-block tests load a 200-word image at a given offset into an
 * InputBlockControls set and read which boxes ended up ticked for each loader variant.
 */
#include "app/helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vcl/forms.h"

namespace {

class ComboHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    label = new TLabel(form.get());
    combo = new TComboBox(form.get());
    // The items are fixed entries, so the index set by the helpers is the whole choice.
    combo->SetStyle(csDropDownList);
  }
  void Fill(std::initializer_list<const char*> items) {
    combo->Items()->Clear();
    for (const char* s : items) combo->Items()->Add(s);
  }
  std::unique_ptr<TForm> form;
  TLabel* label;
  TComboBox* combo;
};

TEST_F(ComboHelpers, FindByCode) {
  Fill({"Нет", "DI1", "DI2", "KL5"});
  EXPECT_EQ(FindComboIndexByCode(combo, 2), 2);
  // Code 5 finds KL5 at index 3, so the match goes by the number in the item, not by position.
  EXPECT_EQ(FindComboIndexByCode(combo, 5), 3);
  EXPECT_EQ(FindComboIndexByCode(combo, 0), 0);
  // A code with no matching item returns 0xFFFF, as does any code on an empty list.
  EXPECT_EQ(FindComboIndexByCode(combo, 7), 0xFFFF);
  Fill({});
  EXPECT_EQ(FindComboIndexByCode(combo, 0), 0xFFFF);
}

TEST_F(ComboHelpers, CodeNotFoundTurnsCaptionRed) {
  Fill({"Нет", "DI1", "DI2"});
  combo->SetItemIndex(2);
  // The not-found 0xFFFF is passed straight on; this turns the caption red and clears the choice.
  SetComboFromCode(label, "Блокировка", FindComboIndexByCode(combo, 9), combo);
  EXPECT_EQ(label->Caption(), "Блокировка ошибка ввода");
  EXPECT_EQ(label->Font()->Color(), clRed);
  EXPECT_EQ(combo->ItemIndex(), -1);  // nothing a save could take for chosen

  // The next fill starts black again.
  SetComboFromCode(label, "Блокировка", 1, combo);
  EXPECT_EQ(label->Caption(), "Блокировка");
  EXPECT_EQ(label->Font()->Color(), clBlack);
  EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(ComboHelpers, RegisterValueAgainstCount) {
  Fill({"a", "b", "c"});
  const struct {
    uint16_t value;
    int index;
    bool error;
  } cases[] = {{0, 0, false}, {2, 2, false}, {3, -1, true}, {0xFFFF, -1, true}};
  std::vector<uint16_t> image(10, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    image[7] = c.value;
    // Reset to 1 on each pass, so an error case proves that the helper cleared it to -1.
    combo->SetItemIndex(1);
    SetComboFromRegister(image, label, "Режим", 3, 7, combo);
    EXPECT_EQ(combo->ItemIndex(), c.index);
    EXPECT_EQ(label->Caption(), c.error ? "Режим ошибка ввода" : "Режим");
    EXPECT_EQ(label->Font()->Color(), c.error ? clRed : clBlack);
  }
}

TEST_F(ComboHelpers, EmptyCaptionLeavesComboAlone) {
  Fill({"a", "b"});
  combo->SetItemIndex(1);
  // Preset red to show that an empty caption still resets the colour to black while the combo
  // keeps index 1.
  label->Font()->SetColor(clRed);
  SetComboFromCode(label, "", 0xFFFF, combo);
  SetComboFromRegisterValue(label, "", 2, 9, combo);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(label->Caption(), "");
  EXPECT_EQ(label->Font()->Color(), clBlack);
}

class InputBlock : public ::testing::Test {
 protected:
  // Every control of the set is created, so the loaders meet no null pointer; the form owns them
  // all.
  void SetUp() override {
    form = std::make_unique<TForm>(nullptr);
    const auto box = [this] { return new TCheckBox(form.get()); };
    for (auto& b : c.Leds) b = box();
    for (auto& b : c.Relays) b = box();
    c.TimeLabel = new TLabel(form.get());
    c.TimeEdit = new TEdit(form.get());
    c.Inversion = box();
    c.Apv = box();
    c.UrovKL4 = box();
    c.UrovKL7 = box();
    c.LzshKL3 = box();
    c.LzshKL6 = box();
    c.ExternalProtection = box();
    c.Assignment = new TComboBox(form.get());
    c.StartStage = new TComboBox(form.get());
    for (const char* s : {"0", "1"}) c.Assignment->Items()->Add(s);
    // Eight stage items, so any index from 0 to 7 can be shown.
    for (int i = 0; i < 8; ++i) c.StartStage->Items()->Add(std::to_string(i));
    for (auto& b : c.Options) b = box();
  }
  // Returns the 1-based positions of the ticked boxes; all 16 entries must be non-null.
  std::vector<int> Ticked(const CheckBoxes16& boxes) {
    std::vector<int> on;
    for (int n = 0; n < 16; ++n)
      if (boxes[n]->Checked()) on.push_back(n + 1);
    return on;
  }
  std::unique_ptr<TForm> form;
  InputBlockControls c;
  std::vector<uint16_t> image = std::vector<uint16_t>(200, 0);
};

TEST_F(InputBlock, FlagsTimeRelaysAndLedNumber) {
  // The block starts at 104: word +0 holds the flags, +1 the time, +2 an LED number and +3 the
  // relay mask. So 0x8005 (bits 0, 2 and 15) ticks relays 1, 3 and 16, and the LED word 5 ticks
  // LED 5.
  image[104] = 0x0301;
  image[105] = 25000;
  image[106] = 5;
  image[107] = 0x8005;
  LoadInputConfigBlock(image, 104, c);
  EXPECT_EQ(c.TimeLabel->Caption(), "Т сраб. Вх. от 0 до 25000 (*10 мс) ш. 1");
  EXPECT_TRUE(c.Inversion->Checked());
  EXPECT_FALSE(c.Apv->Checked());
  EXPECT_EQ(c.StartStage->ItemIndex(), 3);
  EXPECT_EQ(c.TimeEdit->Text(), "25000");
  EXPECT_EQ(Ticked(c.Relays), (std::vector<int>{1, 3, 16}));
  EXPECT_EQ(Ticked(c.Leds), (std::vector<int>{5}));
}

TEST_F(InputBlock, LedWordOutsideOneToSixteenTicksNothing) {
  for (uint16_t led : {0, 17, 0xFFFF}) {
    SCOPED_TRACE(led);
    // All LEDs are ticked beforehand, so an empty result shows that the loader cleared them for 0,
    // 17 and 0xFFFF.
    for (auto* b : c.Leds) b->SetChecked(true);
    image[2] = led;
    LoadInputConfigBlock(image, 0, c);
    EXPECT_TRUE(Ticked(c.Leds).empty());
  }
}

TEST_F(InputBlock, EachLoaderShowsItsOwnBits) {
  // Every option bit set: which controls follow depends on the loader.
  image[0] = 0x807F;
  c.Assignment->SetItemIndex(0);
  LoadInputConfigBlockEx(image, 0, c);
  EXPECT_EQ(c.Assignment->ItemIndex(), 1);
  for (TCheckBox* b : {c.Inversion, c.Apv, c.UrovKL4, c.UrovKL7, c.LzshKL3, c.LzshKL6,
                       c.ExternalProtection})
    EXPECT_TRUE(b->Checked());

  // The standard loader leaves the assignment combo alone.
  image[0] = 0;
  LoadInputConfigBlock(image, 0, c);
  EXPECT_EQ(c.Assignment->ItemIndex(), 1);
  EXPECT_FALSE(c.ExternalProtection->Checked());

  // FR5: bits 0-3 only; the external-protection box and stage are untouched.
  c.ExternalProtection->SetChecked(true);
  c.StartStage->SetItemIndex(6);
  // 0x000A sets bits 1 and 3, and the expected boxes are Apv and UrovKL7.
  image[0] = 0x000A;
  LoadInputConfigBlockFR5(image, 0, c);
  EXPECT_FALSE(c.Inversion->Checked());
  EXPECT_TRUE(c.Apv->Checked());
  EXPECT_FALSE(c.UrovKL4->Checked());
  EXPECT_TRUE(c.UrovKL7->Checked());
  EXPECT_TRUE(c.ExternalProtection->Checked());
  EXPECT_EQ(c.StartStage->ItemIndex(), 6);
}

TEST_F(InputBlock, M7TakesTheLedWordAsMask) {
  // M7 reads word +2 as a mask: 0x8003 has bits 0, 1 and 15 set, giving LEDs 1, 2 and 16, while
  // the value 2 at +3 gives relay 2.
  image[0] = 0x0005;
  image[2] = 0x8003;
  image[3] = 0x0002;
  LoadInputConfigBlockM7(image, 0, c);
  EXPECT_TRUE(c.Options[0]->Checked());
  EXPECT_FALSE(c.Options[1]->Checked());
  EXPECT_TRUE(c.Options[2]->Checked());
  EXPECT_EQ(Ticked(c.Leds), (std::vector<int>{1, 2, 16}));
  EXPECT_EQ(Ticked(c.Relays), (std::vector<int>{2}));
}

TEST_F(InputBlock, SpareAndMissingControls) {
  // One spare box for every relay position, no LED boxes at all: the last
  // relay bit wins and nothing crashes.
  TCheckBox* spare = new TCheckBox(form.get());
  InputBlockControls few;
  // All sixteen relay slots point at one box, so each bit in turn overwrites it: 0x0001 ends
  // unchecked because bit 15 is clear, and 0x8000 ends checked.
  few.Relays.fill(spare);
  image[3] = 0x0001;
  LoadInputConfigBlock(image, 0, few);
  EXPECT_FALSE(spare->Checked());
  image[3] = 0x8000;
  LoadInputConfigBlock(image, 0, few);
  EXPECT_TRUE(spare->Checked());
}

}  // namespace
