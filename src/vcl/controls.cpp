// TControl, TWinControl: geometry, flags, events, keys.
#include "vcl/controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/qtbridge.h"
#include "vcl/reading.h"
#include "vcl/stdctrls.h"
#include "vcl/viewof.h"

using vcl::ModelLock;
using vcl::ModelMutex;

// Routes Qt events of a view that does not route its own, and of inner
// parts of a view, to the control. A child of the view: it goes with the
// view, whoever deletes it, and tells the control so.
class ViewFilter : public QObject {
 public:
  ViewFilter(TControl* c, QWidget* view) : QObject(view), c_(c) {}
  ~ViewFilter() override {
    c_->widget_ = nullptr;
    c_->filter_ = nullptr;
  }
  bool eventFilter(QObject* watched, QEvent* e) override { return c_->RouteViewEvent(watched, e); }

 private:
  TControl* c_;
};

vcl::RoutedView::~RoutedView() { control_->widget_ = nullptr; }

bool vcl::RoutedView::Route(QObject* self, QEvent* e) { return control_->RouteViewEvent(self, e); }

namespace {

// One turn of the wheel is a run of notches with short pauses; it belongs to
// the control it began over. Times are the events' own (the window system's
// milliseconds).
constexpr unsigned long kWheelPauseMs = 400;
struct WheelGesture {
  bool any = false;
  unsigned long last = 0;
  const TControl* owner = nullptr;  // compared only, never used
} wheelGesture;

// The deepest control sees a wheel event first, its parents then see the
// same event at the same time: the turn's owner is set by the first.
void NoteWheel(const TControl* c, const QWheelEvent* e) {
  // Where the window system gives no time, the program's own clock.
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const unsigned long t = e->timestamp() ? e->timestamp() : static_cast<unsigned long>(clock.elapsed()) + 1;
  if (!wheelGesture.any || t < wheelGesture.last || t - wheelGesture.last > kWheelPauseMs) wheelGesture.owner = c;
  wheelGesture.any = true;
  wheelGesture.last = t;
}

}  // namespace

bool TControl::RouteViewEvent(QObject* watched, QEvent* e) {
  if (ViewDead()) return false;
  if (e->type() == QEvent::Wheel) NoteWheel(this, static_cast<QWheelEvent*>(e));
  if (watched == widget_) {
    switch (e->type()) {
      case QEvent::Show: SyncViewInternal(); break;
      // What the widget inherits changed: it keeps its own font and colour.
      case QEvent::FontChange: ShowFont(); break;
      case QEvent::ParentChange:
      case QEvent::PaletteChange:
        ShowFont();
        ApplyColor();
        break;
      default: break;
    }
  }
  return ViewEvent(watched, e);
}

static TShiftState ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s << ssShift;
  if (m & Qt::ControlModifier) s << ssCtrl;
  if (m & Qt::AltModifier) s << ssAlt;
  if (b & Qt::LeftButton) s << ssLeft;
  if (b & Qt::RightButton) s << ssRight;
  if (b & Qt::MiddleButton) s << ssMiddle;
  return s;
}

static TMouseButton ButtonFromQt(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

void vcl::ShowColorRole(QWidget* w, int role, TColor c) {
  if (!w || !w->parentWidget() || w->parentWidget() == ViewNursery()) return;
  const auto r = QPalette::ColorRole(role);
  const QColor q = vcl::ToQColor(c);
  QPalette pal = w->palette();
  if (pal.color(QPalette::Active, r) == q && pal.color(QPalette::Inactive, r) == q &&
      pal.color(QPalette::Disabled, r) == q)
    return;
  pal.setColor(r, q);
  w->setPalette(pal);
}

QWidget* vcl::ViewNursery() {
  static QPointer<QWidget> nursery;
  if (!nursery) {
    nursery = new QWidget();
    nursery->setFont(TFont().ToQFont());
  }
  return nursery;
}

// ---- TControl --------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  vcl::EnsureApplication();
  font_->OnChangedInternal = [this] { OnGui([this] { ApplyFont(); }); };
}

TControl::~TControl() { BeginDestroy(); }

void TControl::BeginDestroy() {
  destroying_ = true;
  DestroyComponents();
  TWinControl* p = nullptr;
  {
    ModelLock l(ModelMutex());
    p = parent_;
    parent_ = nullptr;
  }
  if (p) p->RemoveChild(this);
  // The view clears the pointer as it goes (and so does its filter).
  delete widget_;
}

