// TControl, TWinControl: geometry, flags, events.
#include "vcl/controls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/keys.h"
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
  // The filter is made a QObject child of the view, so Qt deletes it together with the view,
  // whoever deletes that view.
  ViewFilter(TControl* c, QWidget* view) : QObject(view), c_(c) {}
  // Runs while the view is being destroyed. Clearing both pointers leaves the control without a
  // dangling widget, so ViewDead turns true and a later delete of widget_ deletes null.
  ~ViewFilter() override {
    c_->widget_ = nullptr;
    c_->filter_ = nullptr;
  }
  bool eventFilter(QObject* watched, QEvent* e) override { return c_->RouteViewEvent(watched, e); }

 private:
  TControl* c_;
};

// A view that routes its own events clears the control's widget pointer itself as it is destroyed,
// doing what ViewFilter's destructor does for other views.
vcl::RoutedView::~RoutedView() { control_->widget_ = nullptr; }

bool vcl::RoutedView::Route(QObject* self, QEvent* e) { return control_->RouteViewEvent(self, e); }

namespace {

// The widget whose palette a control is setting now (GUI thread).
const QWidget* ownPaletteWrite = nullptr;

// Sets the palette of w, which its control has made from what w shows.
void SetOwnPalette(QWidget* w, const QPalette& pal) {
  // Saves the outer value and restores it afterwards, so a palette write nested inside another,
  // made from a PaletteChange handler, still leaves the outer mark in place when it returns.
  const QWidget* outer = std::exchange(ownPaletteWrite, w);
  w->setPalette(pal);
  ownPaletteWrite = outer;
}

}  // namespace

bool TControl::RouteViewEvent(QObject* watched, QEvent* e) {
  // Once the control is being destroyed or has lost its view, the event is passed on to Qt
  // untouched.
  if (ViewDead()) return false;
  // Wheel turns and button presses are noted for every watched object, inner parts included,
  // before any filtering by target.
  if (e->type() == QEvent::Wheel) vcl::NoteWheel(this, static_cast<QWheelEvent*>(e));
  if (e->type() == QEvent::MouseButtonPress) vcl::NotePointerPress();
  // Only the control's own widget resyncs font, colour and deferred steps; events of inner parts
  // go straight to ViewEvent.
  if (watched == widget_) {
    switch (e->type()) {
      // The steps DeferView left undone while the widget was hidden are run as it appears.
      case QEvent::Show: SyncViewInternal(); break;
      // What the widget inherits changed: it keeps its own font and colour.
      case QEvent::FontChange: ShowFont(); break;
      // A new parent widget brings another inherited font and palette, so the control's own font,
      // text colour and colour are laid on again.
      case QEvent::ParentChange:
        ShowFont();
        ApplyColor();
        break;
      // Not the change the control itself just made: that one keeps all
      // it shows.
      case QEvent::PaletteChange:
        // SetOwnPalette marked this widget, so this event is the control's own write; handling it
        // again would rewrite the palette from inside setPalette.
        if (widget_ == ownPaletteWrite) break;
        ShowFont();
        ApplyColor();
        break;
      default: break;
    }
  }
  // Every routed event, whatever the branch above did, reaches ViewEvent, whose result decides
  // whether Qt drops it.
  return ViewEvent(watched, e);
}

// Each modifier and each held button adds its own member, so Shift with the left button held gives
// {ssShift, ssLeft}.
TShiftState vcl::ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s << ssShift;
  if (m & Qt::ControlModifier) s << ssCtrl;
  if (m & Qt::AltModifier) s << ssAlt;
  if (b & Qt::LeftButton) s << ssLeft;
  if (b & Qt::RightButton) s << ssRight;
  if (b & Qt::MiddleButton) s << ssMiddle;
  return s;
}

