// The technical page: the specification text and the serial number of the
// identity block, written with the terminal's identity-write function.
#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/pagerequest.h"
#include "app/placement.h"
#include "link/modbus.h"
#include "vcl/dialogs.h"

namespace {

constexpr int PollTechnical = 13;
// Registers 6 to 12 hold the specification two characters each, high byte first, so seven
// registers give the 14 characters of SpecChars.
constexpr int SpecFirstReg = 6, SpecLastReg = 12, SpecChars = 14;
constexpr int SerialHighReg = 13, SerialLowReg = 14;

// Digits keep their place; everything else becomes a blank.
String SpecBuffer(const String& text) {
  // The buffer is always SpecChars long, so the write loop can read two characters for every
  // register without a bounds check; text past 14 characters is dropped, e.g. "12a4" gives "12 4"
  // followed by ten blanks.
  String buf(SpecChars, ' ');
  for (size_t i = 0; i < text.size() && i < buf.size(); ++i)
    if (text[i] >= '0' && text[i] <= '9') buf[i] = text[i];
  return buf;
}

// 1 to 10 decimal digits, at most 4294967295.
bool ParseSerialNumber(const String& text, uint32_t& value) {
  // Up to 10 digits stays below 10^10, far inside the 64-bit sum, so the check below decides the
  // 32-bit limit exactly: "4294967296" is refused, "4294967295" is taken.
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + static_cast<uint64_t>(ch - '0');
  }
  if (n > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

}  // namespace

void TForm1::CreateTechnicalPage() {
  const auto label = [this](const char* name, const char* caption, int left, int top) {
    return PlaceLabel(this, TabSheet10, name, caption, left, top);
  };
  const auto edit = [this](const char* name, int left, int top) {
    TEdit* e = PlaceControl<TEdit>(this, TabSheet10, name, left, top, 160, 21);
    e->SetText("");
    return e;
  };
  const auto button = [this](const char* name, const char* caption, int top, bool visible) {
    TButton* b = PlaceCaptioned<TButton>(this, TabSheet10, name, caption, 16, top, 220, 25);
    b->SetVisible(visible);
    return b;
  };
  Specific_L = label("Specific_L", "Спецификация", 16, 16);
  Specific_L->Font()->SetStyle({fsBold});
  SN_L = label("SN_L", "Серийный номер", 16, 64);
  SN_L->Font()->SetStyle({fsBold});
  Specific_T = edit("Specific_T", 16, 34);
  SN_T = edit("SN_T", 16, 82);
  SaveSet3 = button("SaveSet3", "Сохранить", 116, true);
  SaveSet3->SetSavesSection(true);
  Writte_3 = label("Writte_3", "Запись", 250, 120);
  Writte_3->Font()->SetColor(clRed);
  Writte_3->Font()->SetStyle({fsBold});
  Writte_3->SetVisible(false);
  Evens_Erase = button("Evens_Erase", "Стирание журнала события", 160, false);
  Alam_Erase = button("Alam_Erase", "Стирание журнала аварий", 190, false);
  Osc_Erase = button("Osc_Erase", "Стирание журнала осциллограм", 220, false);
}

void TForm1::RequestTechnical() { RequestPageRead(*this, PollTechnical); }

void TForm1::ShowTechnical() {
  if (!Device) return;
  Specific_T->SetText(UpToZero(RegsText(Device->RegImage, SpecFirstReg, SpecLastReg)));
  SN_T->SetText(SerialNumberText(Device->RegImage));
}

void TForm1::SaveSet3Click(TObject*) {
  if (!Device) return;
  // Both fields are checked before anything is written.
  uint32_t serial = 0;
  if (!ParseSerialNumber(SN_T->Text(), serial)) {
    Application->MessageBox("Eror data", "", MB_OK);
    return;
  }
  // The writes go straight to the terminal: the worker thread must be idle.
  if (ThreadBusy && WaitForThread) WaitForThread(40);
  // Still busy after the wait: the click does nothing and shows no message.
  if (ThreadBusy) return;

  Writte_3->SetVisible(true);
  Writte_3->Repaint();
  const String specText = SpecBuffer(Specific_T->Text());
  std::vector<std::pair<int, uint16_t>> writes;
  for (int r = SpecFirstReg; r <= SpecLastReg; ++r) {
    // k is the first of the two characters of register r: register 6 takes characters 0 and 1,
    // register 12 takes 12 and 13.
    const size_t k = static_cast<size_t>(r - SpecFirstReg) * 2;
    writes.emplace_back(r, static_cast<uint16_t>(static_cast<uint8_t>(specText[k]) << 8 |
                                                 static_cast<uint8_t>(specText[k + 1])));
  }
  // The serial number goes out high word first: 70000 (0x11170) writes 1 to register 13 and 0x1170
  // to register 14.
  writes.emplace_back(SerialHighReg, static_cast<uint16_t>(serial >> 16));
  writes.emplace_back(SerialLowReg, static_cast<uint16_t>(serial & 0xFFFF));

  for (const auto& [reg, value] : writes) {
    // A negative result stops at the first failing register: the registers before it stay written,
    // auto-update is switched off and the page is not re-read.
    if (Device->WriteIdentityReg(static_cast<uint16_t>(reg), value) < 0) {
      AutoUpdate = 0;
      Application->MessageBox("Терминал не отвечает", "", MB_OK);
      Auto->SetCaption("Автообновление");
      Writte_3->SetVisible(false);
      return;
    }
  }
  Writte_3->SetVisible(false);
  // After all writes the page reads the terminal again, so the fields show what it now holds.
  RequestTechnical();
}
