// Panel, paint box, image, timer, splitter, colour box, scroll box, speed
// button, spin button.
#include "vcl/extctrls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <deque>
#include <utility>

#include "vcl/forms.h"
#include "vcl/qtbridge.h"
#include "vcl/reading.h"
#include "vcl/viewof.h"

using vcl::ModelLock;
using vcl::ModelMutex;

static void FillBackground(QWidget* w, TColor c) {
  // Without auto-fill, Qt would not paint the Window role that ShowColorRole sets.
  w->setAutoFillBackground(true);
  vcl::ShowColorRole(w, QPalette::Window, c);
}

// ---- TPanel ----------------------------------------------------------------

class PanelView : public QFrame {
 public:
  PanelView(TPanel* p, QWidget* parent) : QFrame(parent), p_(p) {}
  void paintEvent(QPaintEvent* e) override {
    // The frame paints first, so the bevel and caption lie on top of it.
    QFrame::paintEvent(e);
    if (p_->ViewDead()) return;
    QPainter painter(this);
    const QRect r = rect();
    TBevelCut outer;
    {
      ModelLock l(ModelMutex());
      outer = p_->bevelOuter_;
    }
    // A one-pixel bevel, light above and left when raised.
    if (outer == bvRaised || outer == bvLowered) {
      const QColor light(255, 255, 255), dark(160, 160, 160);
      painter.setPen(outer == bvRaised ? light : dark);
      painter.drawLine(r.topLeft(), r.topRight());
      painter.drawLine(r.topLeft(), r.bottomLeft());
      painter.setPen(outer == bvRaised ? dark : light);
      painter.drawLine(r.bottomLeft(), r.bottomRight());
      painter.drawLine(r.topRight(), r.bottomRight());
    }
    const QString text = vcl::ToQ(p_->Caption());
    if (!text.isEmpty()) {
      // as_const selects the const Font overload for this read-only use.
      const TFont* font = std::as_const(*p_).Font();
      painter.setFont(font->ToQFont());
      painter.setPen(vcl::ToQColor(font->Color()));
      // The caption is centred in the panel, kept 2 pixels from the left and right edges.
      painter.drawText(r.adjusted(2, 0, -2, 0), int(Qt::AlignVCenter | Qt::AlignHCenter), text);
    }
  }

 private:
  TPanel* p_;
};

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  auto* w = new vcl::ViewOf<PanelView>(this, this);
  // These are the default size before any SetBounds.
  width_ = 185;
  height_ = 41;
  AttachView(w);
}

// The panel repaints and paintEvent reads the new caption; no widget text is set.
void TPanel::ApplyCaption() { if (Widget()) Widget()->update(); }
void TPanel::ApplyColor() { if (Widget()) FillBackground(Widget(), Color()); }

// ---- TPaintBox -------------------------------------------------------------

namespace {

class PaintBoxView : public QWidget {
 public:
  PaintBoxView(TPaintBox* b, QWidget* parent) : QWidget(parent), b_(b) {}
  // True while OnPaint or a pending maker runs inside this paint event: what
  // it draws is shown by this very event, so it must not ask for another one.
  bool painting = false;
  void paintEvent(QPaintEvent*) override {
    if (b_->ViewDead()) return;
    // The handler is read once, so the buffer preparation and the ShownInternal report refer to
    // the same handler.
    const bool byOnPaint = bool(b_->OnPaint);
    painting = true;
    if (byOnPaint) {
      // The buffer is resized, made and filled with the parent's colour, so each OnPaint starts
      // from a blank picture.
      b_->PrepareBufferInternal();
      vcl::Fire(b_->OnPaint, b_);
      // The handler may have destroyed the control, in which case nothing more is touched.
      if (b_->ViewDead()) return;
    }
    // A pending picture is drawn here, and shown by this very event.
    QImage* img = b_->BackBufferInternal();
    // Making the buffer can run a pending picture maker, which may destroy the control too.
    if (b_->ViewDead()) return;
    painting = false;
    QPainter p(this);
    if (img && !img->isNull()) {
      p.drawImage(0, 0, *img);
      // This tells the box whether the pixels shown came from OnPaint, so the next change check
      // cannot trust its stored digest.
      b_->ShownInternal(byOnPaint);
    }
  }

 private:
  TPaintBox* b_;
};

}  // namespace

