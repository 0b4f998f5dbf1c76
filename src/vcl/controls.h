#pragma once
// TControl and TWinControl: absolute geometry, the Visible/Enabled flags,
// caption/text, colour, font, mouse and key events.
//
// Model/view: every property lives in plain members (read under
// vcl::ModelMutex); the Qt widget is only its view. A setter on the GUI thread
// updates the widget at once; from another thread it updates the model and
// queues the widget update. Only user actions (or the *ByUser/Click
// calls that stand for them) fire change events.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/classes.h"
#include "vcl/graphics.h"

class QWidget;
class QObject;
class QEvent;
class QKeyEvent;
namespace vcl {
class RoutedView;
}
class TWinControl;
class TForm;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const;
  virtual void SetParent(TWinControl* parent);
  // The form this control sits on (through its parents), or null.
  TForm* ParentForm() const;

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  virtual int ClientWidth() const;
  virtual int ClientHeight() const;
  TRect ClientRect() const;
  TAlign Align() const;
  void SetAlign(TAlign a);

  // The control's own flag: a control on a hidden tab is still Visible.
  bool Visible() const;
  virtual void SetVisible(bool v);
  // Visible here and in every parent.
  bool Showing() const;
  bool Enabled() const;
  virtual void SetEnabled(bool v);

  // Caption and Text are one property, as in the original: an edit's or a
  // combo box's caption is its text.
  virtual String Caption() const;
  virtual void SetCaption(const String& s);

  TColor Color() const;
  virtual void SetColor(TColor c);
  // A control's own font is made when first asked for here; until then it
  // has the default one (most controls never change theirs).
  TFont* Font();
  // The font in use: the default one while the control has none of its own.
  const TFont* Font() const;
  String Hint() const;
  void SetHint(const String& s);
  bool ShowHint() const;
  void SetShowHint(bool v);
  // What an assistive tool reads for a control without a caption of its own
  // (a picture button, a clock field, a lamp). Set by the program, it wins
  // over the name a label beside the control gives; empty: that rule.
  String AccessibleName() const;
  void SetAccessibleName(const String& s);
  // Read after the name (a lamp's state). Set by the program, it wins over
  // the titles of the groups around a name that repeats on its page.
  String AccessibleDescription() const;
  void SetAccessibleDescription(const String& s);

  void Invalidate();
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }

  // As the user: fire OnClick / OnDblClick (and whatever a click does).
  virtual void Click();
  virtual void DblClick();

  vcl::Event<TNotifyEvent> OnClick;
  vcl::Event<TNotifyEvent> OnDblClick;
  vcl::Event<TMouseEvent> OnMouseDown;
  vcl::Event<TMouseMoveEvent> OnMouseMove;
  vcl::Event<TNotifyEvent> OnResize;

  // vcl internal: the widget that shows this control (may be null once Qt
  // destroyed it with its parent).
  QWidget* Widget() const { return widget_; }
  // vcl internal: true when user-input callbacks of the view must be ignored.
  bool ViewDead() const { return Destroying() || !widget_; }
  // vcl internal: what was left while the widget was hidden is shown now
  // (before the view is inspected or grabbed). GUI thread.
  void SyncViewInternal();

 protected:
  // Subclass constructors create their widget and attach it here.
  void AttachView(QWidget* w);
  // Re-applies geometry, visibility, enablement, colour and font to the view.
  virtual void ApplyGeometry();
  virtual void ApplyVisible();
  virtual void ApplyEnabled();
  virtual void ApplyColor();
  virtual void ApplyFont();
  virtual void ApplyCaption();
  virtual void ApplyHint();
  virtual void ApplyAccessibleName();
  // The font and text colour on the widget, where it does not inherit them.
  void ShowFont();
  // False where the view shows the font on a part of its own (a group box on
  // its title): the widget keeps the font it inherits, and so does what it
  // holds.
  virtual bool ViewTakesFont() const { return true; }
  // True when the widget is not on screen: a step that only changes what it
  // displays is then left for the moment it is shown (ApplyDeferred). Pages
  // refilled behind others (an export rebuilds an editor for every function)
  // cost no widget work.
  bool DeferView();
  // The display steps left while hidden; runs when the widget is shown.
  virtual void ApplyDeferred() {}
  // Fired on the GUI thread after the size changed.
  virtual void Resized();
  // Qt events of the widget; return true to eat the event.
  virtual bool ViewEvent(QObject* watched, QEvent* e);
  // Also route the events of o (an inner part of the view) to ViewEvent.
  void WatchView(QObject* o);
  // Controls without a click signal of their own click on mouse release.
  virtual bool ClickOnMouseUp() const { return false; }
  // Destructors of derived controls call this first: no events fire any
  // more, owned components go, the view is deleted. Idempotent.
  void BeginDestroy();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool isForm_ = false;  // set by TForm: the parent chain asks it often
  String caption_;
  TColor color_ = clBtnFace;
  TAlign align_ = alNone;
  // What few controls are given, made with the first of it.
  struct Extras {
    String hint;
    bool showHint = false;
    String accessibleName;
    String accessibleDescription;
  };
  std::unique_ptr<Extras> extras_;
  Extras& ExtrasInternal();  // under the model lock
  std::unique_ptr<TFont> font_;  // null: the default font

 private:
  friend class TWinControl;
  friend class ViewFilter;
  friend class vcl::RoutedView;
  // Hands a Qt event of the view (or of an inner part) to the control.
  bool RouteViewEvent(QObject* watched, QEvent* e);
  QWidget* widget_ = nullptr;
  QObject* filter_ = nullptr;
  bool viewStale_ = false;  // display steps left while hidden (GUI thread)
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const;
  TControl* Controls(int i) const;

  void SetFocus();
  bool TabStop() const;
  void SetTabStop(bool v);

  vcl::Event<TKeyEvent> OnKeyDown;

  // vcl internal: the widget children are placed in.
  virtual QWidget* ClientWidget() const { return Widget(); }
  void RealignChildren();
  // vcl internal: a child moved, resized, came, went, showed or hid.
  virtual void ChildPlacementChanged() {}
  // vcl internal: the position the reading order gives.
  void SetReadingPositionInternal(int v);
  // vcl internal (vcl/reading.cpp, GUI thread): what of the reading of the
  // children is to be taken again, and their reading order as last taken.
  struct ReadingMarks {
    bool names = false;     // the names the children take from captions
    bool chain = false;     // the tab chain through the children
    bool describe = false;  // a page: the groups told of names that repeat
    bool below = false;     // a container below this one is marked
  };
  ReadingMarks readingMarksInternal;
  std::vector<TControl*> readingOrderInternal;
  // False once a child came or went (under the model lock, any thread) or the
  // reading forgot the order.
  bool ReadingOrderKnownInternal() const;
  void SetReadingOrderKnownInternal(bool v);

 protected:
  bool ViewEvent(QObject* watched, QEvent* e) override;
  void Resized() override;
  // Up or Down not taken by the handlers: true when the control stepped its
  // value with them (an edit with spin arrows).
  virtual bool StepByArrowKey(bool up) { (void)up; return false; }
  // Return left to the view (a new line, a list's row activated, a button
  // pressed) rather than to the form's Default button.
  virtual bool ReturnIsOwnKey() const;
  // A control with key handlers (its own, or its form's with KeyPreview)
  // gives Return to them alone: the key binds there what Return does.
  bool ReturnGoesToHandlers() const;
  // Controls whose value the wheel steps: the wheel reaches them only while
  // they have the keyboard focus (else it scrolls what lies under them), and
  // the wheel gives them no focus.
  void TakeWheelOnlyWithFocus();

  int readingPosition_ = -1;
  bool readingOrderKnown_ = false;
  bool tabStop_ = true;
  bool wheelNeedsFocus_ = false;

 private:
  friend class TControl;
  friend class TTabSheet;
  friend struct vcl::hooks::Access;
  // Qt's key and wheel events (in keys.cpp); true when eaten.
  bool KeyPressed(QKeyEvent* ke);
  bool WheelTurned(QEvent* e);
  void AddChild(TControl* c);
  void RemoveChild(TControl* c);
  std::vector<TControl*> children_;
};

namespace vcl {

// While one lives, the view of the next control made is made inside parent
// (where the maker places that control at once), so the view is not moved
// there from the hidden nursery: a move resolves the view's font and palette
// again, and a drop-down list builds its popup for the font. GUI thread.
class MadeIn {
 public:
  explicit MadeIn(TWinControl* parent);
  ~MadeIn();
  MadeIn(const MadeIn&) = delete;
  MadeIn& operator=(const MadeIn&) = delete;

 private:
  TWinControl* previous_;
};

}  // namespace vcl
