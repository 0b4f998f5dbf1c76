// TForm, TApplication, application start-up.
#include "vcl/forms.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QIconEngine>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vcl/hooks_internal.h"
#include "vcl/menus.h"
#include "vcl/qtbridge.h"
#include "vcl/qtdialogs.h"
#include "vcl/stdctrls.h"

using vcl::ModelLock;
using vcl::ModelMutex;

TApplication* Application = nullptr;

// ---- TForm -----------------------------------------------------------------

namespace {

class FormView : public QWidget {
 public:
  explicit FormView(TForm* f) : QWidget(nullptr, Qt::Window), f_(f) {}
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (!f_->ViewDead()) f_->CloseRequestedByWindowInternal();
  }
  TForm* Form() const { return f_; }

 private:
  TForm* f_;
};

// Qt reads a plain widget window as a filler: a modal form or one with a
// dialog's border is read as a dialog, any other as a frame, each by its
// caption.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(FormView* w) : QAccessibleWidget(w, QAccessible::Window) {}
  QAccessible::Role role() const override {
    TForm* f = static_cast<FormView*>(widget())->Form();
    if (f->ViewDead()) return QAccessible::Window;
    return f->Modal() || f->BorderStyle() == bsDialog ? QAccessible::Dialog : QAccessible::Window;
  }
};

QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* o) {
  auto* view = dynamic_cast<FormView*>(o);
  if (!view || className != QLatin1String("QWidget")) return nullptr;
  return new FormAccessible(view);
}

}  // namespace

TForm::TForm(TComponent* owner)
    : TWinControl(owner) {
  isForm_ = true;
  auto* w = new FormView(this);
  client_ = new QWidget(w);
  client_->setAutoFillBackground(true);
  QObject::connect(client_, &QObject::destroyed, w, [this] { client_ = nullptr; });
  visible_ = false;
  width_ = 400;
  height_ = 300;
  AttachView(w);
  ApplyFlags();
}

TForm::~TForm() {
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  if (modalLoop_) modalLoop_->exit(0);
  BeginDestroy();
}

void TForm::SetVisible(bool v) {
  {
    ModelLock l(ModelMutex());
    if (visible_ == v) return;
    visible_ = v;
  }
  OnGui([this, v] {
    ApplyVisible();
    if (v) vcl::Fire(OnShow, this);
  });
}

void TForm::Show() {
  SetVisible(true);
  OnGui([this] {
    // The offscreen platform (tests) has no window stacking.
    if (Widget() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
      Widget()->raise();
      Widget()->activateWindow();
    }
  });
}

void TForm::Hide() { SetVisible(false); }

void TForm::ApplyVisible() {
  QWidget* w = Widget();
  if (!w) return;
  if (Visible()) {
    if (!placed_) PlaceOnScreen();
    w->setWindowModality(modal_ ? Qt::ApplicationModal : Qt::NonModal);
    w->show();
  } else {
    w->hide();
  }
}

void TForm::PlaceOnScreen() {
  placed_ = true;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  int x = Left(), y = Top();
  const int w = Width(), h = Height();
  TForm* main = Application ? Application->MainForm() : nullptr;
  switch (Position()) {
    case poScreenCenter:
    case poDesktopCenter:
      x = avail.x() + (avail.width() - w) / 2;
      y = avail.y() + (avail.height() - h) / 2;
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TForm* ref = dynamic_cast<TForm*>(Owner());
      if (Position() == poMainFormCenter || !ref) ref = main;
      if (ref && ref != this) {
        x = ref->Left() + (ref->Width() - w) / 2;
        y = ref->Top() + (ref->Height() - h) / 2;
      } else {
        x = avail.x() + (avail.width() - w) / 2;
        y = avail.y() + (avail.height() - h) / 2;
      }
      break;
    }
    default:
      break;
  }
  {
    ModelLock l(ModelMutex());
    left_ = x;
    top_ = y;
  }
  ApplyGeometry();
}

