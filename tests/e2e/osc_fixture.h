#pragma once
// The oscillograph page of the whole window on a simulated or emulated
// terminal: opening a variant with chosen registers, the tab, the password.
#include <functional>
#include <map>

#include "link/password.h"
#include "link/thread.h"
#include "opening_fixture.h"
#include "oscillograph/oscpage.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace opening_test {

constexpr int OscPageIndex = 19;
constexpr uint8_t Addr = 5;

inline const char* ModelOf(int type) {
  switch (type) {
    case 0: return "VT23-M5";
    case 8: return "VT23-MN5";
    case 10: return "VT23-FR5";
    default: return "VT23-M57";
  }
}
inline const char* EmulatedNodeOf(int type) {
  switch (type) {
    case 0: return "M5 2 трансформатора";
    case 8: return "MN5";
    case 10: return "FR5";
    default: return "M57";
  }
}

class OscPage : public OpeningWindow {
 protected:
  TOscPage& Page() { return *form_->Page<TOscPage>(); }
  template <class T>
  T* C(const char* name) {
    T* c = form_->Find<T>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  bool Checked(const char* name) { return C<TCheckBox>(name)->Checked(); }

  // A simulated terminal of the variant, registers set before it is opened,
  // then the oscillograph tab.
  sim::Slave& OpenSimulated(int type, const std::map<uint16_t, uint16_t>& regs = {},
                            const std::function<void(sim::Slave&)>& setup = {}) {
    sim::Slave* s = &term_.AddVariant(Addr, ModelOf(type));
    {
      auto lock = term_.Lock();
      s->regs[18] = 0;  // reached over USB: saving allowed
      for (const auto& [r, v] : regs) s->regs[r] = v;
      if (setup) setup(*s);
    }
    Exchange([&] {
      ClickAddress(Addr);
      Settle();
    });
    EXPECT_EQ(form_->DeviceType, type);
    ShowTab();
    return *s;
  }
  void OpenEmulated(int type) {
    TForm1& f = *form_;
    if (!f.EmulationMode) f.Emul_Worck->Click();
    TTreeNodes* nodes = f.TreeView1->Items();
    nodes->Clear();
    TTreeNode* node = nodes->AddChild(nodes->Add(nullptr, ModelOf(type)), EmulatedNodeOf(type));
    vcl::DblClickNodeByUser(f.TreeView1, node);
    Settle();
    ASSERT_EQ(f.DeviceType, type);
    ShowTab();
  }
  // Until the worker and the completion timers are done; generous for a
  // loaded machine.
  void Settle() { ASSERT_TRUE(WaitUntilIdle(60000, 50)); }
  void ShowTab() {
    Exchange([&] {
      form_->PageControl1->SelectPageByUser(OscPageIndex);
      Settle();
    });
  }
  // Before a try is made again: FreshTry on this terminal, and the tab shown
  // again when it was opened again.
  void FreshOscTry() {
    if (FreshTry(Addr)) ShowTab();
  }
  // The password dialog answered with the terminal's password, or cancelled.
  void AnswerPassword(bool ok) {
    vcl::SetModalResponder([ok](TForm& f) -> TModalResult {
      if (f.Name() != "Form6") return mrOk;
      auto& d = static_cast<TForm6&>(f);
      if (!ok) {
        d.Button2->Click();
        return mrCancel;
      }
      d.Parol->SetText("1234");
      d.Button1->Click();
      return mrNone;
    });
  }
  uint16_t SimReg(sim::Slave& s, uint16_t r) {
    auto lock = term_.Lock();
    return s.regs[r];
  }
  void Save() {
    Exchange([&] {
      Page().SaveOsc->Click();
      Settle();
    });
  }
};

}  // namespace opening_test
