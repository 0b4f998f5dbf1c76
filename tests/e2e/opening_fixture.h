#pragma once
// The whole main window on a simulated terminal: a fresh current directory
// whose settings.ini points COM7 at the simulator, the splash answered, every
// page registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "sim/sim.h"
#include "vcl/comctrls.h"
#include "vcl/testhooks.h"
#include "wiring.h"

namespace opening_test {

namespace fs = std::filesystem;

// Sheet numbers (TabSheetN) whose tabs show.
inline std::set<int> VisibleTabs(const TForm1& f) {
  std::set<int> shown;
  for (int i = 0; i < MainPageCount; ++i) {
    const TTabSheet* t = f.Sheet(i);
    if (t->TabVisible()) shown.insert(std::stoi(t->Name().substr(8)));
  }
  return shown;
}

inline std::vector<String> MemoLines(TForm1& f) { return f.Memo2->Lines()->ToVector(); }

inline std::vector<String> Messages() {
  std::vector<String> texts;
  for (const auto& m : vcl::MessageBoxes()) texts.push_back(m.Text);
  return texts;
}

class OpeningWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "relaytool-opening-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    std::ofstream("settings.ini", std::ios::binary)
        << "[ports]\r\n7=" << term_.DevicePath()
        << "\r\n[p]\r\nPort=7\r\nBaudRate=19200\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n"
        << "[f1]\r\nNumber_bits=5\r\nRegim_delay=0\r\n";
    vcl::ResetTestHooks();
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    RegisterAllPages();
    form_.reset(new TForm1(nullptr));
    ASSERT_TRUE(ComPortOpen);
    if (!form_->StartRequest) StandInForTheWorkerThread();
  }
  void TearDown() override {
    form_.reset();
    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // Until the worker thread is wired in: the full read done at once, its
  // completion refreshing the window.
  void StandInForTheWorkerThread() {
    TForm1* f = form_.get();
    f->StartRequest = [f](TTimer* done, int command) {
      if (!f->EmulationMode && command == 0 && f->Device)
        for (uint16_t start = 0; start < FullImageRegs; start += 100)
          f->Device->ReadHoldingRegs(start, std::min<uint16_t>(100, FullImageRegs - start));
      done->SetEnabled(true);
    };
    if (!f->Timer7->OnTimer)
      f->Timer7->OnTimer = [f](TObject*) {
        f->Timer7->SetEnabled(false);
        f->RefreshDevice();
        f->Data_Input->SetVisible(false);
      };
    if (!f->Timer8->OnTimer)
      f->Timer8->OnTimer = [f](TObject*) {
        f->Timer8->SetEnabled(false);
        f->Data_Input->SetVisible(false);
        if (f->PageControl1->ActivePageIndex() == 0) f->RefreshDevice();
      };
  }

  // Double-clicks a scan node "Address <addr>" and waits for the full read.
  void OpenAddress(int addr) {
    ClickAddress(addr);
    Settle();
  }
  // The double click alone.
  void ClickAddress(int addr) {
    TTreeNodes* nodes = form_->TreeView1->Items();
    nodes->Clear();
    TTreeNode* group = nodes->Add(nullptr, "Terminal");
    static int mark = 1;
    TTreeNode* node = nodes->AddChildObject(group, "Address " + std::to_string(addr), &mark);
    form_->TreeView1->DblClickNodeByUser(node);
  }

  // Until the completion timers and the worker thread are done.
  void Settle() {
    TForm1* f = form_.get();
    vcl::RunUntil(
        [f] { return !f->Timer7->Enabled() && !f->Timer8->Enabled() && !f->ThreadBusy; }, 10000);
    vcl::ProcessEventsFor(50);
  }

  sim::Terminal term_;
  fs::path old_, dir_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace opening_test