void TForm::ApplyGeometry() {
  QWidget* w = Widget();
  if (!w) return;
  int l, t, cw, ch;
  {
    ModelLock lk(ModelMutex());
    l = left_;
    t = top_;
    cw = std::max(0, width_ - kFrameWidth);
    ch = std::max(0, height_ - kFrameHeight);
  }
  int menuH = 0;
  if (auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    menuH = bar->sizeHint().height();
    bar->setGeometry(0, 0, cw, menuH);
  }
  // The menu bar takes its height from the client area, as in the original.
  ch = std::max(0, ch - menuH);
  if (client_) client_->setGeometry(0, menuH, cw, ch);
  int minW, minH;
  {
    ModelLock lk(ModelMutex());
    minW = minClientWidth_;
    minH = minClientHeight_;
  }
  w->setMinimumSize(minW, minH > 0 ? minH + menuH : 0);
  applyingGeometry_ = true;
  w->setGeometry(l, t, cw, ch + menuH);
  applyingGeometry_ = false;
  if (borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin) w->setFixedSize(cw, ch + menuH);
}

bool TForm::ViewEvent(QObject* watched, QEvent* e) {
  QWidget* w = Widget();
  if (watched == w && !applyingGeometry_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) {
    int menuH = 0;
    if (auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible()) {
      menuH = bar->sizeHint().height();
      bar->setGeometry(0, 0, w->width(), menuH);
    }
    const QRect g = w->geometry();
    const int width = g.width() + kFrameWidth;
    const int height = g.height() + kFrameHeight;
    bool resized;
    {
      ModelLock l(ModelMutex());
      resized = width != width_ || height != height_;
      left_ = g.x();
      top_ = g.y();
      width_ = width;
      height_ = height;
    }
    if (resized) {
      if (client_) client_->setGeometry(0, menuH, g.width(), std::max(0, g.height() - menuH));
      Resized();
    }
    return false;
  }
  return TWinControl::ViewEvent(watched, e);
}

int TForm::ClientWidth() const { return std::max(0, Width() - kFrameWidth); }
int TForm::ClientHeight() const {
  int menuH = 0;
  if (QWidget* w = Widget(); w && vcl::IsGuiThread()) {
    if (auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) menuH = bar->sizeHint().height();
  }
  return std::max(0, Height() - kFrameHeight - menuH);
}
void TForm::SetClientWidth(int v) { SetWidth(v + kFrameWidth); }
void TForm::SetMinClientSize(int width, int height) {
  {
    ModelLock l(ModelMutex());
    minClientWidth_ = width;
    minClientHeight_ = height;
  }
  OnGui([this] { ApplyGeometry(); });
}
void TForm::SetClientHeight(int v) { SetHeight(v + kFrameHeight + (Height() - kFrameHeight - ClientHeight())); }

void TForm::ApplyCaption() {
  if (Widget()) Widget()->setWindowTitle(vcl::ToQ(Caption()));
}

void TForm::ApplyColor() {
  if (!client_) return;
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, vcl::ToQColor(Color()));
  client_->setPalette(pal);
}

void TForm::ApplyFlags() {
  QWidget* w = Widget();
  if (!w) return;
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  const TBorderIcons icons = BorderIcons();
  if (icons.Contains(biSystemMenu)) {
    f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Contains(biMinimize) && BorderStyle() != bsDialog) f |= Qt::WindowMinimizeButtonHint;
    if (icons.Contains(biMaximize) && BorderStyle() == bsSizeable) f |= Qt::WindowMaximizeButtonHint;
  }
  if (BorderStyle() == bsNone) f = Qt::Window | Qt::FramelessWindowHint;
  const bool shown = w->isVisible();
  w->setWindowFlags(f);
  if (shown) w->show();
}

bool TForm::CloseQuery() {
  bool can = true;
  vcl::Fire(OnCloseQuery, this, can);
  return can;
}

