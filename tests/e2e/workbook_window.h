#pragma once
// Window tests of the workbook exports: the spreadsheet automation starts
// and ends clean, the settings-protocol command runs with its save dialog
// answered, and the file written is read back as openpyxl reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/mainform.h"
#include "support/automation_hooks.h"
#include "e2e/opening_fixture.h"
#include "support/workbook_reader.h"
#include "vcl/dialogs.h"

namespace opening_test {

class WorkbookWindow : public OpeningWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpeningWindow::SetUp());
    automation::testing::Reset();
  }
  void TearDown() override {
    automation::testing::Reset();
    OpeningWindow::TearDown();
  }

  // The menu command with the save dialog answered by `name` in the test's
  // directory; returns the path. The reads it started may still run.
  fs::path RunProtocolCommand(const std::string& name) {
    const fs::path path = dir_ / name;
    // A file of that name is what a held try before left: the question
    // whether to replace it is no part of the case.
    std::error_code gone;
    fs::remove(path, gone);
    vcl::SetFileDialogResponder([path](TOpenDialog& d) {
      d.SetFileName(path.string());
      return true;
    });
    form_->Excel1->Click();
    return path;
  }

  // Sheet 1 of a written workbook (empty, and the test fails, when it cannot be read).
  static workbook_test::Sheet FirstSheet(const fs::path& file) {
    const auto wb = workbook_test::ReadWorkbook(file.string());
    EXPECT_TRUE(wb.Ok) << wb.Error;
    return wb.Ok ? wb.Sheets.at(0) : workbook_test::Sheet{};
  }

  // Copies a protocol into build/artifacts/workbooks for a person to look at.
  static void KeepArtifact(const fs::path& file, const std::string& variant) {
    std::error_code ec;
    fs::copy_file(file, fs::path(workbook_test::ArtifactDir()) / ("protocol-" + variant + ".xlsx"),
                  fs::copy_options::overwrite_existing, ec);
  }
};

}  // namespace opening_test