TPaintBox::TPaintBox(TComponent* owner)
    : TGraphicControl(owner),
      buffer_(std::make_unique<QImage>()),
      canvas_(std::make_unique<TCanvas>(buffer_.get())) {
  width_ = 105;
  height_ = 105;
  auto* w = new vcl::ViewOf<PaintBoxView>(this, this);
  AttachView(w);
  // Drawing off the GUI thread only marks the shown picture as unknown. On the GUI thread a single
  // change check is queued, and drawings before it runs share that check.
  canvas_->OnDrawnInternal = [this] {
    if (!vcl::IsGuiThread()) {
      shownKnown_ = false;  // what the next paint shows is unknown here
      return;
    }
    if (!Widget()) return;
    // During a paint the current event shows the drawing, and an already queued check will see it,
    // so no new check is queued.
    if (static_cast<PaintBoxView*>(Widget())->painting || updateCheckQueued_) return;
    updateCheckQueued_ = true;
    // The check is queued so it runs after the current handler, once all of its drawing is done.
    QMetaObject::invokeMethod(Widget(), [this] { UpdateIfChanged(); }, Qt::QueuedConnection);
  };
  // Before the canvas draws, the lazy buffer is made, and any pending picture is drawn first.
  canvas_->OnPrepareInternal = [this] { MakeBuffer(); };
  // A copy of a whole picture may replace the buffer instead of being painted into it.
  canvas_->OnReplaceInternal = [this](const QImage& src) { return TakeWholePicture(src); };
  // Resized records the first fill, so the buffer has a size before anything is drawn.
  Resized();
}

TPaintBox::~TPaintBox() { BeginDestroy(); }

void TPaintBox::Resized() {
  // Both sides are at least 1, so no zero-size image is made.
  const int w = std::max(1, Width()), h = std::max(1, Height());
  {
    ModelLock l(ModelMutex());
    if (made_.load(std::memory_order_relaxed)) {
      // A made buffer keeps its pixels at the top left, and any newly exposed area gets the
      // parent's colour. For example, 100x100 resized to 150x80 keeps a 100x80 block and fills a
      // 50-pixel strip on the right.
      if (buffer_->width() != w || buffer_->height() != h) {
        QImage next(w, h, QImage::Format_ARGB32);
        const TWinControl* p = Parent();
        next.fill(vcl::ToQRgb(p ? p->Color() : clBtnFace));
        QPainter painter(&next);
        painter.drawImage(0, 0, *buffer_);
        painter.end();
        *buffer_ = std::move(next);
      }
    } else if (fills_.empty() || fills_.back().w != w || fills_.back().h != h) {
      // Without a buffer, each resize is only recorded: older fills are clipped to the new size
      // and the new fill is appended. For example, {100,100,grey} then 150x80 grey gives {100,80}
      // and {150,80}, and the merge below leaves one fill.
      for (Fill& f : fills_) {
        f.w = std::min(f.w, w);
        f.h = std::min(f.h, h);
      }
      const TWinControl* p = Parent();
      fills_.push_back({w, h, vcl::ToQRgb(p ? p->Color() : clBtnFace)});
      // An older fill inside a newer one of its colour changes nothing.
      for (size_t i = fills_.size() - 1; i-- > 0;) {
        if (fills_[i].rgb == fills_[i + 1].rgb) fills_.erase(fills_.begin() + std::ptrdiff_t(i));
      }
    }
  }
  TGraphicControl::Resized();
}

void TPaintBox::MakeBuffer() {
  RunMaker();
  // A release store below publishes the buffer, and this acquire load lets readers skip the lock;
  // the check is repeated under the lock in case of a race.
  if (made_.load(std::memory_order_acquire)) return;
  ModelLock l(ModelMutex());
  if (made_.load(std::memory_order_relaxed)) return;
  // No fills exist before the constructor's Resized call, so this returns without making anything.
  if (fills_.empty()) return;  // not constructed yet
  // The newest fill covers the whole buffer; each older one is inside it.
  QImage img(fills_.back().w, fills_.back().h, QImage::Format_ARGB32);
  img.fill(fills_.back().rgb);
  // Fills are painted from the second newest to the oldest, so older areas lie on top, as keeping
  // the pixels on each resize would have left them.
  for (auto f = fills_.rbegin() + 1; f != fills_.rend(); ++f) {
    for (int y = 0; y < f->h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      std::fill(line, line + f->w, QRgb(f->rgb));
    }
  }
  *buffer_ = std::move(img);
  fills_ = {};
  // From here the fills are gone and buffer_ holds the pixels; a release store pairs with the
  // acquire loads in MakeBuffer.
  made_.store(true, std::memory_order_release);
}

void TPaintBox::DropPixels() {
  const int w = std::max(1, Width()), h = std::max(1, Height());
  ModelLock l(ModelMutex());
  // A pending picture is replaced as well.
  maker_ = nullptr;
  UpdateMakerPending();
  // A buffer that was never made already has its fills, and they are kept.
  if (!made_.load(std::memory_order_relaxed)) return;
  const TWinControl* p = Parent();
  // The pixels go back to one pending fill in the parent's colour, at the current size.
  fills_ = {Fill{w, h, vcl::ToQRgb(p ? p->Color() : clBtnFace)}};
  *buffer_ = QImage();
  made_.store(false, std::memory_order_release);
}