void TForm::Close() {
  if (Modal()) {
    if (ModalResult() == mrNone) SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery() || ViewDead()) return;
  const bool isMain = Application && Application->MainForm() == this;
  TCloseAction action = isMain ? caFree : caHide;
  vcl::Fire(OnClose, this, action);
  if (ViewDead() || action == caNone) return;
  if (isMain) {
    Hide();
    Application->Terminate();
    return;
  }
  if (action == caFree) {
    Release();
  } else {
    Hide();
  }
}

void TForm::CloseRequestedByWindowInternal() {
  if (!BorderIcons().Contains(biSystemMenu)) return;  // no close box
  Close();
}

bool TForm::QueueReadingInternal() {
  if (readingQueued_) return false;
  readingQueued_ = true;
  return true;
}

TModalResult TForm::ModalResult() const { ModelLock l(ModelMutex()); return modalResult_; }

void TForm::SetModalResult(TModalResult r) {
  { ModelLock l(ModelMutex()); modalResult_ = r; }
  OnGui([this] {
    if (modalLoop_ && ModalResult() != mrNone) modalLoop_->exit(0);
  });
}

bool TForm::Modal() const { ModelLock l(ModelMutex()); return modal_; }

TModalResult TForm::ShowModal() {
  if (!vcl::IsGuiThread()) throw EInvalidOperation("ShowModal outside the GUI thread");
  if (Modal() || Visible()) throw EInvalidOperation("Cannot make a visible window modal");
  if (Application && Application->Terminated()) return mrCancel;
  {
    ModelLock l(ModelMutex());
    modalResult_ = mrNone;
    modal_ = true;
  }
  std::weak_ptr<int> alive = AliveToken();
  // The window the keyboard was in takes it back when the form closes with
  // the keyboard, with its focus where it was: without a window manager to
  // hand it back, nothing would have the keyboard.
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  SetVisible(true);  // OnShow
  if (alive.expired()) return mrCancel;

  if (vcl::hooks::Responder* hooks = vcl::hooks::Installed()) {
    const TModalResult answer = hooks->ModalShown(*this);
    if (alive.expired()) return answer ? answer : mrCancel;
    if (ModalResult() == mrNone && answer != mrNone) {
      ModelLock l(ModelMutex());
      modalResult_ = answer;
    }
  }

  QEventLoop loop;
  modalLoop_ = &loop;
  while (!alive.expired()) {
    if (Application && Application->Terminated()) {
      ModelLock l(ModelMutex());
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      break;
    }
    if (ModalResult() != mrNone) {
      // Closing: OnCloseQuery/OnClose may keep the form open.
      if (CloseQuery()) {
        TCloseAction action = caHide;
        vcl::Fire(OnClose, this, action);
        if (alive.expired()) break;
        if (action != caNone) break;
      }
      ModelLock l(ModelMutex());
      modalResult_ = mrNone;
    }
    loop.exec();
  }
  if (alive.expired()) return mrCancel;
  modalLoop_ = nullptr;
  {
    ModelLock l(ModelMutex());
    modal_ = false;
  }
  // Only a form that has the keyboard gives it back: with another program
  // in front, the program's windows stay behind it.
  const bool hadKeyboard = Widget() && QApplication::activeWindow() == Widget();
  SetVisible(false);
  if (QWidget* now = QApplication::activeWindow();
      hadKeyboard && wasActive && wasActive->isVisible() && (!now || !now->isVisible()))
    wasActive->activateWindow();
  const TModalResult result = ModalResult();
  if (vcl::hooks::Responder* h = vcl::hooks::Installed()) h->ModalEnded(*this, result);
  return result;
}

void TForm::Release() {
  if (released_) return;
  released_ = true;
  Hide();
  std::weak_ptr<int> alive = AliveToken();
  vcl::PostToGui([this, alive] {
    if (!alive.expired()) delete this;
  });
}

