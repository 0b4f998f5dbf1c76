#pragma once
// Standard controls: label, edit, memo, button, check box, combo box, list
// box, group box, scroll bar.
#include <atomic>

#include "vcl/controls.h"

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  // AutoSize (default true) sizes the label to its caption.
  bool AutoSize() const;
  void SetAutoSize(bool v);
  TAlignment Alignment() const;
  TTextLayout Layout() const;
  bool WordWrap() const;
  void SetWordWrap(bool v);
  // An explicit colour fills the label; without it the parent shows through.
  void SetColor(TColor c) override;
  // vcl internal: the label names the control it stands before.
  void NamesControlInternal(bool v) { namesControl_ = v; }
  bool NamesControlInternal() const { return namesControl_; }

 protected:
  void ApplyCaption() override;
  void ApplyColor() override;
  void ApplyFont() override;
  void ApplyDeferred() override { ShowCaption(); }
  bool ClickOnMouseUp() const override { return true; }

 private:
  void ApplyAlignment();
  // The caption as shown: "&&" is one '&', a single '&' is not shown.
  String ShownCaption() const;
  void ShowCaption();
  void FitToText();
  bool autoSize_ = true;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool colorSet_ = false;
  bool namesControl_ = false;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  // Setting a different text from code fires OnChange, as the original.
  String Text() const;
  void SetText(const String& s);
  String Caption() const override { return Text(); }
  void SetCaption(const String& s) override { SetText(s); }
  // 0: plain; any other character masks the input.
  char PasswordChar() const;
  void SetPasswordChar(char c);
  int MaxLength() const;  // 0: no limit
  bool ReadOnly() const;
  // As the user typing: replaces the whole text, fires OnChange.
  void TypeByUser(const String& s);

  vcl::Event<TNotifyEvent> OnChange;

 protected:
  void ApplyColor() override;
  void ApplyDeferred() override { ShowText(); }
  // With spin arrows beside it Up and Down click them.
  bool StepByArrowKey(bool up) override;

 private:
  void ApplyText();
  void ShowText();
  char passwordChar_ = 0;
  int maxLength_ = 0;
  bool readOnly_ = false;
};

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;
  TStrings* Lines() { return lines_.get(); }
  String Text() const;
  void SetText(const String& s);
  bool ReadOnly() const;
  void SetReadOnly(bool v);

 protected:
  void ApplyColor() override;
  bool ReturnIsOwnKey() const override { return true; }

 private:
  void ApplyLines();
  std::unique_ptr<TStrings> lines_;
  bool readOnly_ = false;
  std::atomic<bool> fromView_{false};
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  // A non-zero ModalResult is given to the button's form on click.
  TModalResult ModalResult() const;
  void SetModalResult(TModalResult r);
  // Default: Enter in the form clicks it; Cancel: Esc clicks it.
  bool Default() const;
  void SetDefault(bool v);
  bool Cancel() const;
  void SetCancel(bool v);
  // A button that saves the fields of its section: Tab reaches it after
  // them, wherever it stands.
  bool SavesSection() const;
  void SetSavesSection(bool v);
  void Click() override;

 protected:
  void ApplyCaption() override;
  // Return on the focused button presses it, Space as well (Qt's own).
  bool ReturnIsOwnKey() const override { return true; }

 private:
  TModalResult modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
  bool savesSection_ = false;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  // From code: no click event.
  void SetChecked(bool v);
  // As the user clicking it: OnMouseDown, toggle, OnClick.
  void ToggleByUser();
  // Click() toggles too, as a user's click does.
  void Click() override { ToggleByUser(); }

 protected:
  void ApplyCaption() override;
  void ApplyColor() override;
  void ApplyDeferred() override;

 private:
  friend class CheckBoxView;
  // The box toggles as a user's click toggles it; OnClick comes from there.
  void Toggle();
  // The view toggled itself (a click, Space, an assistive tool's action).
  void ViewToggled(bool checked);
  void ApplyChecked();
  void ShowCaption();
  void ShowChecked();
  bool checked_ = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;
  TStrings* Items() { return items_.get(); }
  int ItemIndex() const;
  // From code: no event; an index past the items (or negative) gives -1.
  void SetItemIndex(int i);
  // The selected item's text (drop-down list) or the edit text (drop-down).
  String Text() const;
  // Selects the item with this text (-1 when none); a drop-down shows it.
  void SetText(const String& s);
  String Caption() const override { return Text(); }
  void SetCaption(const String& s) override { SetText(s); }
  TComboBoxStyle Style() const;
  void SetStyle(TComboBoxStyle s);

  vcl::Event<TNotifyEvent> OnChange;

 protected:
  void ApplyColor() override;
  void ApplyDeferred() override {
    ShowStyle();
    ShowItems();
  }
  // After the view's items were rebuilt (icons of a colour box).
  virtual void DecorateItems() {}
  // Its open drop-down list passes on the page keys.
  bool ViewEvent(QObject* watched, QEvent* e) override;

 private:
  void ApplyStyle();
  void ShowStyle();
  void ApplyItems();
  void ApplyIndex();
  void ShowItems();
  void ShowIndex();
  void ItemsChanged(TStrings::ChangeKind kind, int index);
  void UserChose(int i);
  std::unique_ptr<TStrings> items_;
  int itemIndex_ = -1;
  String editText_;
  TComboBoxStyle style_ = csDropDown;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

