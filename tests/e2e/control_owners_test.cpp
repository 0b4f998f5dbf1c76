// Which page builds which control of the main window: the window builds its
// own, then each registered page object builds its own on construction. No
// two of them build a control of the same name, or a lookup by name would
// reach whichever was built first.
//
// With RELAYTOOL_CONTROL_OWNERS set, the list is written there, one
// "name class" a line, for scripts/check_control_names.
#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/main_window.h"
#include "wiring.h"

namespace {

std::string ClassName(const std::type_info& t) {
  int status = 0;
  char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && s ? s : t.name();
  std::free(s);
  return name;
}

// The window's components; a dialog the window owns keeps its controls'
// names to itself.
void CollectNames(const TComponent* owner, std::multiset<String>& out) {
  for (int i = 0; i < vcl::ComponentCount(owner); ++i) {
    const TComponent* c = vcl::Components(owner, i);
    if (!c->Name().empty()) out.insert(c->Name());
    if (!dynamic_cast<const TForm*>(c)) CollectNames(c, out);
  }
}

class ControlOwners : public window_test::MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    WriteSettings(window_test::PortSettings());
    vcl::SetModalResponder(window_test::AnswerOk);
    RegisterAllPages();
    buildFamilies_ = false;
    OpenWindow();
  }
};

TEST_F(ControlOwners, EveryControlOfTheWindowHasOneBuilder) {
  std::map<String, std::set<std::string>> owners;
  std::multiset<String> before;
  CollectNames(form_.get(), before);
  for (const String& n : before) owners[n].insert("TForm1");
  std::vector<std::unique_ptr<TMainPage>> pages;
  for (const RegisteredPage& r : RegisteredMainPages()) {
    std::unique_ptr<TMainPage> page = r.Make(*form_);
    ASSERT_TRUE(page);
    std::multiset<String> after;
    CollectNames(form_.get(), after);
    const std::string cls = ClassName(typeid(*page));
    for (const String& n : after) {
      const size_t had = before.count(n), has = after.count(n);
      if (has > had) owners[n].insert(cls);
    }
    before = std::move(after);
    pages.push_back(std::move(page));
  }
  std::string clashes;
  for (const auto& [name, by] : owners)
    if (by.size() > 1) {
      clashes += name + ":";
      for (const std::string& c : by) clashes += " " + c;
      clashes += "\n";
    }
  EXPECT_TRUE(clashes.empty()) << "controls of one name built by more than one page:\n" << clashes;

  if (const char* path = std::getenv("RELAYTOOL_CONTROL_OWNERS")) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& [name, by] : owners)
      for (const std::string& c : by) out << name << ' ' << c << '\n';
    out.close();
    ASSERT_TRUE(out) << path;
  }
  pages.clear();
}

}  // namespace
