#pragma once
// Page helpers shared by every settings page: the conversions of convert.h,
// combo boxes bound to codes or registers, and the loaders of one discrete
// input's configuration block.
//
// Helpers that read the register image take it first (Device->RegImage, or
// any indexable of 16-bit words); the other arguments keep their usual order.
#include <array>
#include <cstdint>

#include "app/convert.h"
#include "vcl/stdctrls.h"

// Index of the first item whose ParseChannelCode equals code; 0xFFFF if none.
uint16_t FindComboIndexByCode(TComboBox* combo, uint16_t code);

// Black caption; an empty caption leaves the combo as it is. Index 0xFFFF
// turns the caption red with " ошибка ввода" and selects no item.
void SetComboFromCode(TLabel* label, const String& caption, uint16_t index, TComboBox* combo);

// As SetComboFromCode with the register's value as index, valid below count.
void SetComboFromRegisterValue(TLabel* label, const String& caption, uint16_t count,
                               uint16_t value, TComboBox* combo);
template <class Image>
void SetComboFromRegister(const Image& image, TLabel* label, const String& caption,
                          uint16_t count, uint16_t reg, TComboBox* combo) {
  SetComboFromRegisterValue(label, caption, count, static_cast<uint16_t>(image[reg]), combo);
}

// The controls one input block shows. Any pointer may be null (a position
// the page does not have).
using CheckBoxes16 = std::array<TCheckBox*, 16>;
struct InputBlockControls {
  TLabel* TimeLabel = nullptr;
  TEdit* TimeEdit = nullptr;
  CheckBoxes16 Leds{};    // VD1..VD16
  CheckBoxes16 Relays{};  // KL1..KL16
  TCheckBox* Inversion = nullptr;           // word 0 bit 0
  TCheckBox* Apv = nullptr;                 // bit 1 "АПВ"
  TCheckBox* UrovKL4 = nullptr;             // bit 2 "УРОВ KL4"
  TCheckBox* UrovKL7 = nullptr;             // bit 3 "УРОВ KL7"
  TComboBox* Assignment = nullptr;          // bit 4 "Назначение" (Ex only)
  TCheckBox* LzshKL3 = nullptr;             // bit 5
  TCheckBox* LzshKL6 = nullptr;             // bit 6
  TCheckBox* ExternalProtection = nullptr;  // bit 15
  TComboBox* StartStage = nullptr;          // bits 8-10 "Пуск по l"
  // M7 page: its four option boxes for bits 0..3, inversion first.
  std::array<TCheckBox*, 4> Options{};
};

// The four words of one InputConfigBlock (mode flags, time, LED, relay mask).
struct InputBlockWords {
  uint16_t Flags, Time, Led, Relays;
};
template <class Image>
InputBlockWords ReadInputBlock(const Image& image, uint16_t first) {
  return {static_cast<uint16_t>(image[first]), static_cast<uint16_t>(image[first + 1]),
          static_cast<uint16_t>(image[first + 2]), static_cast<uint16_t>(image[first + 3])};
}

enum class InputBlockKind {
  Standard,  // LoadInputConfigBlock
  Extended,  // LoadInputConfigBlockEx: also the "Назначение" combo
  FR5,       // LoadInputConfigBlockFR5: bits 0-3 only
  M7,        // LoadInputConfigBlockM7: option boxes, LED word is a mask
};
void ShowInputBlock(InputBlockKind kind, const InputBlockWords& words, const InputBlockControls& c);

template <class Image>
void LoadInputConfigBlock(const Image& image, uint16_t first, const InputBlockControls& c) {
  ShowInputBlock(InputBlockKind::Standard, ReadInputBlock(image, first), c);
}
template <class Image>
void LoadInputConfigBlockEx(const Image& image, uint16_t first, const InputBlockControls& c) {
  ShowInputBlock(InputBlockKind::Extended, ReadInputBlock(image, first), c);
}
template <class Image>
void LoadInputConfigBlockFR5(const Image& image, uint16_t first, const InputBlockControls& c) {
  ShowInputBlock(InputBlockKind::FR5, ReadInputBlock(image, first), c);
}
template <class Image>
void LoadInputConfigBlockM7(const Image& image, uint16_t first, const InputBlockControls& c) {
  ShowInputBlock(InputBlockKind::M7, ReadInputBlock(image, first), c);
}

// Caption of the pick-up time of every input block.
extern const char* const InputTimeCaption;