void TPaintBox::SetPictureMaker(std::function<void()> make) {
  {
    // The model mutex is recursive, so DropPixels can take it again inside this lock.
    ModelLock l(ModelMutex());
    DropPixels();
    maker_ = std::move(make);
    UpdateMakerPending();
  }
  // Painted when seen: a hidden view is not painted until it is shown.
  shownKnown_ = false;
  Invalidate();
}

void TPaintBox::UpdateMakerPending() {
  // This mirrors maker_ or making_ in an atomic, so RunMaker and UpdateIfChanged can test it
  // without the lock.
  makerPending_.store(maker_ || making_, std::memory_order_release);
}

namespace {

// What a maker may change on the canvas a caller set up.
struct CanvasState {
  explicit CanvasState(TCanvas* c)
      : penColor(c->Pen()->Color()),
        penWidth(c->Pen()->Width()),
        penStyle(c->Pen()->Style()),
        brushColor(c->Brush()->Color()),
        brushStyle(c->Brush()->Style()),
        penPos(c->PenPos()) {
    font.Assign(c->Font());
  }
  void Restore(TCanvas* c) const {
    c->Pen()->SetColor(penColor);
    c->Pen()->SetWidth(penWidth);
    c->Pen()->SetStyle(penStyle);
    c->Brush()->SetColor(brushColor);
    c->Brush()->SetStyle(brushStyle);
    c->Font()->Assign(&font);
    c->MoveTo(penPos.x, penPos.y);
  }
  TColor penColor;
  int penWidth;
  TPenStyle penStyle;
  TColor brushColor;
  TBrushStyle brushStyle;
  TPoint penPos;
  TFont font;
};

}  // namespace

void TPaintBox::RunMaker() {
  // This is a lock-free early out; maker_ is checked again under the lock.
  if (!makerPending_.load(std::memory_order_acquire)) return;
  ModelLock l(ModelMutex());
  if (!maker_) return;
  // The maker is moved out and cleared before it runs. Its drawing calls MakeBuffer, which calls
  // RunMaker, and that call then finds no maker and does not recurse.
  const std::function<void()> make = std::move(maker_);
  maker_ = nullptr;
  // making_ keeps makerPending_ true while the maker runs, so a paint check during that time still
  // defers to the paint.
  making_ = true;
  UpdateMakerPending();
  const CanvasState state(canvas_.get());
  // Done's destructor restores the caller's pen, brush, font and pen position, and clears making_,
  // even if make throws.
  struct Done {
    TPaintBox* b;
    const CanvasState& state;
    ~Done() {
      state.Restore(b->canvas_.get());
      b->making_ = false;
      b->UpdateMakerPending();
    }
  } done{this, state};
  make();
}

bool TPaintBox::TakeWholePicture(const QImage& src) {
  ModelLock l(ModelMutex());
  // The buffer cannot replace itself, so the canvas has to draw it instead.
  if (&src == buffer_.get()) return false;
  // The buffer, or the one the last fill would make.
  if (made_.load(std::memory_order_relaxed)) {
    // The source must cover the whole current buffer, or the size the newest fill would make,
    // before it can replace the pixels.
    if (!vcl::CoversWhole(src, buffer_->width(), buffer_->height(), buffer_->format())) return false;
  } else if (fills_.empty() ||
             !vcl::CoversWhole(src, fills_.back().w, fills_.back().h, QImage::Format_ARGB32)) {
    return false;
  }
  *buffer_ = src;
  fills_ = {};
  made_.store(true, std::memory_order_release);
  maker_ = nullptr;  // a pending picture is covered whole
  UpdateMakerPending();
  return true;
}

namespace {

// The pixels, size and format in one word: pictures with the same word are
// taken as the same.
size_t PixelDigest(const QImage& img) {
  // The shape seeds the hash, so the same bytes at another size or format give another word.
  const size_t shape = qHashMulti(0, img.width(), img.height(), int(img.format()));
  return qHashBits(img.constBits(), size_t(img.sizeInBytes()), shape);
}

}  // namespace

// Every drawing outside OnPaint queues this check, and the buffer changes in
// no other way while OnPaint is unset, so the digest taken here is that of
// what the view shows (or is about to show) until the next check.
void TPaintBox::UpdateIfChanged() {
  // The flag is cleared first, so any drawing from here on queues a new check.
  updateCheckQueued_ = false;
  if (ViewDead() || !Widget()) return;
  // OnPaint draws the picture anew at every paint: what was drawn outside it
  // is shown by that paint alone.
  if (OnPaint || makerPending_.load(std::memory_order_acquire)) {
    // A pending picture is drawn by that paint, not here.
    Widget()->update();
    return;
  }
  // BackBufferInternal may first make the buffer or run a pending maker.
  const size_t digest = PixelDigest(*BackBufferInternal());
  // The view repaints only when the pixels changed or the shown picture is unknown, so drawing the
  // same picture again causes no repaint.
  if (!shownKnown_ || digest != shownDigest_) Widget()->update();
  shownDigest_ = digest;
  shownKnown_ = true;
}