TBorderIcons TForm::BorderIcons() const { ModelLock l(ModelMutex()); return borderIcons_; }
void TForm::SetBorderIcons(TBorderIcons b) {
  { ModelLock l(ModelMutex()); borderIcons_ = b; }
  OnGui([this] { ApplyFlags(); });
}
TBorderStyle TForm::BorderStyle() const { ModelLock l(ModelMutex()); return borderStyle_; }
void TForm::SetBorderStyle(TBorderStyle s) {
  { ModelLock l(ModelMutex()); borderStyle_ = s; }
  OnGui([this] { ApplyFlags(); ApplyGeometry(); });
}
TPosition TForm::Position() const { ModelLock l(ModelMutex()); return position_; }
void TForm::SetPosition(TPosition p) { ModelLock l(ModelMutex()); position_ = p; }
bool TForm::KeyPreview() const { ModelLock l(ModelMutex()); return keyPreview_; }
void TForm::SetKeyPreview(bool v) { ModelLock l(ModelMutex()); keyPreview_ = v; }
TMainMenu* TForm::Menu() const { ModelLock l(ModelMutex()); return menu_; }
void TForm::SetMenu(TMainMenu* m) {
  { ModelLock l(ModelMutex()); menu_ = m; }
  OnGui([this] {
    QWidget* w = Widget();
    if (!w) return;
    auto* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar) {
      bar = new QMenuBar(w);
      // F10 moves to the bar as a lone Alt does: the bar's keyboard mode,
      // its first menu chosen and none open. Qt's bar enters that mode only
      // on a lone Alt, which it watches for in the keys the window gets; F10
      // gives it one, through the shortcut check a typed key goes through.
      auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), w);
      QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        if (!bar->isVisible()) return;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(bar, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &release);
      });
    }
    if (TMainMenu* menu = Menu()) {
      menu->AttachInternal(bar);
      bar->show();
    } else {
      bar->hide();
    }
    ApplyGeometry();
  });
}
void TForm::DoCreate() { vcl::Fire(OnCreate, this); }

// ---- TApplication ----------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
  title_ = vcl::FromQ(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

TApplication::~TApplication() {
  destroying_ = true;
  DestroyComponents();
  if (Application == this) Application = nullptr;
}

TForm* TApplication::MainForm() const { ModelLock l(ModelMutex()); return mainForm_; }
void TApplication::SetMainForm(TForm* f) { ModelLock l(ModelMutex()); mainForm_ = f; }
String TApplication::Title() const { ModelLock l(ModelMutex()); return title_; }
void TApplication::SetTitle(const String& s) {
  { ModelLock l(ModelMutex()); title_ = s; }
  // What the window system shows for a window without a caption of its own.
  OnGui([s] { QCoreApplication::setApplicationName(vcl::ToQ(s)); });
}

int TApplication::Run() {
  if (TForm* f = MainForm()) f->Show();
  if (!terminated_) QCoreApplication::exec();
  terminated_ = true;
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  // Every running event loop, nested ones included, returns.
  QCoreApplication::exit(0);
}

bool TApplication::Terminated() const { return terminated_; }

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::ProcessMessagesFor(int ms) {
  if (terminated_) {
    ProcessMessages();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
  loop.exec();
}

static int DefaultAnswer(unsigned flags) {
  static const std::vector<int> kButtons[] = {
      {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL},
  };
  const unsigned type = flags & 0xF;
  const std::vector<int>& b = kButtons[type < 6 ? type : 0];
  const size_t def = (flags >> 8) & 0xF;
  return b[def < b.size() ? def : 0];
}

namespace vcl::hooks {
int DefaultMessageBoxAnswer(unsigned flags) { return DefaultAnswer(flags); }

namespace {
std::atomic<Responder*> installed{nullptr};
}  // namespace
Responder* Installed() { return installed.load(); }
void Install(Responder* r) { installed.store(r); }
}  // namespace vcl::hooks

namespace vcl {

void LookupMissed(const String& name) {
  if (hooks::Responder* h = hooks::Installed()) h->LookupMissed(name);
}

BuiltMessageBox BuildMessageBox(const String& text, const String& caption, unsigned flags) {
  BuiltMessageBox built;
  built.Box = std::make_unique<QMessageBox>();
  QMessageBox& box = *built.Box;
  box.setWindowTitle(ToQ(caption.empty() && Application ? Application->Title() : caption));
  box.setText(ToQ(text));
  switch (flags & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // Qt's standard buttons: worded by its translation, as the system's are.
  struct B {
    int id;
    QMessageBox::StandardButton button;
  };
  static const std::vector<B> kSets[] = {
      {{IDOK, QMessageBox::Ok}},
      {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}},
      {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}},
      {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}},
      {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}},
      {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}},
  };
  const unsigned type = flags & 0xF;
  const int def = DefaultAnswer(flags);
  for (const B& b : kSets[type < 6 ? type : 0]) {
    QPushButton* pb = box.addButton(b.button);
    built.Answers.emplace_back(pb, b.id);
    if (b.id == def) box.setDefaultButton(pb);
  }
  return built;
}

}  // namespace vcl