// Any button other than right or middle, the back and forward buttons included, is reported as
// mbLeft.
static TMouseButton ButtonFromQt(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

void vcl::ShowColorRole(QWidget* w, int role, TColor c) {
  // A widget with no parent, or one still in the hidden nursery, gets no palette; it is set once
  // the widget has its real parent.
  if (!w || !w->parentWidget() || w->parentWidget() == ViewNursery()) return;
  const auto r = QPalette::ColorRole(role);
  const QColor q = vcl::ToQColor(c);
  QPalette pal = w->palette();
  // When all three colour groups already hold the colour nothing is written, so no PaletteChange
  // is caused for an unchanged colour.
  if (pal.color(QPalette::Active, r) == q && pal.color(QPalette::Inactive, r) == q &&
      pal.color(QPalette::Disabled, r) == q)
    return;
  // setColor without a group sets the role in every group, disabled included.
  pal.setColor(r, q);
  SetOwnPalette(w, pal);
}

QWidget* vcl::ViewNursery() {
  // QPointer turns null if the nursery is ever deleted, and the next call then makes a new one
  // with the default font.
  static QPointer<QWidget> nursery;
  if (!nursery) {
    nursery = new QWidget();
    nursery->setFont(TFont().ToQFont());
  }
  return nursery;
}

namespace {
// Consumed by ViewBirthplace; MadeIn sets it for the control made next.
TWinControl* nextParent = nullptr;  // GUI thread
}  // namespace

// Keeps the previous value so that nested MadeIn scopes restore the outer parent when they end.
vcl::MadeIn::MadeIn(TWinControl* parent) : previous_(nextParent) { nextParent = parent; }
vcl::MadeIn::~MadeIn() { nextParent = previous_; }

QWidget* vcl::ViewBirthplace() {
  // Taking the value and resetting it means only the first view made after MadeIn is placed in the
  // parent; later ones go to the nursery.
  TWinControl* p = std::exchange(nextParent, nullptr);
  // A parent being destroyed, or one whose ClientWidget is null, gives no host, and the nursery is
  // used.
  QWidget* host = p && !p->ViewDead() ? p->ClientWidget() : nullptr;
  return host ? host : ViewNursery();
}

// ---- TControl --------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) { vcl::EnsureApplication(); }

TFont* TControl::Font() {
  ModelLock l(ModelMutex());
  if (!font_) {
    font_ = std::make_unique<TFont>();
    // A change of the font reaches the view through OnGui, on the GUI thread.
    font_->OnChangedInternal = [this] { OnGui([this] { ApplyFont(); }); };
  }
  return font_.get();
}

const TFont* TControl::Font() const {
  // Without an own font the const getter hands out one shared default and makes nothing, so
  // reading the font never creates one.
  static const TFont standard;
  ModelLock l(ModelMutex());
  return font_ ? font_.get() : &standard;
}

TControl::Extras& TControl::ExtrasInternal() {
  // Callers hold the model lock, because this creates extras_ on first use.
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

TControl::~TControl() { BeginDestroy(); }

void TControl::BeginDestroy() {
  // Set first, so ViewDead is true and no view callback reaches the control while its parts go.
  destroying_ = true;
  DestroyComponents();
  TWinControl* p = nullptr;
  {
    ModelLock l(ModelMutex());
    // parent_ is cleared under the lock, but RemoveChild is called after the lock is released,
    // since RemoveChild takes the lock itself.
    p = parent_;
    parent_ = nullptr;
  }
  if (p) p->RemoveChild(this);
  // The view clears the pointer as it goes (and so does its filter).
  delete widget_;
}

void TControl::AttachView(QWidget* w) {
  widget_ = w;
  // A RoutedView passes on its own events; any other widget gets a ViewFilter.
  if (!dynamic_cast<vcl::RoutedView*>(w)) WatchView(w);
  // The view stays hidden until ApplyVisible finds the control Visible and parented.
  w->hide();
  ApplyFont();
  ApplyColor();
  ApplyEnabled();
  ApplyCaption();
  ApplyGeometry();
}

bool TControl::DeferView() {
  // Returns false when there is no widget or it is on screen, so the caller applies at once;
  // otherwise the step is marked to run on the next Show.
  if (!widget_ || widget_->isVisible()) return false;
  viewStale_ = true;
  return true;
}

void TControl::SyncViewInternal() {
  if (!viewStale_ || !widget_) return;
  // The flag is cleared before ApplyDeferred runs, so a DeferView called from inside it marks the
  // view again.
  viewStale_ = false;
  ApplyDeferred();
}

void TControl::WatchView(QObject* o) {
  if (!widget_ || !o) return;
  // One filter per control, made lazily as a child of widget_; every watched inner object shares
  // it.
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
    // Setting the same parent again does nothing, not even a realign.
    if (old == parent) return;
    parent_ = parent;
  }
  if (old) old->RemoveChild(this);
  if (parent) parent->AddChild(this);
  // Reparents the view to the new parent's client area, or to the nursery when the parent is null,
  // then fits geometry, visibility and the parent's alignment to it.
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
    // The chain is walked under a single lock; isForm_ avoids a dynamic_cast at each step.
    if (c->isForm_) return static_cast<TForm*>(const_cast<TControl*>(c));
  }
  return nullptr;
}