void TPaintBox::ShownInternal(bool byOnPaint) {
  // OnPaint's picture is not the one the last check saw.
  if (byOnPaint) shownKnown_ = false;
}

QImage* TPaintBox::BackBufferInternal() {
  // The lazy pixels, and any pending picture, exist before the image is handed out.
  MakeBuffer();
  return buffer_.get();
}

void TPaintBox::PrepareBufferInternal() {
  // Resized first makes the buffer follow the control's current size before it is filled.
  Resized();
  MakeBuffer();
  const TWinControl* p = Parent();
  buffer_->fill(vcl::ToQRgb(p ? p->Color() : clBtnFace));
  canvas_->SetTarget(buffer_.get());
}

// ---- TImage ----------------------------------------------------------------

class ImageView : public QWidget {
 public:
  ImageView(TImage* i, QWidget* parent) : QWidget(parent), i_(i) {}
  void paintEvent(QPaintEvent*) override {
    if (i_->ViewDead()) return;
    TBitmap* bmp = i_->picture_->Bitmap();
    // An empty bitmap draws nothing, so the widget's background shows through.
    if (bmp->Empty()) return;
    QPainter p(this);
    const QImage& img = i_->Transparent() ? Masked(*bmp) : bmp->Image();
    // The picture is drawn at its own size at the top left, with no stretching.
    p.drawImage(QRect(0, 0, img.width(), img.height()), img);
  }

 private:
  // The picture without its transparent colour, made again only when the
  // picture or that colour changed.
  const QImage& Masked(const TBitmap& bmp) {
    const QImage& src = bmp.Image();
    const unsigned key = vcl::ToQRgb(bmp.TransparentColor());
    // The cache key changes whenever the image is modified, so a changed picture or key rebuilds
    // the masked copy.
    if (src.cacheKey() != maskedFrom_ || key != maskedKey_) {
      masked_ = vcl::WithoutColor(src, key);
      maskedFrom_ = src.cacheKey();
      maskedKey_ = key;
    }
    return masked_;
  }

  TImage* i_;
  QImage masked_;
  qint64 maskedFrom_ = 0;
  unsigned maskedKey_ = 0;
};

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
  width_ = 105;
  height_ = 105;
  AttachView(new vcl::ViewOf<ImageView>(this, this));
  // A picture may change on any thread. OnGui runs the repaint on the GUI thread, and the alive
  // token drops it if the image is gone first.
  picture_->OnChangedInternal = [this] { OnGui([this] { PictureChanged(); }); };
}

TImage::~TImage() { BeginDestroy(); }

void TImage::PictureChanged() {
  if (Widget()) Widget()->update();
}

TCanvas* TImage::Canvas() {
  // An empty bitmap is sized to the control before its canvas is handed out.
  if (picture_->Bitmap()->Empty()) picture_->Bitmap()->SetSize(Width(), Height());
  return picture_->Bitmap()->Canvas();
}

bool TImage::Transparent() const { ModelLock l(ModelMutex()); return transparent_; }
// Invalidate runs outside the lock, after the flag is stored.
void TImage::SetTransparent(bool v) { { ModelLock l(ModelMutex()); transparent_ = v; } Invalidate(); }

// ---- TTimer ----------------------------------------------------------------

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // A QTimer needs an application to run its timeouts.
  vcl::EnsureApplication();
  // The timer has no parent; the destructor deletes it.
  timer_ = new QTimer();
  // The timer is the connection's context, so the connection ends with it. Each tick checks
  // Destroying and Enabled, since a disable from another thread may come before ApplyTimer stops
  // the timer.
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
    if (Destroying() || !Enabled()) return;
    Fire();
  });
  ApplyTimer(true);
}

TTimer::~TTimer() {
  // destroying_ is set before the timer is deleted, so any tick that still arrives is ignored.
  destroying_ = true;
  delete timer_;
  timer_ = nullptr;
}

bool TTimer::Enabled() const { ModelLock l(ModelMutex()); return enabled_; }
void TTimer::SetEnabled(bool v) {
  {
    ModelLock l(ModelMutex());
    if (enabled_ == v) return;  // enabling an enabled timer does not restart it
    enabled_ = v;
  }
  // The QTimer is only started or stopped on the GUI thread.
  OnGui([this] { ApplyTimer(true); });
}
int TTimer::Interval() const { ModelLock l(ModelMutex()); return interval_; }
void TTimer::SetInterval(int ms) {
  {
    ModelLock l(ModelMutex());
    if (interval_ == ms) return;
    interval_ = ms;
  }
  // A new interval restarts the count from zero.
  OnGui([this] { ApplyTimer(true); });
}