static int RealMessageBox(const String& text, const String& caption, unsigned flags) {
  vcl::BuiltMessageBox built = vcl::BuildMessageBox(text, caption, flags);
  built.Box->exec();
  for (auto& [btn, id] : built.Answers) {
    if (built.Box->clickedButton() == btn) return id;
  }
  // Closed without a button: Cancel when there is one, else the default.
  for (auto& [btn, id] : built.Answers) {
    if (id == IDCANCEL) return IDCANCEL;
  }
  return DefaultAnswer(flags);
}

int TApplication::MessageBox(const String& text, const String& caption, unsigned flags) {
  if (!vcl::IsGuiThread()) {
    // Shown by the GUI thread; this thread waits for the answer.
    struct State {
      std::mutex m;
      std::condition_variable cv;
      bool done = false;
      int answer = IDCANCEL;
    };
    auto st = std::make_shared<State>();
    vcl::PostToGui([st, text, caption, flags] {
      const int a = Application ? Application->MessageBox(text, caption, flags) : IDCANCEL;
      std::lock_guard<std::mutex> l(st->m);
      st->answer = a;
      st->done = true;
      st->cv.notify_all();
    });
    std::unique_lock<std::mutex> l(st->m);
    while (!st->done) {
      st->cv.wait_for(l, std::chrono::milliseconds(100));
      if (terminated_) return IDCANCEL;
    }
    return st->answer;
  }
  // Without a caption of its own a box shows the program's title.
  const String shown = caption.empty() ? Title() : caption;
  if (vcl::hooks::Responder* h = vcl::hooks::Installed()) return h->AnswerMessageBox(text, shown, flags);
  return RealMessageBox(text, shown, flags);
}

void TApplication::ShowException(const std::exception& e) {
  if (OnException) {
    auto handler = OnException;
    try {
      handler(this, e);
      return;
    } catch (...) {
      // A failing handler falls back to the plain report.
    }
  }
  String msg = e.what();
  // As the original: a message not ending in punctuation gets a full stop.
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  MessageBox(msg, Title(), MB_OK | MB_ICONSTOP);
}

// ---- Start-up --------------------------------------------------------------