void TControl::AttachView(QWidget* w) {
  widget_ = w;
  if (!dynamic_cast<vcl::RoutedView*>(w)) WatchView(w);
  w->hide();
  ApplyFont();
  ApplyColor();
  ApplyEnabled();
  ApplyCaption();
  ApplyGeometry();
}

bool TControl::DeferView() {
  if (!widget_ || widget_->isVisible()) return false;
  viewStale_ = true;
  return true;
}

void TControl::SyncViewInternal() {
  if (!viewStale_ || !widget_) return;
  viewStale_ = false;
  ApplyDeferred();
}

void TControl::WatchView(QObject* o) {
  if (!widget_ || !o) return;
  if (!filter_) filter_ = new ViewFilter(this, widget_);
  o->installEventFilter(filter_);
}

TWinControl* TControl::Parent() const {
  ModelLock l(ModelMutex());
  return parent_;
}

void TControl::SetParent(TWinControl* parent) {
  TWinControl* old;
  {
    ModelLock l(ModelMutex());
    old = parent_;
    if (old == parent) return;
    parent_ = parent;
  }
  if (old) old->RemoveChild(this);
  if (parent) parent->AddChild(this);
  OnGui([this] {
    if (!widget_) return;
    TWinControl* p = Parent();
    QWidget* host = p ? p->ClientWidget() : vcl::ViewNursery();
    if (widget_->parentWidget() != host) widget_->setParent(host);
    ApplyGeometry();
    ApplyVisible();
    if (p) {
      p->RealignChildren();
      p->ChildPlacementChanged();
    }
    vcl::ReadingChanged(this, vcl::ReadingChange::Added);
  });
}

