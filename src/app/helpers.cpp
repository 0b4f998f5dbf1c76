/*
 * Moves register values into page controls. A combo box is set either by a channel code or by a
 * stored index; when the value has no item, its label turns red with " ошибка ввода" and no item
 * is shown. An input block's flag, time, relay and LED words set its check boxes, combos and edit.
 * A null control pointer is skipped.
 */
#include "app/helpers.h"

const char* const InputTimeCaption = "Т сраб. Вх. от 0 до 25000 (*10 мс) ш. 1";

namespace {

const char* const kInputError = " ошибка ввода";

// Accepts null, so a page without a given control passes nullptr.
void Tick(TCheckBox* box, bool on) {
  if (box) box->SetChecked(on);
}

void Select(TComboBox* combo, int index) {
  if (combo) combo->SetItemIndex(index);
}

// Steps shared by both combo helpers; false when the caption is empty.
bool StartComboCaption(TLabel* label, const String& caption) {
  if (label) {
    label->Font()->SetColor(clBlack);
    label->SetCaption(caption);
  }
  return !caption.empty();
}

// No item is shown for a value the list cannot show: a save then refuses
// with "Ошибка данных!" until the user picks one, instead of writing the
// first item's value that nobody chose.
void ShowComboError(TLabel* label, const String& caption, TComboBox* combo) {
  if (label) {
    label->Font()->SetColor(clRed);
    label->SetCaption(caption + kInputError);
  }
  Select(combo, -1);
}

}  // namespace

uint16_t FindComboIndexByCode(TComboBox* combo, uint16_t code) {
  if (!combo) return 0xFFFF;
  TStrings* items = combo->Items();
  const int n = items->Count();
  // The bound keeps 0xFFFF free to mean not found. Code 0 matches the first item that
  // ParseChannelCode cannot read, as well as "Нет".
  for (int i = 0; i < n && i < 0xFFFF; ++i)
    if (ParseChannelCode(items->Strings(i)) == code) return static_cast<uint16_t>(i);
  return 0xFFFF;
}

void SetComboFromCode(TLabel* label, const String& caption, uint16_t index, TComboBox* combo) {
  // With an empty caption the label is blanked and the combo is left as it was.
  if (!StartComboCaption(label, caption)) return;
  if (index != 0xFFFF)
    Select(combo, index);
  else
    ShowComboError(label, caption, combo);
}

void SetComboFromRegisterValue(TLabel* label, const String& caption, uint16_t count,
                               uint16_t value, TComboBox* combo) {
  if (!StartComboCaption(label, caption)) return;
  if (value < count)
    Select(combo, value);
  else
    ShowComboError(label, caption, combo);
}

void ShowInputBlock(InputBlockKind kind, const InputBlockWords& w, const InputBlockControls& c) {
  if (c.TimeLabel) c.TimeLabel->SetCaption(InputTimeCaption);

  const auto bit = [&](int n) { return ((w.Flags >> n) & 1) != 0; };
  if (kind == InputBlockKind::M7) {
    for (int n = 0; n < 4; ++n) Tick(c.Options[n], bit(n));
  } else {
    Tick(c.Inversion, bit(0));
    Tick(c.Apv, bit(1));
    Tick(c.UrovKL4, bit(2));
    Tick(c.UrovKL7, bit(3));
    if (kind != InputBlockKind::FR5) {
      if (kind == InputBlockKind::Extended) Select(c.Assignment, bit(4) ? 1 : 0);
      Tick(c.LzshKL3, bit(5));
      Tick(c.LzshKL6, bit(6));
      Tick(c.ExternalProtection, bit(15));
      // Bits 8-10 give the start-stage item, 0 to 7.
      Select(c.StartStage, (w.Flags >> 8) & 7);
    }
  }

  if (c.TimeEdit) c.TimeEdit->SetText(platform::IntToStr(w.Time));

  for (int n = 0; n < 16; ++n) Tick(c.Relays[n], ((w.Relays >> n) & 1) != 0);

  if (kind == InputBlockKind::M7) {
    for (int n = 0; n < 16; ++n) Tick(c.Leds[n], ((w.Led >> n) & 1) != 0);
  } else {
    for (TCheckBox* led : c.Leds) Tick(led, false);
    // Outside M7, Led is a number that names one LED: 3 ticks Leds[2], while 0 or anything above
    // 16 leaves all of them clear. M7 uses a bit mask instead.
    if (w.Led >= 1 && w.Led <= 16) Tick(c.Leds[w.Led - 1], true);
  }
}