namespace vcl {

namespace {

// A style icon read only when it is first drawn: reading one makes Qt load
// every image format plugin. The menu bar asks for its overflow button's icon
// when it is made, and that button is seldom shown.
class DeferredStyleIcon : public QIconEngine {
 public:
  DeferredStyleIcon(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}
  void paint(QPainter* p, const QRect& r, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(p, r, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QIconEngine* clone() const override { return new DeferredStyleIcon(*this); }

 private:
  QIcon& Icon() {
    if (icon_.isNull() && style_) icon_ = style_->standardIcon(which_);
    return icon_;
  }
  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  QIcon icon_;
};

// Check boxes and radio buttons as compact as the layouts were drawn for: a
// 13-pixel box and a small gap before the caption. Dialog buttons carry
// their text only. Where the keyboard is shows plainly: in lists, grids and
// trees, and on the menu bar.
class CompactStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    // Fusion's focus frame is a faint tint, lost on a chosen cell: an item
    // view, and a text view that shows its focus as one, gets a dotted frame
    // in the colour of its text there.
    if (pe == PE_FrameFocusRect &&
        (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w))) {
      p->save();
      p->setPen(QPen(o->palette.color(o->state & State_Selected ? QPalette::HighlightedText : QPalette::Text), 1,
                     Qt::DotLine));
      p->setBrush(Qt::NoBrush);
      p->drawRect(o->rect.adjusted(0, 0, -1, -1));
      p->restore();
      return;
    }
    QProxyStyle::drawPrimitive(pe, o, p, w);
  }
  void drawControl(ControlElement ce, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    // The menu the bar's keyboard mode is on (after a lone Alt, F10 or
    // Escape from an open menu) is drawn as an open one: Fusion draws it as
    // any other, and the arrows would move where nothing shows.
    if (ce == CE_MenuBarItem && (o->state & State_Selected) && w && w->hasFocus()) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(o)) {
        QStyleOptionMenuItem chosen(*item);
        chosen.state |= State_Sunken;
        QProxyStyle::drawControl(ce, &chosen, p, w);
        return;
      }
    }
    QProxyStyle::drawControl(ce, o, p, w);
  }
  // A group box's title in the font of the group box control (the widget
  // keeps the one it inherits, as do the controls it holds).
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p,
                          const QWidget* w) const override {
    if (const std::optional<QStyleOptionGroupBox> titled = Titled(cc, o, w)) {
      p->save();
      p->setFont(*GroupTitleFont(w));
      QProxyStyle::drawComplexControl(cc, &*titled, p, w);
      p->restore();
      return;
    }
    QProxyStyle::drawComplexControl(cc, o, p, w);
  }
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* o, SubControl sc, const QWidget* w) const override {
    if (const std::optional<QStyleOptionGroupBox> titled = Titled(cc, o, w))
      return QProxyStyle::subControlRect(cc, &*titled, sc, w);
    return QProxyStyle::subControlRect(cc, o, sc, w);
  }
  int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
    // The wheel over the tab bar changes no page.
    if (h == SH_DialogButtonBox_ButtonsHaveIcons || h == SH_TabBar_AllowWheelScrolling) return 0;
    // A lone Alt moves to the menu bar, as on the desktops the program came from.
    if (h == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(h, o, w, r);
  }
  QIcon standardIcon(StandardPixmap which, const QStyleOption* o, const QWidget* w) const override {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
      return QIcon(new DeferredStyleIcon(baseStyle(), which));
    return QProxyStyle::standardIcon(which, o, w);
  }
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    switch (m) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return 13;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return 4;
      default:
        return QProxyStyle::pixelMetric(m, o, w);
    }
  }

 private:
  // The options of a group box control's frame, measured in its title font.
  static std::optional<QStyleOptionGroupBox> Titled(ComplexControl cc, const QStyleOptionComplex* o, const QWidget* w) {
    const QFont* font = cc == CC_GroupBox ? GroupTitleFont(w) : nullptr;
    const auto* box = font ? qstyleoption_cast<const QStyleOptionGroupBox*>(o) : nullptr;
    if (!box) return std::nullopt;
    QStyleOptionGroupBox titled(*box);
    titled.fontMetrics = QFontMetrics(*font, w);
    return titled;
  }
};

