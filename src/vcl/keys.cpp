// How keys and the wheel move between controls: key codes, the key handlers
// and the control's own reaction, the page keys, Up and Down on an edit with
// spin arrows, Enter and Escape in a form, and which control a turn of the
// wheel belongs to.
#include "vcl/keys.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/qtbridge.h"
#include "vcl/reading.h"
#include "vcl/stdctrls.h"

// ---- Key codes ---------------------------------------------------------------

static uint16_t VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint16_t(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return uint16_t(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return uint16_t(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    default: return 0;
  }
}

// ---- Key handlers, then the control's own reaction --------------------------------

bool TWinControl::ReturnGoesToHandlers() const {
  if (OnKeyDown) return true;
  const TForm* f = ParentForm();
  return f && f != this && f->KeyPreview() && f->OnKeyDown;
}

bool TWinControl::KeyPressed(QKeyEvent* ke) {
  if (const int step = vcl::PageStepOfKey(ke)) {
    if (vcl::SelectNextPageFrom(this, step > 0)) return true;
  }
  // Tab goes by the reading order as the controls stand now.
  if (!(ke->modifiers() & Qt::ControlModifier) && (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab))
    vcl::ApplyReading(ParentForm());
  const uint16_t vk0 = VirtualKeyFromQt(ke->key());
  if (vk0) {
    // The form first with KeyPreview; a handler that zeroes the key eats it.
    uint16_t vk = vk0;
    TForm* f = ParentForm();
    if (f && f != this && f->KeyPreview()) vcl::Fire(f->OnKeyDown, f, vk, vcl::ShiftFromQt(ke->modifiers()));
    if (vk && !ViewDead()) vcl::Fire(OnKeyDown, this, vk, vcl::ShiftFromQt(ke->modifiers()));
    if (!vk || ViewDead()) return true;
  }
  if (vk0 == VK_RETURN) {
    // Return (keypad Enter too) that the handlers were given is theirs
    // alone: no button press, no row opened, no default button.
    if (ReturnGoesToHandlers()) return true;
    // A new line, a button pressed, a row opened: the view's own.
    if (ReturnIsOwnKey()) return false;
  }
  if ((vk0 == VK_RETURN || vk0 == VK_ESCAPE) && !dynamic_cast<TMemo*>(this)) {
    if (TForm* f = ParentForm()) f->DialogKeyInternal(vk0);
    return true;
  }
  if ((vk0 == VK_UP || vk0 == VK_DOWN) && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return StepByArrowKey(vk0 == VK_UP);
  return false;
}

bool TWinControl::ReturnIsOwnKey() const { return false; }

// ---- Enter and Escape in a form ----------------------------------------------

bool TForm::DialogKeyInternal(uint16_t vk) {
  if (vk != VK_RETURN && vk != VK_ESCAPE) return false;
  // The first visible, enabled Default (Enter) or Cancel (Esc) button.
  std::function<TButton*(TWinControl*)> find = [&](TWinControl* parent) -> TButton* {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (auto* b = dynamic_cast<TButton*>(c)) {
        if (b->Visible() && b->Enabled() && (vk == VK_RETURN ? b->Default() : b->Cancel())) return b;
      }
      if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->Visible()) {
        if (TButton* b = find(wc)) return b;
      }
    }
    return nullptr;
  };
  if (TButton* b = find(this)) {
    b->Click();
    return true;
  }
  // A dialog without a Cancel button: Esc answers as its close box does.
  if (vk == VK_ESCAPE && Modal() && BorderIcons().Contains(biSystemMenu)) {
    Close();
    return true;
  }
  return false;
}

// ---- The focus brought into view ------------------------------------------------

void vcl::FocusCameByKey(QWidget* w, const QFocusEvent* e) {
  if (!w || (e->reason() != Qt::TabFocusReason && e->reason() != Qt::BacktabFocusReason)) return;
  BringIntoView(w);
}

void vcl::BringIntoView(QWidget* w) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w);
}

// ---- Page keys -----------------------------------------------------------------

QWidget* vcl::FirstTabStopIn(const TWinControl* parent, const QWidget* root) {
  for (TControl* c : vcl::InReadingOrder(parent)) {
    QWidget* w = c->Widget();
    if (!w || !(w == root || w->isVisibleTo(root))) continue;
    if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
    if (auto* wc = dynamic_cast<const TWinControl*>(c)) {
      if (QWidget* inner = FirstTabStopIn(wc, root)) return inner;
    }
  }
  return nullptr;
}

int vcl::PageStepOfKey(const QKeyEvent* ke) {
  if (!(ke->modifiers() & Qt::ControlModifier) || (ke->modifiers() & Qt::AltModifier)) return 0;
  switch (ke->key()) {
    case Qt::Key_Tab: return ke->modifiers() & Qt::ShiftModifier ? -1 : 1;
    case Qt::Key_Backtab: return -1;
    case Qt::Key_PageDown: return 1;
    case Qt::Key_PageUp: return -1;
    default: return 0;
  }
}