void TTimer::ApplyTimer(bool restart) {
  if (!timer_) return;
  bool on;
  int ms;
  {
    ModelLock l(ModelMutex());
    // An interval of 0 or less stops the timer even when it is enabled.
    on = enabled_ && interval_ > 0;
    ms = interval_;
  }
  if (!on) {
    timer_->stop();
  } else if (restart || !timer_->isActive()) {
    timer_->start(ms);
  }
}

void TTimer::Fire() { vcl::Fire(OnTimer, this); }

// ---- TColorBox -------------------------------------------------------------

namespace {
struct NamedColor {
  const char* name;
  TColor color;
};
constexpr NamedColor kStandardColors[] = {
    {"Black", clBlack}, {"Maroon", clMaroon}, {"Green", clGreen},   {"Olive", clOlive},
    {"Navy", clNavy},   {"Purple", clPurple}, {"Teal", clTeal},     {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},     {"Lime", clLime},     {"Yellow", clYellow},
    {"Blue", clBlue},   {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite},
};
constexpr NamedColor kExtendedColors[] = {
    {"Money Green", clMoneyGreen}, {"Sky Blue", clSkyBlue}, {"Cream", clCream}, {"Medium Gray", clMedGray},
};
}  // namespace

TColorBox::TColorBox(TComponent* owner) : TComboBox(owner) {
  // The user picks from the list and cannot type.
  SetStyle(csDropDownList);
  // The default style lists the 16 standard colours, then the 4 extended ones.
  SetColorStyle(TColorBoxStyle{cbStandardColors, cbExtendedColors});
}

TColorBoxStyle TColorBox::ColorStyle() const { ModelLock l(ModelMutex()); return colorStyle_; }
void TColorBox::SetColorStyle(TColorBoxStyle s) {
  { ModelLock l(ModelMutex()); colorStyle_ = s; }
  FillStandard();
}

void TColorBox::FillStandard() {
  const TColorBoxStyle s = ColorStyle();
  // Clear and the adds fire a single Reset change when EndUpdate runs.
  Items()->BeginUpdate();
  Items()->Clear();
  if (s.Contains(cbStandardColors)) {
    for (const NamedColor& c : kStandardColors) AddColor(c.name, c.color);
  }
  if (s.Contains(cbExtendedColors)) {
    for (const NamedColor& c : kExtendedColors) AddColor(c.name, c.color);
  }
  Items()->EndUpdate();
}

TColor TColorBox::Selected() const {
  const int i = ItemIndex();
  // With no selection, the result is clBlack.
  return i >= 0 ? Colors(i) : clBlack;
}

TColor TColorBox::Colors(int i) const {
  // Each item's colour is stored in its object pointer. Items() is not const, hence the cast, and
  // an index out of range raises EListError from Objects.
  return TColor(reinterpret_cast<uintptr_t>(const_cast<TColorBox*>(this)->Items()->Objects(i)));
}

int TColorBox::AddColor(const String& name, TColor c) {
  // The colour is packed into the object pointer, to be read back by Colors.
  return Items()->AddObject(name, reinterpret_cast<void*>(uintptr_t(c)));
}

void TColorBox::DecorateItems() {
  auto* w = static_cast<QComboBox*>(Widget());
  if (!w) return;
  // Only the items present in both the widget and the list are decorated.
  const int n = std::min(w->count(), Items()->Count());
  for (int i = 0; i < n; ++i) {
    // Each item gets a 16x12 swatch of its colour as its icon.
    QPixmap swatch(16, 12);
    swatch.fill(vcl::ToQColor(Colors(i)));
    w->setItemIcon(i, QIcon(swatch));
  }
}

// ---- TScrollBox ------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollBox* box, bool vertical) : box_(box), vertical_(vertical) {}