// A list, grid or tree without the keyboard draws its chosen row or cell in
// the palette's inactive colours (Qt draws such a view as in an inactive
// window). Fusion's inactive highlight is its active one: the chosen row
// would look focused wherever the focus is. Such a palette gets a muted one.
void ShowChosenItemsOutOfFocusApart() {
  QPalette pal = QApplication::palette();
  if (pal.color(QPalette::Inactive, QPalette::Highlight) != pal.color(QPalette::Active, QPalette::Highlight)) return;
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Window).darker(115));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::Text));
  QApplication::setPalette(pal);
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Says on standard error why the program cannot show its window, and ends it.
[[noreturn]] void NoSession(const char* program, const String& why) {
  const QByteArray name = QFileInfo(QString::fromLocal8Bit(program ? program : "relaytool")).fileName().toLocal8Bit();
  const QByteArray text = ToQ("программе нужен графический сеанс: " + why).toLocal8Bit();
  std::fprintf(stderr, "%s: %s\n", name.constData(), text.constData());
  std::fflush(stderr);
  // Also from inside Qt's platform start: no static destructor may run there.
  std::_Exit(1);
}

// While the platform starts, its messages are held back: when no platform
// comes up, Qt aborts with a fatal message, and the user gets ours instead.
struct PlatformStart {
  struct Held {
    QtMsgType type;
    std::string category;
    QString text;
  };
  QtMessageHandler previous = nullptr;
  const char* program = nullptr;
  bool userPlatform = false;  // QT_QPA_PLATFORM set by the user
  std::vector<Held> held;
};
PlatformStart* platformStart = nullptr;

void HoldPlatformMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  PlatformStart& s = *platformStart;
  if (type != QtFatalMsg) {
    s.held.push_back({type, context.category ? context.category : "", text});
    return;
  }
  String which;
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    if (!EnvSet(name) || (name[0] == 'Q' && !s.userPlatform)) continue;
    if (!which.empty()) which += ", ";
    which += String(name) + "=" + FromQ(QString::fromLocal8Bit(std::getenv(name)));
  }
  NoSession(s.program, "не удалось подключиться к " + which);
}

}  // namespace

void InitApplication(int& argc, char** argv) {
  if (!QApplication::instance()) {
    const char* program = argc > 0 ? argv[0] : nullptr;
    const bool userPlatform = EnvSet("QT_QPA_PLATFORM");
    if (!userPlatform && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
      // Without a display the window would open nowhere.
      NoSession(program, "не заданы ни DISPLAY, ни WAYLAND_DISPLAY");
    }
    // In a Wayland session the window is native there; X11 (XWayland) is the
    // fallback. Set for the start only: programs started later choose alone.
    if (!userPlatform && EnvSet("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", EnvSet("DISPLAY") ? "wayland;xcb" : "wayland");
    const char* fontDir = std::getenv("QT_QPA_FONTDIR");
    if ((!fontDir || !*fontDir) && QDir("/usr/share/fonts/truetype/dejavu").exists()) {
      setenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype/dejavu", 0);
    }
    PlatformStart start{nullptr, program, userPlatform, {}};
    platformStart = &start;
    start.previous = qInstallMessageHandler(HoldPlatformMessage);
    new QApplication(argc, argv);
    qInstallMessageHandler(start.previous);
    platformStart = nullptr;
    if (!userPlatform) qunsetenv("QT_QPA_PLATFORM");
    for (const auto& m : start.held)
      start.previous(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.c_str()), m.text);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs everywhere: they read no file to show a folder.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QAccessible::installFactory(FormAccessibleFactory);
    InstallTreeAccessibility();
    InstallComboAccessibility();
    InstallGridAccessibility();
    LoadTranslations();
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(new CompactStyle(s));
    ShowChosenItemsOutOfFocusApart();
    QApplication::setFont(TFont().ToQFont());
    Dispatcher();
  }
  if (!Application) Application = new TApplication();
}

void EnsureApplication() {
  if (QApplication::instance() && Application) return;
  static int argc = 1;
  static char name[] = "relaytool";
  static char* argv[] = {name, nullptr};
  InitApplication(argc, argv);
}

}  // namespace vcl