int TControl::Left() const { ModelLock l(ModelMutex()); return left_; }
int TControl::Top() const { ModelLock l(ModelMutex()); return top_; }
int TControl::Width() const { ModelLock l(ModelMutex()); return width_; }
int TControl::Height() const { ModelLock l(ModelMutex()); return height_; }
// Each single-side setter reads the other three values under separate locks, then calls SetBounds.
void TControl::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void TControl::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void TControl::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void TControl::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

void TControl::SetBounds(int left, int top, int width, int height) {
  bool resized;
  {
    ModelLock l(ModelMutex());
    // Negative sizes become 0: SetBounds(10, 10, -5, 20) stores width 0.
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // Only a change of width or height counts as a resize; a pure move fires no OnResize.
    resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
  }
  OnGui([this, resized] {
    ApplyGeometry();
    // In a parent that does not scroll, a move can carry the control inside or outside the
    // parent's client area, so whether it is cut off is checked again.
    if (TWinControl* p = Parent(); p && p->ClientWidget() == p->Widget()) ApplyVisible();
    if (TWinControl* p = Parent()) p->ChildPlacementChanged();
    if (!isForm_) vcl::ReadingChanged(this, vcl::ReadingChange::Moved);
    if (resized) Resized();
  });
}

TRect TControl::BoundsRect() const {
  ModelLock l(ModelMutex());
  // Right and Bottom are left plus width and top plus height: a 50-wide control at Left 10 has
  // Right 60.
  return TRect{left_, top_, left_ + width_, top_ + height_};
}

// By default the client area is the whole control; subclasses with a frame override these.
int TControl::ClientWidth() const { return Width(); }
int TControl::ClientHeight() const { return Height(); }
TRect TControl::ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

TAlign TControl::Align() const { ModelLock l(ModelMutex()); return align_; }
void TControl::SetAlign(TAlign a) {
  {
    ModelLock l(ModelMutex());
    if (align_ == a) return;
    align_ = a;
  }
  OnGui([this] {
    // A change of Align only takes effect through the parent's realign.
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
      // Hiding or showing an aligned control frees or takes its strip, so the siblings are
      // realigned; unaligned controls only tell the parent.
      if (Align() != alNone) p->RealignChildren();
      p->ChildPlacementChanged();
    }
    vcl::ReadingChanged(this, vcl::ReadingChange::Shown);
  });
}

