#pragma once
// The oscillograph page (TabSheet7): settings, the oscillogram list and the
// download. Only what opening a terminal, the refresh and the page requests
// call is here so far.
#include "app/page.h"

class TButton;

class TOscPage : public TMainPage {
 public:
  explicit TOscPage(TForm1& main);

  TButton* OscButton;  // loads the oscillogram list

  void RequestOscSettings();
  // Fills the settings controls from registers 1280 to 1286.
  void ShowOscSettings();

  static constexpr int SettingsRead = 12;
};
