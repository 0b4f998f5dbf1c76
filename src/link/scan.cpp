// Command 23: the terminal scan. Tries slave addresses 1 to WriteCount with
// the scan object, shows the address being tried in the tree, and at the end
// lists the terminals found under their model's group.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "link/modbus.h"
#include "link/thread.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

namespace {

struct KnownModel {
  const char* name;      // blank-padded to `length` for the comparison
  size_t length;         // 12, 8 or 4 characters compared
  const char* group;     // root node text
  int treeOrder;         // position of the group in the tree
};

// Compared in this order; no name matches two models.
constexpr KnownModel KnownModels[] = {
    {"VT23-M5", 12, "VT23-M5", 0},   {"VT23-UX", 12, "VT23-UX", 2},
    {"VT23-M7", 12, "VT23-M7", 3},   {"VT23-M57", 12, "VT23-M57", 8},
    {"VT23-J3", 12, "VT23-J3", 1},   {"VT23-J7", 12, "VT23-J7", 4},
    {"KPDN7L", 12, "KPDN-7L", 5},    {"VT23-MN5", 8, "VT23-MN5", 6},
    {"VT23-FR5", 8, "VT23-FR5", 7},  {"VT22", 4, "VT22", 9},
    {"VT21", 4, "VT21", 10},
};
constexpr size_t ModelCount = std::size(KnownModels);

// Index into KnownModels, or -1 for an unknown name (12 characters).
int MatchModel(const std::string& name12) {
  for (size_t m = 0; m < ModelCount; ++m) {
    const KnownModel& k = KnownModels[m];
    std::string padded(k.name);
    padded.resize(k.length, ' ');
    if (name12.compare(0, k.length, padded) == 0) return static_cast<int>(m);
  }
  return -1;
}

// A non-empty mark for openable nodes: opening reads the address from the text.
int AddressMark = 1;

}  // namespace

void Tread_Modbus::ScanDevices() {
  struct Found {
    std::string name;
    int address;
  };
  std::vector<Found> found;
  std::unique_ptr<TMODBUS> scan(Device);
  Device = nullptr;
  TTreeView* tree = TreeView;
  bool portClosed = false;
  for (uint32_t a = 1; a <= WriteCount && a <= 255; ++a) {
    if (!PortOpenFlag || *PortOpenFlag == 0) {
      if (ErrorCode) *ErrorCode = ScanPortClosedError;
      portClosed = true;
      break;
    }
    if (!scan) break;
    scan->SlaveAddr = static_cast<uint8_t>(a);
    if (scan->ReadHoldingRegs(0, 9) == ModbusOk) {
      std::string name;
      for (int r = 0; r < 6; ++r) {
        const uint16_t w = scan->RegImage[r];
        name.push_back(static_cast<char>(w >> 8));
        name.push_back(static_cast<char>(w & 0xFF));
      }
      found.push_back({name, static_cast<int>(a)});
    }
    if (tree) {
      const String progress = String(" ").append(platform::IntToStr(static_cast<int>(a))).append(" ");
      Synchronize([tree, progress] {
        tree->Items()->Clear();
        tree->Items()->Add(nullptr, progress);
      });
    }
  }
  // The busy caption goes with the scan, also when a closed port stopped it.
  if (StatusLabel) StatusLabel->SetVisible(false);
  if (portClosed) return;

  std::array<std::vector<int>, ModelCount> byOrder;
  for (const Found& f : found)
    if (const int m = MatchModel(f.name); m >= 0) byOrder[KnownModels[m].treeOrder].push_back(f.address);
  if (!tree) return;
  // By value: Synchronize gives up when the program ends, and the step may
  // then run after this frame is gone.
  Synchronize([tree, byOrder] {
    TTreeNodes* items = tree->Items();
    items->BeginUpdate();
    items->Clear();
    bool any = false;
    for (size_t order = 0; order < ModelCount; ++order) {
      if (byOrder[order].empty()) continue;
      const char* group = "";
      for (const KnownModel& k : KnownModels)
        if (static_cast<size_t>(k.treeOrder) == order) group = k.group;
      TTreeNode* root = items->Add(nullptr, group);
      for (int address : byOrder[order])
        items->AddChildObject(root, "Address " + platform::IntToStr(address), &AddressMark);
      any = true;
    }
    if (!any) items->Add(nullptr, "Устройство не найдено");
    items->EndUpdate();
  });
}