TForm* TControl::ParentForm() const {
  ModelLock l(ModelMutex());
  for (const TControl* c = this; c; c = c->parent_) {
    if (auto* f = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(f);
  }
  return nullptr;
}

int TControl::Left() const { ModelLock l(ModelMutex()); return left_; }
int TControl::Top() const { ModelLock l(ModelMutex()); return top_; }
int TControl::Width() const { ModelLock l(ModelMutex()); return width_; }
int TControl::Height() const { ModelLock l(ModelMutex()); return height_; }
void TControl::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void TControl::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void TControl::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void TControl::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

void TControl::SetBounds(int left, int top, int width, int height) {
  bool resized;
  {
    ModelLock l(ModelMutex());
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
  }
  OnGui([this, resized] {
    ApplyGeometry();
    if (TWinControl* p = Parent()) p->ChildPlacementChanged();
    if (!dynamic_cast<TForm*>(this)) vcl::ReadingChanged(this, vcl::ReadingChange::Moved);
    if (resized) Resized();
  });
}

TRect TControl::BoundsRect() const {
  ModelLock l(ModelMutex());
  return TRect{left_, top_, left_ + width_, top_ + height_};
}

int TControl::ClientWidth() const { return Width(); }
int TControl::ClientHeight() const { return Height(); }
void TControl::SetClientWidth(int v) { SetWidth(v); }
void TControl::SetClientHeight(int v) { SetHeight(v); }
TRect TControl::ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

TAlign TControl::Align() const { ModelLock l(ModelMutex()); return align_; }
void TControl::SetAlign(TAlign a) {
  {
    ModelLock l(ModelMutex());
    if (align_ == a) return;
    align_ = a;
  }
  OnGui([this] {
    if (TWinControl* p = Parent()) p->RealignChildren();
  });
}

bool TControl::Visible() const { ModelLock l(ModelMutex()); return visible_; }
void TControl::SetVisible(bool v) {
  {
    ModelLock l(ModelMutex());
    if (visible_ == v) return;
    visible_ = v;
  }
  OnGui([this] {
    ApplyVisible();
    if (TWinControl* p = Parent()) {
      if (Align() != alNone) p->RealignChildren();
      p->ChildPlacementChanged();
    }
    vcl::ReadingChanged(this, vcl::ReadingChange::Caption);
  });
}

bool TControl::Showing() const {
  ModelLock l(ModelMutex());
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

bool TControl::Enabled() const { ModelLock l(ModelMutex()); return enabled_; }
void TControl::SetEnabled(bool v) {
  {
    ModelLock l(ModelMutex());
    if (enabled_ == v) return;
    enabled_ = v;
  }
  OnGui([this] { ApplyEnabled(); });
}

String TControl::Caption() const { ModelLock l(ModelMutex()); return caption_; }
void TControl::SetCaption(const String& s) {
  {
    ModelLock l(ModelMutex());
    if (caption_ == s) return;
    caption_ = s;
  }
  OnGui([this] { ApplyCaption(); });
}

TColor TControl::Color() const { ModelLock l(ModelMutex()); return color_; }
void TControl::SetColor(TColor c) {
  {
    ModelLock l(ModelMutex());
    if (color_ == c) return;
    color_ = c;
  }
  OnGui([this] { ApplyColor(); });
}

String TControl::Hint() const { ModelLock l(ModelMutex()); return hint_; }
void TControl::SetHint(const String& s) {
  { ModelLock l(ModelMutex()); hint_ = s; }
  OnGui([this] { ApplyHint(); });
}

void TControl::ApplyHint() {
  if (widget_) widget_->setToolTip(ShowHint() ? vcl::ToQ(Hint()) : QString());
}
bool TControl::ShowHint() const { ModelLock l(ModelMutex()); return showHint_; }
void TControl::SetShowHint(bool v) {
  { ModelLock l(ModelMutex()); showHint_ = v; }
  SetHint(Hint());
}

void TControl::BringToFront() {
  OnGui([this] { if (widget_) widget_->raise(); });
}
void TControl::SendToBack() {
  OnGui([this] { if (widget_) widget_->lower(); });
}
void TControl::Invalidate() {
  OnGui([this] { if (widget_) widget_->update(); });
}

void TControl::Click() { vcl::Fire(OnClick, this); }
void TControl::DblClick() { vcl::Fire(OnDblClick, this); }

void TControl::MouseDownByUser(TMouseButton button, TShiftState shift, int x, int y) {
  vcl::Fire(OnMouseDown, this, button, shift, x, y);
  if (button == mbLeft) Click();
  vcl::Fire(OnMouseUp, this, button, shift, x, y);
}

void TControl::ApplyGeometry() {
  if (!widget_) return;
  int l, t, w, h;
  {
    ModelLock lk(ModelMutex());
    l = left_; t = top_; w = width_; h = height_;
  }
  widget_->setGeometry(l, t, w, h);
}

void TControl::ApplyVisible() {
  if (!widget_) return;
  const bool v = Visible() && Parent() != nullptr;
  widget_->setVisible(v);
}

void TControl::ApplyEnabled() {
  if (widget_) widget_->setEnabled(Enabled());
}

void TControl::ApplyColor() {}

void TControl::ApplyFont() { ShowFont(); }

// A widget inside a window sets the font and text colour only where they
// differ from what it inherits from its parent: every change of either walks
// the widget's children, and a combo box builds its popup list for a font.
// Until it has a parent a child's widget is not shown and keeps what it has.
void TControl::ShowFont() {
  if (!widget_ || (!widget_->parentWidget() && !dynamic_cast<TForm*>(this))) return;
  const QFont f = font_->ToQFont();
  if (widget_->font() != f) widget_->setFont(f);
  static constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive};
  static constexpr QPalette::ColorRole kRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};
  const QColor c = vcl::ToQColor(font_->Color());
  QPalette pal = widget_->palette();
  bool same = true;
  for (const QPalette::ColorGroup group : kGroups)
    for (const QPalette::ColorRole role : kRoles) same = same && pal.color(group, role) == c;
  if (same) return;
  // Active and inactive only: a disabled control keeps the desktop's grey.
  for (const QPalette::ColorGroup group : kGroups)
    for (const QPalette::ColorRole role : kRoles) pal.setColor(group, role, c);
  widget_->setPalette(pal);
}

void TControl::ApplyCaption() {}

void TControl::Resized() {
  vcl::Fire(OnResize, this);
}

bool TControl::ViewEvent(QObject* watched, QEvent* e) {
  (void)watched;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = widget_->mapFromGlobal(me->globalPosition().toPoint());
      vcl::Fire(OnMouseDown, this, ButtonFromQt(me->button()),
                ShiftFromQt(me->modifiers(), me->buttons()), p.x(), p.y());
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = widget_->mapFromGlobal(me->globalPosition().toPoint());
      if (ClickOnMouseUp() && me->button() == Qt::LeftButton && widget_->rect().contains(p)) {
        Click();
      }
      if (ViewDead()) return false;
      vcl::Fire(OnMouseUp, this, ButtonFromQt(me->button()),
                ShiftFromQt(me->modifiers(), me->buttons()), p.x(), p.y());
      break;
    }
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) DblClick();
      break;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = widget_->mapFromGlobal(me->globalPosition().toPoint());
      vcl::Fire(OnMouseMove, this, ShiftFromQt(me->modifiers(), me->buttons()), p.x(), p.y());
      break;
    }
    default:
      break;
  }
  return false;
}