bool vcl::SelectNextPageFrom(TControl* c, bool forward) {
  TPageControl* pc = nullptr;
  for (TControl* p = c; p && !pc; p = p->Parent()) pc = dynamic_cast<TPageControl*>(p);
  if (!pc) {
    // Outside any page control: the form's own, the first one that shows.
    std::function<TPageControl*(TWinControl*)> find = [&](TWinControl* parent) -> TPageControl* {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* wc = dynamic_cast<TWinControl*>(parent->Controls(i));
        if (!wc || !wc->Visible()) continue;
        if (auto* found = dynamic_cast<TPageControl*>(wc)) return found;
        if (TPageControl* found = find(wc)) return found;
      }
      return nullptr;
    };
    if (TForm* f = c->ParentForm()) pc = find(f);
  }
  if (!pc || !pc->Showing()) return false;
  TTabSheet* before = pc->ActivePage();
  pc->SelectNextPage(forward);
  if (pc->ViewDead() || pc->ActivePage() == before) return true;
  // The focus goes on to the page's first control, not to the page; once
  // the key is handled (an open list it came to has closed by then).
  QPointer<QWidget> view = pc->Widget();
  QMetaObject::invokeMethod(
      view,
      [view, pc] {
        TTabSheet* page = view ? pc->ActivePage() : nullptr;
        if (!page) return;
        QWidget* first = vcl::FirstTabStopIn(page, page->Widget());
        if (!first) first = view;
        // The window a closing list gave back the keyboard to.
        first->activateWindow();
        first->setFocus(Qt::TabFocusReason);
      },
      Qt::QueuedConnection);
  return true;
}

bool vcl::PageKeyInOpenList(TComboBox* c, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int step = PageStepOfKey(static_cast<QKeyEvent*>(e));
  if (!step) return false;
  static_cast<QComboBox*>(c->Widget())->hidePopup();
  SelectNextPageFrom(c, step > 0);
  return true;
}

// ---- Up and Down on an edit with spin arrows -------------------------------------

TCSpinButton* vcl::SpinArrowsOf(const TEdit* e) {
  TWinControl* parent = e ? e->Parent() : nullptr;
  if (!parent) return nullptr;
  const TRect r = e->BoundsRect();
  TCSpinButton* beside = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* s = dynamic_cast<TCSpinButton*>(parent->Controls(i));
    if (!s || !s->Visible()) continue;
    if (s->FocusControl() == e) return s;
    const TRect b = s->BoundsRect();
    const bool overlap = b.Top < r.Bottom && r.Top < b.Bottom;
    if (!beside && !s->FocusControl() && b.Left >= r.Right - 2 && b.Left <= r.Right + 8 && overlap && SameRow(r, b))
      beside = s;
  }
  return beside;
}

bool TEdit::StepByArrowKey(bool up) {
  TCSpinButton* s = vcl::SpinArrowsOf(this);
  if (!s || !s->Enabled()) return false;
  if (up)
    s->UpClick();
  else
    s->DownClick();
  return true;
}

// ---- The wheel -----------------------------------------------------------------

namespace {

// One turn of the wheel goes on to the control it began over until the
// pointer moves or a second passes without a notch, as browsers have it.
// Times are the events' own (the window system's milliseconds).
constexpr unsigned long kWheelPauseMs = 1000;
struct WheelGesture {
  bool any = false;  // a turn was seen since the last button press
  unsigned long last = 0;
  QPointF where;
  const TControl* owner = nullptr;  // compared only, never used
  // The pointer came to the owner: not the page brought it there.
  bool ownerByPointer = false;
} wheelGesture;

}  // namespace

void vcl::NoteWheel(const TControl* c, const QWheelEvent* e) {
  // Where the window system gives no time, the program's own clock.
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const unsigned long t = e->timestamp() ? e->timestamp() : static_cast<unsigned long>(clock.elapsed()) + 1;
  const QPointF at = e->globalPosition();
  WheelGesture& g = wheelGesture;
  // The deepest control sees the event first; its parents see the same one.
  const bool sameEvent = g.any && t == g.last && at == g.where;
  if (!sameEvent) {
    const bool moved = !g.any || at != g.where;
    if (moved || t < g.last || t - g.last >= kWheelPauseMs) {
      g.owner = c;
      g.ownerByPointer = moved;
    }
  }
  g.any = true;
  g.last = t;
  g.where = at;
}

void vcl::NotePointerPress() { wheelGesture.any = false; }

void TWinControl::TakeWheelOnlyWithFocus() {
  wheelNeedsFocus_ = true;
  if (QWidget* w = Widget(); w && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
    w->setFocusPolicy(Qt::StrongFocus);
}

bool TWinControl::WheelTurned(QEvent* e) {
  // Only a turn that began over it, with the pointer brought there, while it
  // has the focus: a turn that scrolls the page passes over whatever comes
  // under the pointer.
  if (!wheelNeedsFocus_) return false;
  if (Widget()->hasFocus() && wheelGesture.owner == this && wheelGesture.ownerByPointer) return false;
  // Ignored and eaten: Qt offers it to the parents, up to the scroll area.
  e->ignore();
  return true;
}