// An owner-drawn row's text colour: `color`, or on a chosen row (drawn on the
// highlight the canvas brush holds) that colour as dark or light as it must
// be to read there.
TColor RowTextColor(TCanvas* canvas, TOwnerDrawState state, TColor color);

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);
  ~TListBox() override;
  TStrings* Items() { return items_.get(); }
  int ItemIndex() const;
  // From code: no event; past the items gives -1.
  void SetItemIndex(int i);
  int TopIndex() const;
  int Count() const { return items_->Count(); }
  TListBoxStyle Style() const;
  void SetStyle(TListBoxStyle s);
  int ItemHeight() const;
  void SetItemHeight(int h);
  void Clear() { items_->Clear(); }
  // The canvas OnDrawItem draws on (in the list's client coordinates).
  TCanvas* Canvas() { return canvas_.get(); }

  vcl::Event<TDrawItemEvent> OnDrawItem;

  // vcl internal: runs OnDrawItem for one row on the back buffer, a chosen
  // row's canvas prepared in the chosen colours given.
  void DrawItemInternal(int index, const TRect& r, TOwnerDrawState state, TColor chosen = clHighlight,
                        TColor chosenText = clHighlightText);
  QImage* BackBufferInternal() { return buffer_.get(); }

 protected:
  void ApplyColor() override;
  void ApplyFont() override;

 private:
  void ApplyItems();
  void ApplyIndex();
  void ItemsChanged(TStrings::ChangeKind kind, int index);
  std::unique_ptr<TStrings> items_;
  std::unique_ptr<QImage> buffer_;
  std::unique_ptr<TCanvas> canvas_;
  int itemIndex_ = -1;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 13;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);

 protected:
  bool ClickOnMouseUp() const override { return true; }
  void ApplyCaption() override;
  void ApplyColor() override;
  void ApplyFont() override;
  bool ViewTakesFont() const override { return false; }
  void ApplyDeferred() override { ShowCaption(); }

 private:
  void ShowCaption();
};

class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* owner);
  TScrollBarKind Kind() const;
  void SetKind(TScrollBarKind k);
  int Position() const;
  // From code: no event; the position clamped to [min, max].
  void SetParams(int position, int min, int max);
  // As the user moving the thumb to v: OnChange when the position changed.
  void ScrollByUser(int v);

  vcl::Event<TNotifyEvent> OnChange;

 private:
  void ApplyRange();
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0;
};
