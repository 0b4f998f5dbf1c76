#pragma once
// The main window on the simulated terminal with the real worker thread: a
// fresh current directory whose settings.ini points COM7 at the simulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "sim/sim.h"
#include "vcl/comctrls.h"
#include "vcl/testhooks.h"
#include "wiring.h"

namespace thread_test {

namespace fs = std::filesystem;

inline std::vector<String> Messages() {
  std::vector<String> texts;
  for (const auto& m : vcl::MessageBoxes()) texts.push_back(m.Text);
  return texts;
}

// The tree as "root: child, child" lines.
inline std::vector<std::string> TreeLines(TTreeView* tree) {
  std::vector<std::string> lines;
  for (const auto& root : tree->Items()->RootsInternal()) {
    std::string line = root->Text();
    for (int i = 0; i < root->Count(); ++i) line += (i ? ", " : ": ") + root->Item(i)->Text();
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<uint8_t> Functions(const sim::Terminal& term) {
  std::vector<uint8_t> f;
  for (const sim::Frame& fr : term.Log())
    if (fr.fromMaster && !fr.garbage && fr.bytes.size() > 1) f.push_back(fr.bytes[1]);
  return f;
}

class ThreadWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "relaytool-thread-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    std::ofstream("settings.ini", std::ios::binary)
        << "[ports]\r\n7=" << term_.DevicePath()
        << "\r\n[p]\r\nPort=7\r\nBaudRate=19200\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n"
        << "[f1]\r\nNumber_bits=1\r\nRegim_delay=0\r\n";
    vcl::ResetTestHooks();
    vcl::SetModalResponder([this](TForm& f) -> TModalResult {
      auto it = answers_.find(f.Name());
      if (it != answers_.end()) return it->second(f);
      return f.Name() == "Form11" ? mrNone : mrOk;  // the wait dialog runs its own loop
    });
    RegisterAllPages();
    form_.reset(new TForm1(nullptr));
    ASSERT_TRUE(ComPortOpen);
    ASSERT_NE(form_->ModbusThread, nullptr);
    form_->OnClose = [this](TObject*, TCloseAction&) { ++closed_; };
  }
  void TearDown() override {
    form_.reset();
    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // The open terminal at this address, as opening leaves it.
  void UseTerminal(uint8_t address, int deviceType = 0) {
    delete form_->Device;
    form_->Device = new TMODBUS(address, FullImageRegs, ComHandle.load(), 0);
    form_->DeviceType = deviceType;
  }
  // Until the thread and the completion timers are done.
  bool Settle(int timeoutMs = 20000) {
    TForm1* f = form_.get();
    const bool ok = vcl::RunUntil(
        [f] { return !f->ThreadBusy && !f->Timer7->Enabled() && !f->Timer8->Enabled(); }, timeoutMs);
    vcl::ProcessEventsFor(30);
    return ok;
  }

  sim::Terminal term_;
  fs::path old_, dir_;
  std::unique_ptr<TForm1> form_;
  std::map<String, std::function<TModalResult(TForm&)>> answers_;
  int closed_ = 0;
};

}  // namespace thread_test
