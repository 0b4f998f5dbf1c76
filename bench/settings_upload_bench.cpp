// Upload of a full settings file to the simulated terminal, which paces each
// reply at the line's wire time (11 bits per byte): every register of the
// variant's upload list differs, so each one is a 0x06 write, followed by
// the full read. Measured from CollectChangedSettings until the upload
// window closes, against the wire time of every frame in the simulator's
// log. The window's own close timer (100 ms after the job ends) is inside
// the elapsed time; the job alone is shown too, and so is the same exchange
// sequence run straight through TMODBUS on one thread ("link"): the ratio the
// line and the simulator allow without any window.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/mainform.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "settingsfile/uploadform.h"
#include "settingsfile/uploadlist.h"
#include "sim/sim.h"
#include "vcl/forms.h"
#include "support/testhooks.h"
#include "vcl/comctrls.h"
#include "wiring.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Variant {
  const char* model;
  int deviceType;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Opens the terminal at address 3 through the tree, as the user does.
bool OpenSimulatedTerminal(TForm1& f) {
  TTreeNodes* nodes = f.TreeView1->Items();
  nodes->Clear();
  static int mark = 1;
  TTreeNode* node = nodes->AddChildObject(nodes->Add(nullptr, "Terminal"), "Address 3", &mark);
  vcl::DblClickNodeByUser(f.TreeView1, node);
  return vcl::RunUntil([&] { return !f.ThreadBusy && !f.Timer7->Enabled() && !f.Timer8->Enabled(); },
                       20000);
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char runtime[] = "/tmp/relaytool-xdg-XXXXXX";
  if (mkdtemp(runtime)) setenv("XDG_RUNTIME_DIR", runtime, 1);
  char work[] = "/tmp/relaytool-bench-XXXXXX";
  if (!mkdtemp(work)) return 1;
  const fs::path old = fs::current_path();
  fs::current_path(work);
  vcl::InitApplication(argc, argv);
  vcl::EnableTestMode();
  vcl::SetModalTimeoutMs(600000);
  RegisterAllPages();

  int failures = 0;
  std::printf("%-9s %7s %7s %10s %10s %10s %7s %9s %10s\n", "variant", "baud", "writes",
              "elapsed s", "job s", "wire s", "ratio", "job ratio", "link ratio");
  for (const Variant v : {Variant{"VT23-M5", 0}, Variant{"VT23-MN5", 8}}) {
    for (uint32_t baud : {19200u, 115200u}) {
      sim::Terminal term;
      term.AddVariant(3, v.model);
      std::ofstream("settings.ini", std::ios::binary)
          << "[ports]\r\n7=" << term.DevicePath()
          << "\r\n[p]\r\nPort=7\r\nBaudRate=" << baud << "\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n"
             "[f1]\r\nNumber_bits=5\r\nRegim_delay=0\r\n";
      vcl::SetModalResponder([](TForm& f) -> TModalResult {
        return f.Name() == "Form3" ? mrOk : mrNone;
      });
      auto form = std::make_unique<TForm1>(nullptr);
      TForm1& f = *form;
      if (!OpenSimulatedTerminal(f) || f.DeviceType != v.deviceType) {
        std::printf("%s did not open\n", v.model);
        ++failures;
        continue;
      }
      // Every register of the list differs from the terminal.
      const auto regs = ustfile::UploadRegisters(v.deviceType);
      for (uint16_t r : regs) f.Device->RegImage[r] = static_cast<uint16_t>(f.Device->DevImage[r] + 1);
      term.SetWireBaud(baud);
      term.ClearLog();

      Clock::time_point jobEnd{};
      auto upload = std::make_unique<TForm5>(&f, f);
      const auto t0 = Clock::now();
      upload->CollectChangedSettings();
      // The job's end is when the thread switches Timer1 on.
      std::thread watcher([&, u = upload.get()] {
        while (!u->Timer1->Enabled() && Seconds(Clock::now() - t0) < 120) usleep(200);
        jobEnd = Clock::now();
      });
      upload->ShowModal();
      const auto t1 = Clock::now();
      watcher.join();
      upload.reset();

      const std::vector<sim::Frame> log = term.Log();
      size_t bytes = 0, writes = 0;
      for (const sim::Frame& fr : log) {
        bytes += fr.bytes.size();
        writes += fr.fromMaster && fr.bytes.size() > 2 && fr.bytes[1] == 0x06;
      }
      // Every frame's bytes at 11 bits and the silence after each frame (3.5
      // characters; 1.75 ms above 19200 baud).
      const double silence = baud > 19200 ? 0.00175 : 3.5 * 11.0 / baud;
      const double wire = bytes * 11.0 / baud + static_cast<double>(log.size()) * silence;
      const double elapsed = Seconds(t1 - t0), job = Seconds(jobEnd - t0);

      // The same requests again, straight through the link.
      term.ClearLog();
      TMODBUS direct(3, FullImageRegs, ComHandle, 0);
      const auto d0 = Clock::now();
      for (const sim::Frame& fr : log) {
        if (!fr.fromMaster || fr.bytes.size() < 6) continue;
        const uint16_t a = static_cast<uint16_t>(fr.bytes[2] << 8 | fr.bytes[3]);
        const uint16_t b = static_cast<uint16_t>(fr.bytes[4] << 8 | fr.bytes[5]);
        if (fr.bytes[1] == 0x06) failures += direct.WriteSingleReg(a, b) != 1;
        if (fr.bytes[1] == 0x03) failures += direct.ReadHoldingRegs(a, b) != 1;
      }
      const double link = Seconds(Clock::now() - d0);
      size_t directBytes = 0;
      const std::vector<sim::Frame> directLog = term.Log();
      for (const sim::Frame& fr : directLog) directBytes += fr.bytes.size();
      const double directWire = directBytes * 11.0 / baud + static_cast<double>(directLog.size()) * silence;
      std::printf("%-9s %7u %7zu %10.3f %10.3f %10.3f %7.3f %9.3f %10.3f\n", v.model + 5, baud,
                  writes, elapsed, job, wire, elapsed / wire, job / wire, link / directWire);
      if (writes != regs.size() || f.ThreadError != 0) {
        std::printf("  %zu of %zu writes, ThreadError %d\n", writes, regs.size(), f.ThreadError.load());
        ++failures;
      }
      vcl::RunUntil([&] { return !f.ThreadBusy && !f.Timer7->Enabled(); }, 20000);
      form.reset();
      CloseComPort(nullptr);
    }
  }
  fs::current_path(old);
  fs::remove_all(work);
  rmdir(runtime);
  return failures ? 1 : 0;
}