static QScrollBar* BarOf(TScrollBox* box, bool vertical) {
  auto* area = static_cast<QScrollArea*>(box->Widget());
  // This returns null while the box has no view, and callers then do nothing.
  if (!area) return nullptr;
  return vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

int TControlScrollBar::Position() const {
  QScrollBar* b = BarOf(box_, vertical_);
  return b ? b->value() : 0;
}
void TControlScrollBar::SetPosition(int v) {
  if (QScrollBar* b = BarOf(box_, vertical_)) b->setValue(v);
}
int TControlScrollBar::Size() const {
  QWidget* w = box_->Widget();
  // The bar's thickness comes from the style, and is 0 without a view.
  return w ? w->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
}
void TControlScrollBar::SetVisible(bool v) {
  auto* area = static_cast<QScrollArea*>(box_->Widget());
  if (!area) return;
  // A visible bar appears only when it is needed; it is never forced on.
  const Qt::ScrollBarPolicy p = v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  if (vertical_) {
    area->setVerticalScrollBarPolicy(p);
  } else {
    area->setHorizontalScrollBarPolicy(p);
  }
}

TScrollBox::TScrollBox(TComponent* owner)
    : TWinControl(owner), horz_(this, false), vert_(this, true) {
  auto* w = new QScrollArea(vcl::ViewBirthplace());
  // Tab goes to the controls in the box, not to the box.
  w->setFocusPolicy(Qt::NoFocus);
  // Children are placed on the content widget, which the area scrolls.
  content_ = new QWidget(w);
  w->setWidget(content_);
  // The content keeps the size FitScrollContent gives it, so bars appear when children reach past
  // the view.
  w->setWidgetResizable(false);
  // Qt deletes the content with the area, and the pointer is cleared so later calls skip it.
  QObject::connect(content_, &QObject::destroyed, w, [this] { content_ = nullptr; });
  width_ = 185;
  height_ = 41;
  AttachView(w);
  // Seen for the wheel alone: a turn that scrolls the page began here.
  WatchView(w->viewport());
  WatchView(w->verticalScrollBar());
  WatchView(w->horizontalScrollBar());
  UpdateContentSize();
}

bool TScrollBox::ViewEvent(QObject* watched, QEvent* e) {
  // Events from the watched viewport and scroll bars stop here; only the area's own events reach
  // the base handler.
  if (watched != Widget()) return false;
  return TWinControl::ViewEvent(watched, e);
}

TScrollBox::~TScrollBox() { BeginDestroy(); }

TBorderStyle TScrollBox::BorderStyle() const { ModelLock l(ModelMutex()); return borderStyle_; }
void TScrollBox::SetBorderStyle(TBorderStyle s) {
  { ModelLock l(ModelMutex()); borderStyle_ = s; }
  OnGui([this] {
    if (auto* w = static_cast<QScrollArea*>(Widget())) {
      w->setFrameShape(BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    }
  });
}

TPoint vcl::ChildrenExtent(const TWinControl* c) {
  TPoint extent{0, 0};
  // For example, visible children ending at right 120 and bottom 80 give an extent of (120, 80);
  // hidden children do not count.
  for (int i = 0; i < c->ControlCount(); ++i) {
    const TControl* child = c->Controls(i);
    if (!child->Visible()) continue;
    const TRect r = child->BoundsRect();
    extent.x = std::max(extent.x, r.Right);
    extent.y = std::max(extent.y, r.Bottom);
  }
  return extent;
}

void vcl::FitScrollContent(const TWinControl* c, QWidget* content, int width, int height) {
  if (!content) return;
  const TPoint extent = ChildrenExtent(c);
  const int right = extent.x, bottom = extent.y;
  // The room left by the bars the content needs; a bar can make the other
  // one needed.
  const int bar = content->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int w = width, h = height;
  // Two passes settle the bars. For example, 100x100 with a 17-pixel bar, right 90 and bottom 150:
  // the vertical bar leaves w 83, then right 90 > 83 adds the horizontal bar, leaving h 83.
  for (int pass = 0; pass < 2; ++pass) {
    w = width - (bottom > h ? bar : 0);
    h = height - (right > w ? bar : 0);
  }
  // The content is at least the room left by the bars, and grows to the children's extent.
  content->resize(std::max(right, w), std::max(bottom, h));
}

bool TScrollBox::AutoSize() const { ModelLock l(ModelMutex()); return autoSize_; }
void TScrollBox::SetAutoSize(bool v) {
  {
    ModelLock l(ModelMutex());
    autoSize_ = v;
    // The size at the time auto-size is switched is the smallest the box will shrink to.
    givenWidth_ = width_;
    givenHeight_ = height_;
  }
  // An auto-sized box grows to show its children, so it has no scroll bars.
  horz_.SetVisible(!v);
  vert_.SetVisible(!v);
  UpdateContentSize();
}

void TScrollBox::SetBounds(int left, int top, int width, int height) {
  {
    ModelLock l(ModelMutex());
    // The size given here becomes the floor for auto-sizing.
    givenWidth_ = width;
    givenHeight_ = height;
  }
  TWinControl::SetBounds(left, top, width, height);
  if (AutoSize()) UpdateContentSize();
}

void TScrollBox::UpdateContentSize() {
  if (AutoSize()) {
    const TPoint extent = vcl::ChildrenExtent(this);
    const int frame = Width() - ClientWidth();
    int width, height;
    {
      ModelLock l(ModelMutex());
      // The box grows to the children plus its frame, never below the given size. For example,
      // given 185x41, children reaching 300x60 and a frame of 4 give 304x64.
      width = std::max(givenWidth_, extent.x + frame);
      height = std::max(givenHeight_, extent.y + frame);
    }
    // The base SetBounds is called so the given size is not overwritten by the grown one.
    if (width != Width() || height != Height()) TWinControl::SetBounds(Left(), Top(), width, height);
  }
  vcl::FitScrollContent(this, content_, ClientWidth(), ClientHeight());
}

// Inside the border (2 pixels a side, as the original's sunken frame).
int TScrollBox::ClientWidth() const { return std::max(0, Width() - (BorderStyle() == bsNone ? 0 : 4)); }
// 4 is the 2-pixel border on each side; bsNone has no border.
int TScrollBox::ClientHeight() const { return std::max(0, Height() - (BorderStyle() == bsNone ? 0 : 4)); }

void TScrollBox::Resized() {
  TWinControl::Resized();
  UpdateContentSize();
}

void TScrollBox::ApplyColor() {
  // Only the content widget is coloured; the frame and bars are not.
  if (content_) FillBackground(content_, Color());
}

// ---- TSpeedButton ----------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
  auto* w = new vcl::ViewOf<QToolButton>(this);
  w->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  width_ = 23;
  height_ = 22;
  AttachView(w);
  // A glyph change may come from any thread, and the icon is set on the GUI thread.
  glyph_->OnChangedInternal = [this] { OnGui([this] { ApplyGlyph(); }); };
  QObject::connect(w, &QToolButton::clicked, w, [this] {
    if (!ViewDead()) Click();
  });
}

TSpeedButton::~TSpeedButton() { BeginDestroy(); }

bool TSpeedButton::ViewEvent(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* ke = static_cast<QKeyEvent*>(e);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    // Return or keypad Enter with no other modifier clicks the button; other keys go to the base
    // handler.
    if (enter && !(ke->modifiers() & ~Qt::KeypadModifier)) {
      // A tool button takes Space only; Qt's push button clicks on Return.
      static_cast<QAbstractButton*>(Widget())->click();
      return true;
    }
  }
  return TGraphicControl::ViewEvent(watched, e);
}

