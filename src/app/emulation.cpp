// Emulation mode: the switch and the default register image of an emulated
// terminal.
#include <algorithm>
#include <vector>

#include "app/emulated_image.h"
#include "app/mainform.h"
#include "app/modeltable.h"
#include "app/savegate.h"
#include "link/comport.h"
#include "link/modbus.h"

namespace {

// Two characters per register, high byte first, blank-padded.
void PutText(RegWord* regs, int first, int last, const String& text) {
  for (int r = first; r <= last; ++r) {
    const size_t i = static_cast<size_t>(r - first) * 2;
    const auto ch = [&](size_t k) { return k < text.size() ? static_cast<uint8_t>(text[k]) : 0x20; };
    regs[r] = static_cast<uint16_t>(ch(i) << 8 | ch(i + 1));
  }
}

// The name an emulated terminal reports in registers 0-12; the M5, J3 and J7
// names carry the Cyrillic look-alike of M. Variants without a row show no
// name.
struct EmulatedName {
  int deviceType;
  const char* name;
};
constexpr EmulatedName EmulatedNames[] = {
    {DevM5, "VT23-М5"}, {DevMN8, "VT23-М5"},  {DevM5Alias, "VT23-М5"},
    {DevJ3, "VT23-J3"}, {DevJ7, "VT23-J7"},   {DevKPDN7L, "KPDN7L"},
};

}  // namespace

void TForm1::FillEmulatedRegisters() {
  static_assert(EmulatedImageWords == FullImageRegs);
  if (!Device || Device->RegCount < FullImageRegs) return;
  const TTreeNode* node = DeviceType == DevJ3 ? TreeView1->Selected() : nullptr;
  const bool j3Class100 = node && node->Text() == "J3 100 В";
  const std::vector<uint16_t> image = EmulatedImage(DeviceType, j3Class100);
  RegWord* regs = Device->RegImage;
  std::copy(image.begin(), image.end(), regs);
  regs[16] = 1;
  for (const EmulatedName& row : EmulatedNames)
    if (row.deviceType == DeviceType) PutText(regs, 0, 12, row.name);
  if (DeviceType == DevMN5 || DeviceType == DevFR5 || DeviceType == DevM57) regs[15] = 1;
}

void TForm1::Emul_WorckClick(TObject*) {
  if (Emul_Worck->Caption() == "Откл. Эмуляция") {
    Emul_Worck->SetCaption("Эмуляция");
    EmulationMode = 0;
  } else {
    Emul_Worck->SetCaption("Откл. Эмуляция");
    EmulationMode = 1;
  }
  // Nothing reaches the port in emulation. A command of the real line still
  // running fails at once on the held port; its error, and the link-lost
  // latch of the real terminal, are dropped in both directions, so that no
  // message of a real exchange reaches an emulated page or the other way.
  SerialTrafficOff = EmulationMode;
  WaitForThreadEnd(LinkHost, this);
  ThreadError = 0;
  if (Device) Device->LinkLost = 0;
  for (int n = 2; n <= 22; ++n)
    if (n != 12)
      if (auto* t = Find<TTabSheet>("TabSheet" + std::to_string(n))) t->SetTabVisible(false);
  for (const auto& page : Pages()) page->OnEmulationSwitched();
  ForgetImageRead(*this);
  TreeView1->Items()->Clear();
  Memo2->Lines()->Clear();
  AutoUpdate = 0;
  Auto->SetCaption("Автообновление");
  Auto->SetEnabled(false);
  SpeedButton11->SetEnabled(false);
}
