#pragma once
// A page of the main window: the controls and handlers of one subsystem on
// its tab sheets. Page classes live in their subsystem's folder and are
// registered before the main window is created; the main window builds each
// one after its own controls, before its start-up steps.
#include <functional>
#include <memory>
#include <vector>

class TForm1;

// What opening and refreshing a terminal ask of the pages, in the order the
// window's steps need them. Each page does the steps that concern its own
// controls, for the open variant (TForm1::DeviceType), and ignores the rest.
enum class PageStep {
  ForgetTerminal,      // a terminal opens: nothing the previous one wrote stays
  ShowActiveGroup,     // VT21, VT22 opened: the group the measurements show
  SynchroniseClock,    // an emulated terminal opened
  MeasureLayout,       // arg: the measurement page's mode (0 relays, 1 VT, J3)
  M5MeasureLayout,     // the measurement page of the M5 family
  VoltageBlock,        // arg: the voltage block's mode
  ConfigPages,         // configuration and setting pages laid out, lists filled
  MN5Pages,            // the MN5 settings pages and their editor lists
  FR5Pages,            // the FR5 settings pages and their editor lists
  MN5ConfBox,          // the MN5 configuration view chosen again
  J7Lists,             // the J7 configuration lists
  MatrixRows,          // the matrix rows of the MN5 family laid out
  ShowSettings,        // configuration and setting groups from the register image
  M57Config,           // the M7 configuration from the register image
  M57Editor,           // the M7 stage editor of the selected row
  OscSettings,         // the oscillograph settings from the register image
};

class TMainPage {
 public:
  explicit TMainPage(TForm1& main) : Main(main) {}
  virtual ~TMainPage() = default;
  TMainPage(const TMainPage&) = delete;
  TMainPage& operator=(const TMainPage&) = delete;

  virtual void RunStep(PageStep /*step*/, int /*arg*/) {}

 protected:
  TForm1& Main;
};

using MainPageFactory = std::function<std::unique_ptr<TMainPage>(TForm1& main)>;

// Adds a page to every main window created afterwards, in registration order.
void RegisterMainPage(MainPageFactory factory);
const std::vector<MainPageFactory>& RegisteredMainPages();