void TSpeedButton::SetGlyph(const TBitmap* bmp) {
  // The picture it shows (a refresh setting a lamp as it was): the button is
  // not drawn again.
  if (bmp && bmp != glyph_.get() && !bmp->Empty() && !glyph_->Empty() &&
      bmp->Image() == std::as_const(*glyph_).Image() && bmp->Transparent() == glyph_->Transparent() &&
      bmp->TransparentColor() == glyph_->TransparentColor())
    return;
  // A null, empty or different picture is copied into the glyph here.
  glyph_->Assign(bmp);
}
bool TSpeedButton::Down() const { ModelLock l(ModelMutex()); return down_; }

void TSpeedButton::RaiseGroupSiblings() {
  TWinControl* p = Parent();
  const int g = GroupIndex();
  // Group 0 has no siblings to raise.
  if (!p || g == 0) return;
  for (int i = 0; i < p->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(p->Controls(i));
    if (!other || other == this || other->GroupIndex() != g) continue;
    {
      ModelLock l(ModelMutex());
      // Only siblings that are down are changed and redrawn.
      if (!other->down_) continue;
      other->down_ = false;
    }
    other->OnGui([other] { other->ApplyDown(); });
  }
}

int TSpeedButton::GroupIndex() const { ModelLock l(ModelMutex()); return groupIndex_; }

void TSpeedButton::Click() {
  if (!Enabled()) return;
  bool raise = false;
  {
    ModelLock l(ModelMutex());
    // A button in group 0 never stays down. Otherwise a click toggles the button, but going up
    // needs AllowAllUp; a down button in a group without it stays down.
    if (groupIndex_ != 0) {
      const bool want = !down_;
      if (want || allowAllUp_) {
        down_ = want;
        raise = want;
      }
    }
  }
  // Siblings are raised only when this button went down.
  if (raise) RaiseGroupSiblings();
  ApplyDown();
  // OnClick fires on every enabled click, even when the down state did not change.
  vcl::Fire(OnClick, this);
}

namespace {

// The icon of a glyph picture, transparent in the colour of its bottom-left
// pixel. Pages set the same few pictures again at
// every refresh; a new icon each time would leave the sizes Qt draws of it
// in its pixmap cache, so the icons last made are kept by the picture's
// cache key (a picture drawn on gets a new one). GUI thread only.
QIcon GlyphIcon(const QImage& glyph) {
  struct Made {
    qint64 key;
    QIcon icon;
  };
  static std::deque<Made> made;
  // Gone with the application, as pixmaps must be.
  static const bool dropAtQuit = (qAddPostRoutine([] { made.clear(); }), true);
  (void)dropAtQuit;
  // At most 32 icons are kept; the least recently made one is dropped first.
  constexpr size_t Kept = 32;
  const qint64 key = glyph.cacheKey();
  for (const Made& m : made)
    if (m.key == key) return m.icon;
  // The bottom-left pixel gives the transparent colour.
  QIcon icon(QPixmap::fromImage(vcl::WithoutColor(glyph, glyph.pixel(0, glyph.height() - 1))));
  made.push_front({key, icon});
  if (made.size() > Kept) made.pop_back();
  return icon;
}

}  // namespace

