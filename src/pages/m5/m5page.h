#pragma once
// Settings pages of the M5 family: configuration (TabSheet3) and the two
// setting groups (TabSheet4, TabSheet5). Only what opening a terminal and the
// page requests call is here so far.
#include "app/page.h"

class TObject;
class TListBox;
class TComboBox;
class TButton;
class TSpeedButton;
class TLabel;

class TM5Page : public TMainPage {
 public:
  explicit TM5Page(TForm1& main);

  TButton* New_parol;
  TButton* Rele_setting;
  TLabel* Writte_Conf;
  TComboBox* VD_In_B[7];  // VD_In_7_B ... VD_In_13_B
  TListBox* ListBox1;
  TListBox* ListBox2;

  // Prepares the configuration and setting controls for DeviceType (the
  // argument is not read).
  void SetupConfigPages(int unused);
  void InitConfLists();
  void RequestConfRead();
  void ListBox1Click(TObject* Sender);
  void ListBox2Click(TObject* Sender);
  void ShowConf();
  void ShowGroup1Stage(int row);
  void ShowGroup2Stage(int row);
  // group 0: the first group (TabSheet4), any other value the second.
  void ShowJ3Group(int row, int group);

  // Thread commands of these pages.
  static constexpr int ConfigRead = 1;
  static constexpr int Group1Read = 2;
  static constexpr int Group2Read = 3;
};
