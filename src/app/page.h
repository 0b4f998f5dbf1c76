#pragma once
// A page of the main window: the controls and handlers of one subsystem on
// its tab sheets. Page classes live in their subsystem's folder and are
// registered before the main window is created, each for the variants whose
// pages it holds (its family); the main window builds a family's pages the
// first time one of its terminals opens, before the opening's steps.
//
// The window tells each page of a terminal forgotten, opened and refreshed;
// each page does its own part of that for the variant, on its own controls.
#include <functional>
#include <memory>
#include <vector>

#include "link/regword.h"
#include "platform/text.h"

class TPageHost;

// What a page does when its tab is selected (a request) or when the read of
// its tab completes (a filler), registered by the page that owns it with
// TPageHost::SetPageHandler.
enum class PageOp {
  RequestConfRead,
  ListBox1Click,
  ListBox2Click,
  RequestJ7Config,
  RequestJ7Group1,
  RequestJ7Group2,
  RequestKPDNConfig,
  RequestKPDNSettings,
  MN5_ConfBoxClick,
  MN5ListBoxClick,
  MN5ListBox_2Click,
  RequestUXConfig,
  RequestOscSettings,
  RequestTechnical,
  RequestVT21Settings,
  ShowConf,
  ShowGroup1Stage,
  ShowGroup2Stage,
  ShowJ3Group,
  ShowJ7Config,
  ShowJ7Group1,
  ShowJ7Group2,
  ShowKPDNConfig,
  ShowKPDNSettings,
  ShowFR5Config,
  ShowMN5Config,
  MN5ListBoxMacke,
  MN5ListBox_2Macke,
  ShowM57Config,
  M57ListBoxMacke,
  ShowUXConfig,
  ShowOscSettings,
  ShowTechnical,
  ShowVT21Settings,
  Count
};

// The list boxes whose selected item a filler shows, registered by the page
// that owns them with TPageHost::SetPageList.
enum class PageList { Group1, Group2, MN5Group1, MN5Group2, M57Group, Count };

// The open terminal as a page is told of it.
struct OpenTerminal {
  int Type = 0;                   // the variant (TForm1::DeviceType)
  const RegWord* Regs = nullptr;  // its register image
  unsigned RegCount = 0;
  bool Emulated = false;
  String Node;                    // the emulated node opened, empty for a real terminal
  bool GateOpen = false;          // saving allowed (app/savegate.h)
  // Register r of the image, 0 outside it.
  uint16_t Reg(int r) const {
    return Regs && r >= 0 && static_cast<unsigned>(r) < RegCount ? Regs[r].load() : 0;
  }
};

// A terminal the window has opened: its device and register image are in
// place (an emulated one's image filled). An emulated opening runs a refresh
// and tells the pages once before it and once after it (Refreshed).
struct TerminalOpened : OpenTerminal {
  bool Refreshed = false;
};

// A refresh of the open terminal from its register image.
struct RefreshDone : OpenTerminal {
  bool Whole = false;  // a full read has filled the real terminal's image whole
};

class TMainPage {
 public:
  explicit TMainPage(TPageHost& host) : Host(host) {}
  virtual ~TMainPage() = default;
  TMainPage(const TMainPage&) = delete;
  TMainPage& operator=(const TMainPage&) = delete;

  // A terminal opens: nothing of the previous one stays.
  virtual void ForgetTerminal() {}
  virtual void OnTerminalOpened(const TerminalOpened& /*t*/) {}
  virtual void OnRefreshDone(const RefreshDone& /*r*/) {}
  // The last step of every emulated double click, also on a node that names
  // no terminal: the image open then, if any, stays the terminal's.
  virtual void OnEmulatedOpeningEnd() {}
  // The emulation switch flipped: the terminal's pages are closed.
  virtual void OnEmulationSwitched() {}
  // The configuration pages' fixed lists are filled again (a step of
  // TM5Page::SetupConfigPages): each page fills its own.
  virtual void OnConfigListsFilled() {}

 protected:
  TPageHost& Host;
};

using MainPageFactory = std::function<std::unique_ptr<TMainPage>(TPageHost& host)>;

struct RegisteredPage {
  MainPageFactory Make;
  std::vector<int> Family;  // the variants (DeviceCode) it serves; empty: every terminal
  bool Serves(int type) const;
};

// Adds a page to every main window created afterwards, in registration order.
void RegisterMainPage(MainPageFactory factory, std::vector<int> family = {});
const std::vector<RegisteredPage>& RegisteredMainPages();