void TSpeedButton::ApplyGlyph() {
  auto* w = static_cast<QToolButton*>(Widget());
  if (!w) return;
  if (glyph_->Empty()) {
    w->setIcon(QIcon());
    return;
  }
  w->setIcon(GlyphIcon(glyph_->Image()));
  // The icon size is the glyph's size, so Qt does not scale it.
  w->setIconSize(QSize(glyph_->Width(), glyph_->Height()));
}

void TSpeedButton::ApplyDown() {
  if (auto* w = static_cast<QToolButton*>(Widget())) w->setDown(Down());
}

void TSpeedButton::ApplyCaption() {
  auto* w = static_cast<QToolButton*>(Widget());
  if (!w) return;
  w->setText(vcl::ToQ(Caption()));
  // Without a caption, the button shows only its icon.
  w->setToolButtonStyle(Caption().empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  ShowName();
}

void TSpeedButton::ApplyHint() {
  TGraphicControl::ApplyHint();
  ShowName();
}

// The program's name, else the caption, else the hint, else the label
// beside it (the reading rule).
void TSpeedButton::ShowName() {
  QWidget* w = Widget();
  if (!w) return;
  // With a caption, the accessible name is cleared so the button's text serves as its name. With
  // neither a name nor a caption nor a hint, the name is left as it was.
  if (!AccessibleName().empty()) w->setAccessibleName(vcl::ToQ(AccessibleName()));
  else if (!Caption().empty()) w->setAccessibleName(QString());
  else if (!Hint().empty()) w->setAccessibleName(vcl::ToQ(Hint()));
  vcl::ReadingChanged(this, vcl::ReadingChange::Caption);
}

void TSpeedButton::ApplyAccessibleName() { ShowName(); }

// ---- TCSpinButton ----------------------------------------------------------

TCSpinButton::TCSpinButton(TComponent* owner) : TWinControl(owner) {
  auto* w = new vcl::ViewOf<QWidget>(this);
  auto* up = new QToolButton(w);
  auto* down = new QToolButton(w);
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  // Named for assistive tools as Qt names a spin box's steps, in its own
  // translation; one string shared by every arrow.
  static const QString upName = QCoreApplication::translate("QAbstractSpinBox", "&Step up").remove(u'&');
  static const QString downName = QCoreApplication::translate("QAbstractSpinBox", "Step &down").remove(u'&');
  up->setAccessibleName(upName);
  down->setAccessibleName(downName);
  for (QToolButton* b : {up, down}) {
    b->setAutoRepeat(true);
    // Holding an arrow repeats after 400 ms, then every 100 ms.
    b->setAutoRepeatDelay(400);
    b->setAutoRepeatInterval(100);
    // The arrows take no focus, so focus stays on the control they serve.
    b->setFocusPolicy(Qt::NoFocus);
  }
  up_ = up;
  down_ = down;
  width_ = 20;
  height_ = 25;
  AttachView(w);
  QObject::connect(up, &QToolButton::clicked, w, [this] {
    if (!ViewDead()) UpClick();
  });
  QObject::connect(down, &QToolButton::clicked, w, [this] {
    if (!ViewDead()) DownClick();
  });
}

TWinControl* TCSpinButton::FocusControl() const { ModelLock l(ModelMutex()); return focusControl_; }
void TCSpinButton::SetFocusControl(TWinControl* c) { ModelLock l(ModelMutex()); focusControl_ = c; }

void TCSpinButton::UpClick() {
  if (!Enabled()) return;
  // Focus moves to the linked control before the handler runs.
  if (TWinControl* f = FocusControl()) f->SetFocus();
  vcl::Fire(OnUpClick, this);
}

void TCSpinButton::DownClick() {
  if (!Enabled()) return;
  if (TWinControl* f = FocusControl()) f->SetFocus();
  vcl::Fire(OnDownClick, this);
}

void TCSpinButton::ApplyGeometry() {
  TWinControl::ApplyGeometry();
  if (!up_ || !down_) return;
  const int w = Width(), h = Height();
  // The height is split between the arrows, and the lower one takes any odd pixel: 25 gives 12
  // above and 13 below.
  up_->setGeometry(0, 0, w, h / 2);
  down_->setGeometry(0, h / 2, w, h - h / 2);
}
