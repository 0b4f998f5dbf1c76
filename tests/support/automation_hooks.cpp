// Test hooks of the spreadsheet application: a seam that stands in for the
// machine, and what the running instance holds, read through its own
// automation members.
#include "support/automation_hooks.h"

#include <utility>

#include "automation/hooks_internal.h"
#include "automation/spreadsheet.h"
#include "platform/errortext.h"
#include "platform/text.h"

namespace automation::testing {

namespace {

constexpr int CornerSize = 4;
const char* const StartedText = "чужая книга";

class TestSeam : public hooks::Seam {
 public:
  bool Installed() override { return installed; }
  void Calling(const char* member) override {
    for (const auto& [name, message] : failing)
      if (platform::SameText1251(name, member)) throw EOleException(message);
  }
  bool Written(String& why) override {
    if (!std::exchange(failNextWrite, false)) return true;
    why = platform::ReasonText(platform::Reason::NoSpace);
    return false;
  }
  void Saved(const String& path) override { saved.push_back(path); }

  bool installed = true;
  std::vector<std::pair<String, String>> failing;
  bool failNextWrite = false;
  std::vector<String> saved;
};

TestSeam& Seam() {
  static TestSeam seam;
  if (!hooks::Installed()) hooks::Install(&seam);
  return seam;
}

Variant Books(const DispatchPtr& app) { return Variant(app).OlePropertyGet("Workbooks"); }

}  // namespace

void SetInstalled(bool installed) { Seam().installed = installed; }

void FailMember(const String& name, const String& message) { Seam().failing.emplace_back(name, message); }

void FailNextSaveWrite() { Seam().failNextWrite = true; }

void StartRunningInstanceWithWorkbook() {
  // Found by the lookup of the running instance while no other one lives.
  Variant app(NewSpreadsheetApplication());
  Books(app.AsObject()).OleProcedure("Add");
  app.OlePropertyGet("Cells", 1, 1).OlePropertySet("Value", StartedText);
}

Corner StartedWorkbookCorner() {
  Corner corner(CornerSize, std::vector<String>(CornerSize));
  corner[0][0] = StartedText;
  return corner;
}

Corner ActiveSheetCorner() {
  Corner corner;
  const DispatchPtr app = RunningSpreadsheetApplication();
  if (!app) return corner;
  for (int r = 1; r <= CornerSize; ++r) {
    auto& row = corner.emplace_back();
    for (int c = 1; c <= CornerSize; ++c) {
      const Variant v = Variant(app).OlePropertyGet("Cells", r, c).OlePropertyGet("Value");
      row.push_back(v.IsEmpty() ? String() : v.AsText());
    }
  }
  return corner;
}

bool InstanceRunning() { return RunningSpreadsheetApplication() != nullptr; }

std::vector<WorkbookInfo> RunningWorkbooks() {
  std::vector<WorkbookInfo> out;
  const DispatchPtr app = RunningSpreadsheetApplication();
  if (!app) return out;
  const Variant books = Books(app);
  const int n = books.OlePropertyGet("Count").AsInt();
  for (int i = 1; i <= n; ++i) {
    const Variant book = books.OlePropertyGet("Item", i);
    out.push_back({book.OlePropertyGet("Name").AsText(), book.OlePropertyGet("Saved").AsBool()});
  }
  return out;
}

std::vector<String> SavedPaths() { return Seam().saved; }

void Reset() {
  // The books close without the failures asked for.
  hooks::Install(nullptr);
  // An instance holding workbooks keeps itself running: closing them ends it
  // (unless something still refers to it).
  while (const DispatchPtr app = RunningSpreadsheetApplication()) {
    const Variant books = Books(app);
    const int n = books.OlePropertyGet("Count").AsInt();
    if (n == 0) break;
    for (int i = 0; i < n; ++i) books.OlePropertyGet("Item", 1).OleProcedure("Close");
  }
  // A fresh seam records the saves from here on.
  Seam() = TestSeam{};
}

}  // namespace automation::testing
