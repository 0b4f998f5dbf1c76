#pragma once
// A page of the main window: the controls and handlers of one subsystem on
// its tab sheets. Page classes live in their subsystem's folder and are
// registered before the main window is created; the main window builds each
// one after its own controls, before its start-up steps.
#include <functional>
#include <memory>
#include <vector>

class TForm1;

class TMainPage {
 public:
  explicit TMainPage(TForm1& main) : Main(main) {}
  virtual ~TMainPage() = default;
  TMainPage(const TMainPage&) = delete;
  TMainPage& operator=(const TMainPage&) = delete;

 protected:
  TForm1& Main;
};

using MainPageFactory = std::function<std::unique_ptr<TMainPage>(TForm1& main)>;

// Adds a page to every main window created afterwards, in registration order.
void RegisterMainPage(MainPageFactory factory);
const std::vector<MainPageFactory>& RegisteredMainPages();
