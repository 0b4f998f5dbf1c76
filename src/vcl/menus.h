#pragma once
// Main menu and menu items. A caption "-" makes a separator; in a caption
// '&' marks the letter that Alt (or the letter in an open menu) chooses the
// item by, and "&&" stands for one '&'.
#include <vector>

#include "vcl/classes.h"

class QAction;
class QMenu;
class QMenuBar;
class TForm;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  void SetCaption(const String& s);
  // The caption as it reads, without its mnemonic mark.
  String Caption() const;
  bool Enabled() const;
  void SetEnabled(bool v);
  void SetVisible(bool v);
  // Sub-items.
  int Count() const;
  TMenuItem* Items(int i) const;
  TMenuItem* operator[](int i) const { return Items(i); }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  // As the user choosing the item (only when enabled): OnClick.
  void Click();

  TNotifyEvent OnClick;

  // vcl internal.
  void AttachToBarInternal(QMenuBar* bar);
  void RebuildInternal();

 private:
  void Apply();
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  String caption_;
  bool enabled_ = true;
  bool visible_ = true;
  QAction* action_ = nullptr;
  QMenu* menu_ = nullptr;
  QMenuBar* bar_ = nullptr;
};

// A form's menu bar. Created with a form as owner, it becomes that form's
// Menu when the form has none.
class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;
  // The invisible root: its sub-items are the bar's entries.
  TMenuItem* Items() { return root_; }

  // vcl internal.
  void AttachInternal(QMenuBar* bar);

 private:
  TMenuItem* root_ = nullptr;
};
