#pragma once
// Open/save dialogs and the message box helpers.
#include "vcl/classes.h"

enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp,
                   ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist,
                   ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
                   ofNoTestFileCreate, ofEnableSizing };
using TOpenOptions = TSet<TOpenOption>;

class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
};

// File names are 1251 Strings. In test mode Execute asks the file-dialog
// responder of the test hooks and never blocks.
class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* owner);
  String FileName() const { return fileName_; }
  void SetFileName(const String& s) { fileName_ = s; }
  // "Text files (*.txt)|*.txt|All|*.*"
  String Filter() const { return filter_; }
  void SetFilter(const String& s) { filter_ = s; }
  int FilterIndex() const { return filterIndex_; }
  String InitialDir() const { return initialDir_; }
  String Title() const { return title_; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions o) { options_ = o; }
  bool IsSave() const { return save_; }
  // True when the user chose a file; FileName then holds it.
  virtual bool Execute();

 protected:
  bool save_ = false;

 private:
  friend struct vcl::hooks::Access;
  String fileName_;
  String filter_;
  int filterIndex_ = 1;
  // Added (without the dot) to a chosen name that has no extension.
  String defaultExt_;
  String initialDir_;
  String title_;
  TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner);
};

// Message box with the application's title as caption, one OK button.
void ShowMessage(const String& text);