bool TControl::Showing() const {
  ModelLock l(ModelMutex());
  // False as soon as the control or any of its parents has Visible false.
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

String TControl::AccessibleName() const {
  ModelLock l(ModelMutex());
  return extras_ ? extras_->accessibleName : String();
}
void TControl::SetAccessibleName(const String& s) {
  {
    ModelLock l(ModelMutex());
    if (AccessibleName() == s) return;
    ExtrasInternal().accessibleName = s;
  }
  OnGui([this] { ApplyAccessibleName(); });
}
void TControl::ApplyAccessibleName() {
  // An empty name is not written to the widget; the reading is told of the change in either case.
  if (widget_ && !AccessibleName().empty()) widget_->setAccessibleName(vcl::ToQ(AccessibleName()));
  vcl::ReadingChanged(this, vcl::ReadingChange::Named);
}
String TControl::AccessibleDescription() const {
  ModelLock l(ModelMutex());
  return extras_ ? extras_->accessibleDescription : String();
}
void TControl::SetAccessibleDescription(const String& s) {
  {
    ModelLock l(ModelMutex());
    if (AccessibleDescription() == s) return;
    ExtrasInternal().accessibleDescription = s;
  }
  OnGui([this] {
    if (widget_) widget_->setAccessibleDescription(vcl::ToQ(AccessibleDescription()));
    vcl::ReadingChanged(this, vcl::ReadingChange::Described);
  });
}

String TControl::Hint() const {
  ModelLock l(ModelMutex());
  return extras_ ? extras_->hint : String();
}
void TControl::SetHint(const String& s) {
  { ModelLock l(ModelMutex()); ExtrasInternal().hint = s; }
  OnGui([this] { ApplyHint(); });
}

void TControl::ApplyHint() {
  // The tooltip is cleared while ShowHint is off, so the hint text is kept but not shown.
  if (widget_) widget_->setToolTip(ShowHint() ? vcl::ToQ(Hint()) : QString());
}
bool TControl::ShowHint() const {
  ModelLock l(ModelMutex());
  return extras_ && extras_->showHint;
}
void TControl::SetShowHint(bool v) {
  { ModelLock l(ModelMutex()); ExtrasInternal().showHint = v; }
  // Runs ApplyHint through SetHint, so turning ShowHint on or off shows or hides the stored text.
  SetHint(Hint());
}

void TControl::Invalidate() {
  OnGui([this] { if (widget_) widget_->update(); });
}

void TControl::Click() { vcl::Fire(OnClick, this); }
void TControl::DblClick() { vcl::Fire(OnDblClick, this); }

void TControl::ApplyGeometry() {
  if (!widget_) return;
  int l, t, w, h;
  {
    ModelLock lk(ModelMutex());
    // Values are copied under the lock and the widget is changed after it is released.
    l = left_; t = top_; w = width_; h = height_;
  }
  widget_->setGeometry(l, t, w, h);
}

namespace {

// A control wholly outside a parent that does not scroll (a group cut to
// its first row) cannot be seen: its view is not shown, so it takes no
// focus and no key, and no tool reads it. Its Visible stays as set.
bool CutOffByParent(const TControl* c) {
  const TWinControl* p = c->Parent();
  // A parent whose children sit on a separate content widget (a scrolling tab sheet) never cuts
  // them off.
  if (!p || p->ClientWidget() != p->Widget()) return false;
  const TRect r = c->BoundsRect();
  // With a client area of 100 by 80, a child at Left 100, or at Left -50 with Width 50 (Right 0),
  // lies wholly outside and is cut off.
  return r.Left >= p->ClientWidth() || r.Top >= p->ClientHeight() || r.Right <= 0 || r.Bottom <= 0;
}

}  // namespace

void TControl::ApplyVisible() {
  if (!widget_) return;
  // A control without a parent is never shown, even when Visible.
  const bool v = Visible() && Parent() != nullptr && !CutOffByParent(this);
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
  // Forms have no parent widget and are still styled.
  if (!widget_ || (!widget_->parentWidget() && !isForm_)) return;
  const TFont* font = std::as_const(*this).Font();
  const QFont f = font->ToQFont();
  // Set only when it differs, since each setFont walks the widget's children.
  if (ViewTakesFont() && widget_->font() != f) widget_->setFont(f);
  static constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive};
  static constexpr QPalette::ColorRole kRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};
  const QColor c = vcl::ToQColor(font->Color());
  QPalette pal = widget_->palette();
  // Six colours, two groups by three roles, must already match for the palette to be left alone.
  bool same = true;
  for (const QPalette::ColorGroup group : kGroups)
    for (const QPalette::ColorRole role : kRoles) same = same && pal.color(group, role) == c;
  if (same) return;
  // Active and inactive only: a disabled control keeps the desktop's grey.
  for (const QPalette::ColorGroup group : kGroups)
    for (const QPalette::ColorRole role : kRoles) pal.setColor(group, role, c);
  SetOwnPalette(widget_, pal);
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
      // Positions are mapped from global coordinates, because the watched object may be an inner
      // part whose own coordinates differ from the widget's.
      const QPoint p = widget_->mapFromGlobal(me->globalPosition().toPoint());
      vcl::Fire(OnMouseDown, this, ButtonFromQt(me->button()),
                vcl::ShiftFromQt(me->modifiers(), me->buttons()), p.x(), p.y());
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint p = widget_->mapFromGlobal(me->globalPosition().toPoint());
      // The click fires only when the left button is released inside the widget, so dragging off
      // the control cancels it.
      if (ClickOnMouseUp() && me->button() == Qt::LeftButton && widget_->rect().contains(p)) {
        Click();
      }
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
      vcl::Fire(OnMouseMove, this, vcl::ShiftFromQt(me->modifiers(), me->buttons()), p.x(), p.y());
      break;
    }
    case QEvent::FocusIn:
      // Picture buttons take the focus too.
      vcl::FocusCameByKey(widget_, static_cast<QFocusEvent*>(e));
      break;
    default:
      break;
  }
  // The base never eats an event: Qt handles it as well.
  return false;
}

