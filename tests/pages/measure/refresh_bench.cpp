// CPU time of one InputOutput of the largest page (MN5: values, angles,
// stage starts, three-word LEDs, every phasor drawn, every relay repainted)
// on a filled image.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/mainform.h"
#include "link/comport.h"
#include "link/modbus.h"
#include "pages/measure/measurepage.h"
#include "vcl/forms.h"
#include "support/testhooks.h"
#include "wiring.h"

namespace {

// The process clock also counts Qt's pooled threads, which take part in
// image blends; the thread clock is the GUI thread alone.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "relaytool-measure-bench";
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  if (!std::getenv("XDG_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  fs::current_path(dir);
  std::ofstream("settings.ini", std::ios::binary)
      << "[p]\r\nPort=99\r\nBaudRate=19200\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n";
  vcl::InitApplication(argc, argv);
  vcl::EnableTestMode();
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
  RegisterAllPages();
  std::unique_ptr<TForm1> form(new TForm1(nullptr));
  form->BuildFamily(8);
  TMeasurePage* page = form->Page<TMeasurePage>();
  form->DeviceType = 8;
  form->Device = new TMODBUS(1, FullImageRegs, platform::InvalidSerialHandle, 0);
  page->Setting_LED_K_DI(0);
  page->ShowVoltageBlock(2);
  vcl::SetActivePageIndex(form->PageControl1, 1);
  form->Show();
  for (uint16_t r = 0; r < FullImageRegs; ++r) form->Device->RegImage[r] = static_cast<uint16_t>(r * 37 + 11);
  form->Device->RegImage[24] = 66;
  // Every phasor drawn, picture 2 also over picture 1.
  for (TCheckBox* c : page->MN5VectorEn) c->SetChecked(true);
  page->MN5GraffSumm->SetChecked(true);

  const int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
  double worst = 0, total = 0, gui = 0;
  for (int i = 0; i < rounds; ++i) {
    // Every relay and the telecontrol glyph repainted, values changed.
    form->LastRelayState = ~form->LastRelayState;
    form->LastTelecontrolState = static_cast<uint16_t>(~form->LastTelecontrolState);
    form->Device->RegImage[48] = static_cast<uint16_t>(1000 + i);
    const double t0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID), g0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    page->InputOutput();
    gui += CpuMs(CLOCK_THREAD_CPUTIME_ID) - g0;
    const double dt = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - t0;
    total += dt;
    if (dt > worst) worst = dt;
    vcl::ProcessEventsFor(0);
  }
  std::printf("InputOutput, MN5, %d rounds: mean %.3f ms CPU (GUI thread %.3f ms), worst %.3f ms\n",
              rounds, total / rounds, gui / rounds, worst);
  form.reset();
  CloseComPort(nullptr);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
