// The window's wiring: every page operation the page tables name has a
// handler, and no button the user can press is dead.
#include <set>

#include "app/pagerequest.h"
#include "opening_fixture.h"
#include "vcl/stdctrls.h"

namespace opening_test {
namespace {

// NOT BUILT YET: operations of pages whose issues have not landed. Each page
// removes its own names here when it registers them; the list ends empty.
const std::set<String> kNotBuiltYet = {
    // M5 configuration and setting groups (src/pages/m5).
    "RequestConfRead", "ShowConf", "ListBox1Click", "ListBox2Click", "ShowGroup1Stage",
    "ShowGroup2Stage", "ShowJ3Group",
    // MN5 family configuration and function editors (src/pages/mn5).
    "MN5ListBoxClick", "MN5ListBox_2Click", "MN5ListBoxMacke", "MN5ListBox_2Macke",
    "M57ListBoxMacke",
    // J7, KPDN, M7, UX and VT21 pages (src/pages/small).
    "RequestJ7Config", "RequestJ7Group1", "RequestJ7Group2", "RequestKPDNConfig",
    "RequestKPDNSettings", "RequestUXConfig", "RequestVT21Settings", "ShowJ7Config", "ShowJ7Group1",
    "ShowJ7Group2", "ShowKPDNConfig", "ShowKPDNSettings", "ShowM57Config", "ShowUXConfig",
    "ShowVT21Settings",
    // Oscillograph settings (src/oscillograph).
    "RequestOscSettings", "ShowOscSettings",
};

TEST_F(OpeningWindow, EveryPageOperationHasARegisteredHandler) {
  const std::vector<String> names = PageTableOperations();
  ASSERT_FALSE(names.empty());
  for (const String& name : names) {
    SCOPED_TRACE(name);
    const bool registered = form_->FindPageHandler(name) != nullptr;
    if (kNotBuiltYet.count(name))
      EXPECT_FALSE(registered) << "registered now: remove it from kNotBuiltYet";
    else
      EXPECT_TRUE(registered) << "no page registers it with SetPageHandler";
  }
  // Names in the list that the tables do not hold are typing errors.
  const std::set<String> tables(names.begin(), names.end());
  for (const String& name : kNotBuiltYet) EXPECT_TRUE(tables.count(name)) << name;
}

TEST_F(OpeningWindow, PasswordChangeButtonOpensItsDialog) {
  term_.AddVariant(3, "VT23-M5");
  OpenAddress(3);
  auto* button = form_->Find<TButton>("New_parol");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Caption(), "Изменение пароля");
  ASSERT_TRUE(button->Visible());
  ASSERT_TRUE(button->Enabled());
  vcl::ResetTestHooks();
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrCancel; });
  button->Click();
  const auto forms = vcl::ModalForms();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].FormName, "Form9");
}

// The oscillogram list button stays disabled as long as it runs nothing.
TEST_F(OpeningWindow, OscillogramListButtonIsEnabledOnlyWithItsHandler) {
  for (const char* model : {"VT23-M5", "VT23-FR5", "VT23-MN5"}) {
    SCOPED_TRACE(model);
    term_.AddVariant(3, model);
    OpenAddress(3);
    auto* button = form_->Find<TButton>("OscButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Enabled(), static_cast<bool>(button->OnClick));
  }
}

}  // namespace
}  // namespace opening_test