// ---- TWinControl -----------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The view goes first; then the children are only detached, with parent_ cleared, and not
  // deleted here.
  BeginDestroy();
  std::vector<TControl*> kids;
  {
    ModelLock l(ModelMutex());
    kids.swap(children_);
    for (TControl* c : kids) c->parent_ = nullptr;
  }
}

// A child coming or going changes the reading order here, and above as
// well: whether this control holds others is part of it.
void TWinControl::AddChild(TControl* c) {
  ModelLock l(ModelMutex());
  children_.push_back(c);
  readingOrderKnown_ = false;
  // The grandparent's order is marked unknown too, because whether this control holds children is
  // part of its reading.
  if (parent_) parent_->readingOrderKnown_ = false;
}

void TWinControl::RemoveChild(TControl* c) {
  ModelLock l(ModelMutex());
  // Erase-remove drops every entry equal to c, duplicates included, and does nothing when c is
  // absent.
  children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
  readingOrderKnown_ = false;
  if (parent_) parent_->readingOrderKnown_ = false;
}

bool TWinControl::ReadingOrderKnownInternal() const { ModelLock l(ModelMutex()); return readingOrderKnown_; }
void TWinControl::SetReadingOrderKnownInternal(bool v) { ModelLock l(ModelMutex()); readingOrderKnown_ = v; }

int TWinControl::ControlCount() const {
  ModelLock l(ModelMutex());
  return int(children_.size());
}

TControl* TWinControl::Controls(int i) const {
  ModelLock l(ModelMutex());
  if (i < 0 || i >= int(children_.size())) {
    // Any index outside 0..ControlCount()-1 throws EListError naming the index.
    throw EListError("List index out of bounds (" + platform::IntToStr(i) + ")");
  }
  return children_[size_t(i)];
}

void TWinControl::SetFocus() {
  OnGui([this] {
    if (QWidget* w = Widget()) w->setFocus(Qt::OtherFocusReason);
  });
}

void TWinControl::SetReadingPositionInternal(int v) { ModelLock l(ModelMutex()); readingPosition_ = v; }
bool TWinControl::TabStop() const { ModelLock l(ModelMutex()); return tabStop_; }
void TWinControl::SetTabStop(bool v) {
  { ModelLock l(ModelMutex()); tabStop_ = v; }
  OnGui([this] {
    // Without a tab stop the widget still takes focus on a click, just not by Tab.
    if (QWidget* w = Widget()) w->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  });
}

void TWinControl::Resized() {
  RealignChildren();
  // What the new size cuts off or shows again.
  if (ClientWidget() == Widget()) {
    std::vector<TControl*> kids;
    {
      ModelLock l(ModelMutex());
      kids = children_;
    }
    for (TControl* c : kids) c->ApplyVisible();
  }
  // OnResize fires last, after the children have been realigned and shown or cut off.
  TControl::Resized();
}

void TWinControl::RealignChildren() {
  std::vector<TControl*> kids;
  {
    ModelLock l(ModelMutex());
    // Nothing is done when no child is aligned, so unaligned layouts keep their set positions.
    if (std::none_of(children_.begin(), children_.end(), [](TControl* c) { return c->align_ != alNone; })) return;
    kids = children_;
  }
  // r is the space left; each placed control takes a strip off one edge. In 200 by 100, alTop
  // height 20 gets (0,0,200,20), alLeft width 50 then (0,20,50,80), and alClient the remaining
  // (50,20,150,80).
  TRect r = ClientRect();
  auto place = [&](TAlign which) {
    for (TControl* c : kids) {
      // Hidden controls take no space.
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
          // Sides that overrun the client area leave r inverted; the sizes are clamped to 0 there.
          c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
          break;
        default:
          break;
      }
    }
  };
  // The order gives top and bottom strips the full width, left and right strips the height left
  // between them, and alClient the rest.
  place(alTop);
  place(alBottom);
  place(alLeft);
  place(alRight);
  place(alClient);
}

bool TWinControl::ViewEvent(QObject* watched, QEvent* e) {
  switch (e->type()) {
    // Key presses go to the key handlers, whose result says whether Qt drops the event.
    case QEvent::KeyPress: return KeyPressed(static_cast<QKeyEvent*>(e));
    case QEvent::FocusIn:
      // Focus is reported for Widget() itself and not passed to the base, which would report it a
      // second time.
      vcl::FocusCameByKey(Widget(), static_cast<QFocusEvent*>(e));
      return false;
    case QEvent::Wheel: return WheelTurned(e);
    default:
      return TControl::ViewEvent(watched, e);
  }
}