// ---- TWinControl -----------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  BeginDestroy();
  std::vector<TControl*> kids;
  {
    ModelLock l(ModelMutex());
    kids.swap(children_);
    for (TControl* c : kids) c->parent_ = nullptr;
  }
}

void TWinControl::AddChild(TControl* c) {
  ModelLock l(ModelMutex());
  children_.push_back(c);
}

void TWinControl::RemoveChild(TControl* c) {
  ModelLock l(ModelMutex());
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

int TWinControl::ControlCount() const {
  ModelLock l(ModelMutex());
  return int(children_.size());
}

TControl* TWinControl::Controls(int i) const {
  ModelLock l(ModelMutex());
  if (i < 0 || i >= int(children_.size())) {
    throw EListError("List index out of bounds (" + platform::IntToStr(i) + ")");
  }
  return children_[size_t(i)];
}

void TWinControl::SetFocus() {
  OnGui([this] {
    if (QWidget* w = Widget()) w->setFocus(Qt::OtherFocusReason);
    if (TForm* f = ParentForm()) {
      if (f != this) f->SetActiveControl(this);
    }
  });
}

bool TWinControl::Focused() const {
  QWidget* w = Widget();
  if (!w) return false;
  if (w->hasFocus()) return true;
  TForm* f = ParentForm();
  return f && f->ActiveControl() == this;
}

bool TWinControl::CanFocus() const { return Showing() && Enabled(); }
int TWinControl::TabOrder() const {
  ModelLock l(ModelMutex());
  return tabOrder_ >= 0 ? tabOrder_ : readingPosition_;
}
void TWinControl::SetTabOrder(int v) {
  { ModelLock l(ModelMutex()); tabOrder_ = std::max(-1, v); }
  OnGui([this] { vcl::ReadingChanged(this, vcl::ReadingChange::Order); });
}
int TWinControl::TabOrderSetInternal() const { ModelLock l(ModelMutex()); return tabOrder_; }
void TWinControl::SetReadingPositionInternal(int v) { ModelLock l(ModelMutex()); readingPosition_ = v; }
bool TWinControl::TabStop() const { ModelLock l(ModelMutex()); return tabStop_; }
void TWinControl::SetTabStop(bool v) {
  { ModelLock l(ModelMutex()); tabStop_ = v; }
  OnGui([this] {
    if (QWidget* w = Widget()) w->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  });
}

void TWinControl::TakeWheelOnlyWithFocus() {
  wheelNeedsFocus_ = true;
  if (QWidget* w = Widget(); w && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
    w->setFocusPolicy(Qt::StrongFocus);
}

void TWinControl::Resized() {
  RealignChildren();
  TControl::Resized();
}

void TWinControl::RealignChildren() {
  std::vector<TControl*> kids;
  {
    ModelLock l(ModelMutex());
    kids = children_;
  }
  const bool any = std::any_of(kids.begin(), kids.end(), [](TControl* c) { return c->Align() != alNone; });
  if (!any) return;
  TRect r = ClientRect();
  auto place = [&](TAlign which) {
    for (TControl* c : kids) {
      if (c->Align() != which || !c->Visible()) continue;
      switch (which) {
        case alTop:
          c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
          r.Right -= c->Width();
          break;
        case alClient:
          c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
          break;
        default:
          break;
      }
    }
  };
  place(alTop);
  place(alBottom);
  place(alLeft);
  place(alRight);
  place(alClient);
}

uint16_t CharToVirtualKey(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return uint16_t(u - 'a' + 'A');
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return u;
  switch (u) {
    case '\r': case '\n': return VK_RETURN;
    case 27: return VK_ESCAPE;
    case 8: return VK_BACK;
    case '\t': return VK_TAB;
    case ' ': return VK_SPACE;
    case ',': return 0xBC;
    case '-': return 0xBD;
    case '.': return 0xBE;
    case '+': case '=': return 0xBB;
    default: return 0;
  }
}

static char CharForVirtualKey(uint16_t vk, TShiftState shift) {
  if (vk >= 'A' && vk <= 'Z') return char(shift.Contains(ssShift) ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return char(vk);
  switch (vk) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return '\t';
    case VK_SPACE: return ' ';
    default: return 0;
  }
}

bool TWinControl::DispatchKey(uint16_t& vk, char& ch, TShiftState shift) {
  TForm* f = ParentForm();
  const bool preview = f && f != this && f->KeyPreview();
  bool eaten = false;
  if (vk) {
    if (preview) vcl::Fire(f->OnKeyDown, f, vk, shift);
    if (vk && !ViewDead()) vcl::Fire(OnKeyDown, this, vk, shift);
    if (!vk) eaten = true;
  }
  // As the original: a key zeroed in OnKeyDown still produces its character.
  if (ch && !ViewDead()) {
    if (preview) vcl::Fire(f->OnKeyPress, f, ch);
    if (ch && !ViewDead()) vcl::Fire(OnKeyPress, this, ch);
    if (!ch) eaten = true;
  }
  return eaten;
}

void TWinControl::DefaultKeyAction(uint16_t vk, char ch, TShiftState shift) {
  (void)ch;
  (void)shift;
  if (vk == VK_RETURN || vk == VK_ESCAPE) {
    if (TForm* f = ParentForm()) f->DialogKeyInternal(vk);
  }
}

void TWinControl::PressKey(char key, TShiftState shift) {
  uint16_t vk = CharToVirtualKey(key);
  char ch = key;
  const uint16_t vk0 = vk;
  if (DispatchKey(vk, ch, shift)) return;
  if (ViewDead()) return;
  DefaultKeyAction(vk ? vk : vk0, ch, shift);
}

void TWinControl::PressVirtualKey(uint16_t vk, TShiftState shift) {
  char ch = CharForVirtualKey(vk, shift);
  if (DispatchKey(vk, ch, shift)) return;
  if (ViewDead()) return;
  DefaultKeyAction(vk, ch, shift);
}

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

bool TWinControl::ViewEvent(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(e);
      if (const int step = vcl::PageStepOfKey(ke)) {
        if (vcl::SelectNextPageFrom(this, step > 0)) return true;
      }
      // Tab goes by the reading order as the controls stand now.
      if (!(ke->modifiers() & Qt::ControlModifier) && (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab))
        vcl::ApplyReading(ParentForm());
      uint16_t vk = VirtualKeyFromQt(ke->key());
      char ch = 0;
      if (vk == VK_RETURN) ch = '\r';
      else if (vk == VK_ESCAPE) ch = 27;
      else if (vk == VK_BACK) ch = 8;
      else if (vk == VK_TAB) ch = '\t';
      else if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 32) {
        const String s = vcl::FromQ(ke->text().left(1));
        if (!s.empty()) ch = s[0];
      }
      const uint16_t vk0 = vk;
      const char ch0 = ch;
      const TShiftState shift = ShiftFromQt(ke->modifiers());
      if (DispatchKey(vk, ch, shift)) return true;
      if (ViewDead()) return true;
      if (ch != ch0 && ch0 >= 32) {
        // The handler replaced the character: type the new one instead.
        DefaultKeyAction(vk, ch, shift);
        return true;
      }
      if ((vk0 == VK_RETURN || vk0 == VK_ESCAPE) && !dynamic_cast<TMemo*>(this)) {
        DefaultKeyAction(vk0, ch, shift);
        return true;
      }
      if ((vk0 == VK_UP || vk0 == VK_DOWN) && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return StepByArrowKey(vk0 == VK_UP);
      return false;
    }
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      uint16_t vk = VirtualKeyFromQt(ke->key());
      if (vk) vcl::Fire(OnKeyUp, this, vk, ShiftFromQt(ke->modifiers()));
      return false;
    }
    case QEvent::FocusIn:
      if (TForm* f = ParentForm()) {
        if (f != this) f->SetActiveControl(this);
      }
      vcl::Fire(OnEnter, this);
      return false;
    case QEvent::FocusOut:
      vcl::Fire(OnExit, this);
      return false;
    case QEvent::Wheel:
      // Only a turn that began over it, while it has the focus: a turn that
      // scrolls the page passes on whatever comes under the pointer.
      if (wheelNeedsFocus_ && (!Widget()->hasFocus() || wheelGesture.owner != this)) {
        // Ignored and eaten: Qt offers it to the parents, up to the scroll area.
        e->ignore();
        return true;
      }
      return false;
    default:
      return TControl::ViewEvent(watched, e);
  }
}
