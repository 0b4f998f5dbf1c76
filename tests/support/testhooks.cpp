// Test hooks: records and responders for message boxes, modal forms and
// file dialogs; bounded event loops; grabbing controls to images.
#include "support/testhooks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QEventLoop>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <atomic>
#include <list>
#include <utility>

#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/comctrls.h"
#include "vcl/grids.h"
#include "vcl/hooks_internal.h"
#include "vcl/qtbridge.h"
#include "vcl/reading.h"
#include "vcl/stdctrls.h"
#include "vcl/thread.h"
#include "platform/text.h"

namespace vcl::hooks {

// What the tests read of the layer's private state.
struct Access {
  // The returned token expires once the component is destroyed, so a caller can test expired()
  // after running code that may free the component, as ModalShown does with a form.
  static std::weak_ptr<int> Alive(const TComponent& c) { return c.AliveToken(); }
  static bool PictureCut(const TCanvas& c) { return c.pictureCut_; }
  static bool HoldsBuffer(const TPaintBox& b) { return b.made_.load(std::memory_order_acquire); }
  // Taken under the model lock; true once the bitmap's image is not null, whatever its pixels are.
  static bool HoldsPixels(const TBitmap& b) {
    ModelLock l(ModelMutex());
    return !b.image_->isNull();
  }
  // Refuses, returning false and leaving the grid untouched, a grid without goEditing or a cell in
  // the fixed rows or columns or past the counts; with FixedCols 1, column 0 is refused.
  static bool EditCell(TStringGrid& g, int col, int row, const String& s) {
    {
      ModelLock l(ModelMutex());
      if (!g.options_.Contains(goEditing) || col < g.fixedCols_ || row < g.fixedRows_ || col >= g.colCount_ ||
          row >= g.rowCount_)
        return false;
    }
    // The checks' lock is released first, so the edit and its apply run without it; the cell is
    // applied only after it is marked as edited by the user.
    g.UserEdited(col, row, s);
    g.ApplyCell(col, row);
    return true;
  }
  static TPoint PenPos(const TCanvas& c) { return c.penPos_; }
  static QImage* Target(const TCanvas& c) { return c.Ready(); }
  static void Drawn(TCanvas& c) { c.Drawn(); }
  static int ComponentCount(const TComponent& c) {
    ModelLock l(ModelMutex());
    return int(c.components_.size());
  }
  // An index outside 0..count-1 throws EListError naming the index, e.g. i = 3 with three
  // components.
  static TComponent* Component(const TComponent& c, int i) {
    ModelLock l(ModelMutex());
    if (i < 0 || i >= int(c.components_.size()))
      throw EListError("List index out of bounds (" + platform::IntToStr(i) + ")");
    return c.components_[size_t(i)];
  }
  // The index is checked and the item erased under the lock; the Delete change is reported only
  // after the lock is released.
  static void Delete(TStrings& s, int i) {
    {
      ModelLock l(ModelMutex());
      s.CheckIndex(i);
      s.items_.erase(s.items_.begin() + i);
    }
    // Reported with the erased index, so listeners see which position went away.
    s.Changed(TStrings::ChangeKind::Delete, i);
  }
  static String& DefaultExt(TOpenDialog& d) { return d.defaultExt_; }
  static String& InitialDir(TOpenDialog& d) { return d.initialDir_; }
  // A thread that was never started counts as suspended too.
  static bool Suspended(const TThread& t) {
    std::lock_guard<std::mutex> l(t.m_);
    return t.suspended_ || !t.started_;
  }
  // Returns at once for a thread that was never started; otherwise waits on cv_ until finished_ is
  // seen set after a wake-up.
  static void WaitFor(TThread& t) {
    std::unique_lock<std::mutex> l(t.m_);
    t.cv_.wait(l, [&t] { return t.finished_ || !t.started_; });
  }
  static bool Finished(const TThread& t) {
    std::lock_guard<std::mutex> l(t.m_);
    return t.finished_;
  }
  // The tab order read here is the control's readingPosition_, taken under the model lock.
  static int TabOrder(const TWinControl& c) {
    ModelLock l(ModelMutex());
    return c.readingPosition_;
  }
  static int NodeId(const TTreeNode& n) { return n.id_; }
  // A node owned by another tree is ignored without error; nullptr clears the selection. The tree
  // learns of the change after the lock is released.
  static void SetSelected(TTreeView& t, TTreeNode* n) {
    {
      ModelLock l(ModelMutex());
      if (n && n->owner_ != t.nodes_.get()) return;
      t.selected_ = n;
    }
    t.NodesChangedInternal();
  }
  // A row outside 0..RowCount-1 throws EInvalidOperation (RowCount 5: r = 5 throws); the view's
  // current cell is then brought in line on the GUI thread.
  static void SetRow(TStringGrid& g, int r) {
    {
      ModelLock l(ModelMutex());
      if (r < 0 || r >= g.rowCount_) throw EInvalidOperation("Grid index out of range");
      g.row_ = r;
    }
    g.OnGui([&g] { g.ApplyCurrent(); });
  }
  // Clearing colWidths_ makes every column take the new default; viewCols_ = -1 makes ApplyShape
  // rebuild the view's columns.
  static void SetDefaultColWidth(TStringGrid& g, int w) {
    {
      ModelLock l(ModelMutex());
      g.defaultColWidth_ = w;
      g.colWidths_.clear();
    }
    g.OnGui([&g] {
      g.viewCols_ = -1;
      g.ApplyShape();
    });
  }
  static void SetBevelOuter(TPanel& p, TBevelCut b) {
    {
      ModelLock l(ModelMutex());
      p.bevelOuter_ = b;
    }
    p.Invalidate();
  }
  // Traces: GroupIndex 0 and v true ends as v false, a no-op while up; GroupIndex 1, AllowAllUp
  // false, down, v false returns at the AllowAllUp check; up and v true sets down, raises the
  // siblings, then refreshes the view.
  static void SetDown(TSpeedButton& b, bool v) {
    {
      ModelLock l(ModelMutex());
      // Only grouped buttons stay down, and a down button of a group without
      // AllowAllUp is raised only by another one going down.
      if (b.groupIndex_ == 0) v = false;
      if (v == b.down_) return;
      if (b.down_ && !b.allowAllUp_) return;
      b.down_ = v;
    }
    if (v) b.RaiseGroupSiblings();
    b.OnGui([&b] { b.ApplyDown(); });
  }
  // Only stores the index and redraws the button's state; a button already down keeps its down
  // state here.
  static void SetGroupIndex(TSpeedButton& b, int g) {
    {
      ModelLock l(ModelMutex());
      b.groupIndex_ = g;
    }
    b.OnGui([&b] { b.ApplyDown(); });
  }
  // Stores the flag only; nothing is redrawn, as AllowAllUp changes no look by itself.
  static void SetAllowAllUp(TSpeedButton& b, bool v) {
    ModelLock l(ModelMutex());
    b.allowAllUp_ = v;
  }
  // Clears the terminated state after a test that ended the program.
  static void ResetTerminated(TApplication& a) {
    // A program that was not ended needs no reset, and no event loop is run.
    if (!a.terminated_) return;
    a.terminated_ = false;
    // Qt refuses new event loops after exit() until exec() has run once more.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // The queued exit is the first event exec handles, so exec returns right after any events
    // already pending.
    QCoreApplication::exec();
  }
};

}  // namespace vcl::hooks

namespace vcl {

namespace {

// A modal form being shown: its record so far and the guard that ends a
// loop nobody closes.
struct ShownModal {
  // The form whose ShowModal is running; set before the responder is called.
  TForm* form = nullptr;
  // Name and caption are filled when the form is shown, TimedOut by the guard, Result in
  // ModalEnded.
  ModalRecord rec;
  // Owned by the entry, so erasing the entry stops and destroys the timer with its connection.
  std::unique_ptr<QTimer> guard;
  TCloseQueryEvent onCloseQuery;  // put aside when the guard closes the form
  TCloseEvent onClose;
};

// Responders, modal timeout and records shared by the hooks; all but shown are read and written
// under the model lock.
struct State {
  MessageBoxResponder messageResponder;
  ModalResponder modalResponder;
  FileDialogResponder fileResponder;
  // 60 s before a modal form nobody closes is closed with mrCancel; ResetTestHooks restores this
  // value.
  int modalTimeoutMs = 60000;
  std::vector<MessageBoxRecord> boxes;
  std::vector<ModalRecord> modals;
  std::vector<FileDialogRecord> files;
  std::vector<String> missed;
  std::list<ShownModal> shown;  // GUI thread only; innermost last
};
// Created on first use and kept until the program ends.
State& S() {
  static State s;
  return s;
}

// Answers and records in place of the user.
class TestResponder : public hooks::Responder {
 public:
  // The responder is copied under the lock and called without it. An answer of 0, a throwing
  // responder or none at all falls back to DefaultMessageBoxAnswer(flags); the record keeps the
  // answer actually returned.
  int AnswerMessageBox(const String& text, const String& caption, unsigned flags) override {
    MessageBoxRecord rec{text, caption, flags, 0};
    MessageBoxResponder r;
    {
      ModelLock l(ModelMutex());
      r = S().messageResponder;
    }
    int answer = 0;
    if (r) {
      try {
        answer = r(rec);
      } catch (...) {
        answer = 0;
      }
    }
    if (answer == 0) answer = hooks::DefaultMessageBoxAnswer(flags);
    rec.Answer = answer;
    ModelLock l(ModelMutex());
    S().boxes.push_back(rec);
    return answer;
  }

  // The entry is added before the responder runs, so a modal form the responder itself opens comes
  // after it in shown. The responder is skipped when the form already has a modal result.
  TModalResult ModalShown(TForm& form) override {
    ShownModal& m = S().shown.emplace_back();
    m.form = &form;
    m.rec.FormName = form.Name();
    m.rec.Caption = form.Caption();
    std::weak_ptr<int> alive = hooks::Access::Alive(form);
    ModalResponder r;
    {
      ModelLock l(ModelMutex());
      r = S().modalResponder;
    }
    TModalResult answer = mrNone;
    if (r && form.ModalResult() == mrNone) {
      try {
        answer = r(form);
      } catch (...) {
        HandleEventException();
      }
    }
    // A form freed by its responder gets no guard; the entry stays in shown until ModalEnded or
    // ResetTestHooks.
    if (alive.expired()) return answer;
    int timeoutMs;
    {
      ModelLock l(ModelMutex());
      timeoutMs = S().modalTimeoutMs;
    }
    m.guard = std::make_unique<QTimer>();
    m.guard->setSingleShot(true);
    // A raw pointer to the list entry: std::list keeps it stable, and the timer that fires the
    // lambda dies with the entry.
    ShownModal* const mp = &m;
    // The handlers are set aside so none can keep the form open or change what closing does;
    // ModalEnded puts them back.
    QObject::connect(m.guard.get(), &QTimer::timeout, [mp, alive] {
      if (alive.expired()) return;
      // Closed with mrCancel whatever its handlers would say.
      mp->rec.TimedOut = true;
      mp->onCloseQuery = std::exchange(mp->form->OnCloseQuery, nullptr);
      mp->onClose = std::exchange(mp->form->OnClose, nullptr);
      mp->form->SetModalResult(mrCancel);
    });
    m.guard->start(timeoutMs);
    return answer;
  }

  // The matching entry is the innermost one for this form; a form not in shown is ignored. shown
  // is used without the lock, as it is touched on the GUI thread only.
  void ModalEnded(TForm& form, TModalResult result) override {
    std::list<ShownModal>& shown = S().shown;
    auto it = shown.end();
    // Searches from the back; when no entry matches, it stops at begin, which is why the form is
    // checked again below.
    while (it != shown.begin())
      if ((--it)->form == &form) break;
    if (it == shown.end() || it->form != &form) return;
    if (it->rec.TimedOut) {
      form.OnCloseQuery = std::move(it->onCloseQuery);
      form.OnClose = std::move(it->onClose);
    }
    // Copied before erase, because erasing the entry destroys its record and guard.
    ModalRecord rec = it->rec;
    rec.Result = result;
    shown.erase(it);
    ModelLock l(ModelMutex());
    S().modals.push_back(rec);
  }

  // A throwing responder counts as a refusal. Every dialog is recorded, accepted or not, with the
  // name after the extension step.
  bool AnswerFileDialog(TOpenDialog& d) override {
    FileDialogResponder r;
    {
      ModelLock l(ModelMutex());
      r = S().fileResponder;
    }
    bool ok = false;
    if (r) {
      try {
        ok = r(d);
      } catch (...) {
        ok = false;
      }
    }
    const String ext = DefaultExt(d);
    // The default extension is added only when the last path part has no dot: "logs/run" with
    // "csv" gives "logs/run.csv", "dir.v2/run" gives "dir.v2/run.csv" (the dot precedes the
    // slash), and "run.txt" stays.
    if (ok && !ext.empty()) {
      const String name = d.FileName();
      const size_t slash = name.find_last_of("/\\");
      const size_t dot = name.find_last_of('.');
      if (dot == String::npos || (slash != String::npos && dot < slash)) d.SetFileName(name + "." + ext);
    }
    FileDialogRecord rec{d.IsSave(), d.Title(), d.Filter(), d.InitialDir(), d.FileName(), ok};
    ModelLock l(ModelMutex());
    S().files.push_back(rec);
    return ok;
  }

  // Names are kept in order, duplicates included, until TakeMissedLookups takes them.
  void LookupMissed(const String& name) override {
    ModelLock l(ModelMutex());
    S().missed.push_back(name);
  }
};

}  // namespace

// The responder is a static made once, so each call installs the same object, which lives to the
// end of the program.
void EnableTestMode() {
  static TestResponder responder;
  hooks::Install(&responder);
}

void SetMessageBoxResponder(MessageBoxResponder r) {
  ModelLock l(ModelMutex());
  S().messageResponder = std::move(r);
}
void SetModalResponder(ModalResponder r) {
  ModelLock l(ModelMutex());
  S().modalResponder = std::move(r);
}
void SetModalTimeoutMs(int ms) {
  ModelLock l(ModelMutex());
  S().modalTimeoutMs = ms;
}
void SetFileDialogResponder(FileDialogResponder r) {
  ModelLock l(ModelMutex());
  S().fileResponder = std::move(r);
}

// Returns a copy taken under the lock, so later boxes do not change what the caller holds.
std::vector<MessageBoxRecord> MessageBoxes() {
  ModelLock l(ModelMutex());
  return S().boxes;
}
std::vector<ModalRecord> ModalForms() {
  ModelLock l(ModelMutex());
  return S().modals;
}
std::vector<FileDialogRecord> FileDialogs() {
  ModelLock l(ModelMutex());
  return S().files;
}

// Returns the names and leaves the list empty, so each name is reported once.
std::vector<String> TakeMissedLookups() {
  ModelLock l(ModelMutex());
  return std::exchange(S().missed, {});
}

// The records and responders are reset under the lock; shown is cleared outside it, destroying any
// pending guard timers with their entries.
void ResetTestHooks() {
  {
    ModelLock l(ModelMutex());
    State& s = S();
    s.messageResponder = nullptr;
    s.modalResponder = nullptr;
    s.fileResponder = nullptr;
    s.modalTimeoutMs = 60000;
    s.boxes.clear();
    s.modals.clear();
    s.files.clear();
    s.missed.clear();
  }
  S().shown.clear();
  // Without an application there is no terminated state to reset.
  if (Application) hooks::Access::ResetTerminated(*Application);
}

// Drops the records at index first and after: five boxes and first 3 leave boxes 0..2; first at or
// past the count changes nothing.
void ForgetMessageBoxesFrom(size_t first) {
  ModelLock l(ModelMutex());
  std::vector<MessageBoxRecord>& boxes = S().boxes;
  if (first < boxes.size()) boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(first), boxes.end());
}

// pred is checked before each wait and once more at the deadline; with timeoutMs 0 it is checked
// twice and no events run. Each pass waits about 5 ms.
bool RunUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (true) {
    if (pred()) return true;
    if (t.elapsed() >= timeoutMs) return pred();
    // After the program ended, events are processed without a new QEventLoop, as ResetTerminated
    // describes for Qt.
    if (Application && Application->Terminated()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } else {
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
}

void ProcessEventsFor(int ms) {
  EnsureApplication();
  Application->ProcessMessagesFor(ms);
}

// What hidden controls left for their showing is shown before a view is read.
static void SyncViews(TControl* c) {
  // Children are synced after their parent, down the whole control tree.
  c->SyncViewInternal();
  if (auto* w = dynamic_cast<TWinControl*>(c))
    for (int i = 0; i < w->ControlCount(); ++i) SyncViews(w->Controls(i));
}

// A control without a widget yields an empty bitmap; the grab is converted to ARGB32 so pixel
// reads see one format.
std::unique_ptr<TBitmap> Grab(TControl* c) {
  auto bmp = std::make_unique<TBitmap>();
  if (!c || !c->Widget()) return bmp;
  SyncViews(c);
  QWidget* w = c->Widget();
  w->ensurePolished();
  const QPixmap pm = w->grab();
  bmp->Image() = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  return bmp;
}

// False both when nothing was grabbed and when the file could not be written.
bool GrabToPng(TControl* c, const std::string& path) {
  std::unique_ptr<TBitmap> bmp = Grab(c);
  if (bmp->Empty()) return false;
  return bmp->Image().save(QString::fromStdString(path), "PNG");
}

}  // namespace vcl

// ---- Real input and view inspection ---------------------------------------

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>


namespace vcl {

// The deepest child under the point receives the events, with the point mapped into it. The press
// holds the left button and the release holds none; both are delivered at once, not queued.
void UserClick(TControl* c, int x, int y) {
  if (!c || !c->Widget()) return;
  QWidget* top = c->Widget();
  QWidget* target = top->childAt(x, y);
  if (!target) target = top;
  const QPoint local = target->mapFrom(top, QPoint(x, y));
  const QPoint global = target->mapToGlobal(local);
  auto send = [&](QEvent::Type t) {
    QMouseEvent e(t, QPointF(local), QPointF(global), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
}

// The widget under the start point receives the move and release as well, wherever x1,y1 lies; the
// move carries the button as held only.
void UserDrag(TControl* c, int x0, int y0, int x1, int y1) {
  if (!c || !c->Widget()) return;
  QWidget* top = c->Widget();
  QWidget* target = top->childAt(x0, y0);
  if (!target) target = top;
  const auto send = [&](QEvent::Type t, int x, int y, Qt::MouseButtons held) {
    const QPoint local = target->mapFrom(top, QPoint(x, y));
    QMouseEvent e(t, QPointF(local), QPointF(target->mapToGlobal(local)),
                  t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton);
  send(QEvent::MouseMove, x1, y1, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, x1, y1, Qt::NoButton);
}

void UserResizeWindow(TForm* f, int width, int height) {
  if (!f || !f->Widget()) return;
  // Sizes include the window frame, which is taken off, clamped at 0, before the widget is
  // resized.
  f->Widget()->resize(std::max(0, width - TForm::kFrameWidth), std::max(0, height - TForm::kFrameHeight));
  // Delivers the posted resize and layout events now, so the new size is seen on return.
  QCoreApplication::sendPostedEvents();
}

namespace {

// Maps a virtual key to a Qt key where the codes differ.
struct KeyRow {
  uint16_t vk;
  int key;
};
// Codes not listed are passed through unchanged as the Qt key, as for letters, where 'A' is both
// VK code and Qt::Key_A.
constexpr KeyRow kKeys[] = {
    {VK_RETURN, Qt::Key_Return}, {VK_ESCAPE, Qt::Key_Escape}, {VK_BACK, Qt::Key_Backspace},
    {VK_TAB, Qt::Key_Tab},       {VK_SPACE, Qt::Key_Space},   {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown}, {VK_UP, Qt::Key_Up},         {VK_DOWN, Qt::Key_Down},
    {VK_LEFT, Qt::Key_Left},     {VK_RIGHT, Qt::Key_Right},
};

// A key press and release with its character (0: none) to target, passed on
// to the parents that do not take it.
void SendKey(QWidget* target, uint16_t vk, char ch, TShiftState shift) {
  // Starts from the VK code and is replaced only when the table has a row for it.
  int key = vk;
  for (const KeyRow& r : kKeys)
    if (r.vk == vk) key = r.key;
  Qt::KeyboardModifiers m;
  if (shift.Contains(ssShift)) m |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) m |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) m |= Qt::AltModifier;
  // Qt reports Shift+Tab as Backtab, so it is sent as such.
  if (key == Qt::Key_Tab && (m & Qt::ShiftModifier)) key = Qt::Key_Backtab;
  QString text;
  // Escape, Return and Tab carry their control character directly; other characters pass through
  // ToQ.
  if (ch == 27) text = QString(QChar(27));
  else if (ch == '\r' || ch == '\t') text = QString(QChar(ch));
  else if (ch) text = ToQ(String(1, ch));
  // Press and release go to the same widget synchronously, with the same text.
  QKeyEvent press(QEvent::KeyPress, key, m, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, m, text);
  QApplication::sendEvent(target, &release);
}

}  // namespace

// clock is shared by all calls and advances by msAfterLast, negative counted as 0, even when no
// event is sent, so timestamps only grow. Each notch is 120 units, positive notches meaning
// rotation away from the user.
void UserWheel(TControl* c, int x, int y, int notches, int msAfterLast) {
  static unsigned long clock = 0;
  clock += unsigned(std::max(0, msAfterLast));
  if (!c || !c->Widget()) return;
  QWidget* top = c->Widget();
  QWidget* target = top->childAt(x, y);
  if (!target) target = top;
  const QPoint local = target->mapFrom(top, QPoint(x, y));
  QWheelEvent e(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // As from the window system (sendEvent would clear the mark): Qt passes
  // only such wheel events on to the parents of a widget that does not take
  // them.
  e.setTimestamp(clock);
  QSpontaneKeyEvent::setSpontaneous(&e);
  QCoreApplication::instance()->notify(target, &e);
}

void UserKeyToFocus(uint16_t vk, TShiftState shift) {
  // An open popup takes keys first, through its own focus widget when it has one; otherwise the
  // application's focus widget.
  QWidget* target = QApplication::activePopupWidget();
  if (target && target->focusWidget()) target = target->focusWidget();
  if (!target) target = QApplication::focusWidget();
  if (!target) return;
  // Only Tab, Return and Escape carry a character; other keys are sent with no text.
  char ch = 0;
  if (vk == VK_TAB) ch = '\t';
  else if (vk == VK_RETURN) ch = '\r';
  else if (vk == VK_ESCAPE) ch = 27;
  SendKey(target, vk, ch, shift);
}

void UserDropDown(TComboBox* c) {
  // Does nothing for nullptr or a control that is not a combo box view.
  if (auto* w = c ? qobject_cast<QComboBox*>(c->Widget()) : nullptr) w->showPopup();
}

bool DroppedDown(TComboBox* c) {
  auto* w = c ? qobject_cast<QComboBox*>(c->Widget()) : nullptr;
  // Open means the popup list is shown.
  return w && w->view() && w->view()->isVisible();
}

// The window is activated first, since the focus goes only to the active window; each wait lasts
// up to 10 s, and the result tells whether the focus arrived.
bool UserTabFocus(TWinControl* c) {
  if (!c || !c->Widget()) return false;
  QWidget* w = c->Widget();
  QWidget* window = w->window();
  window->activateWindow();
  RunUntil([window] { return window->isActiveWindow(); }, 10000);
  w->setFocus(Qt::TabFocusReason);
  return RunUntil([w] { return w->hasFocus(); }, 10000);
}

bool HasViewFocus(TControl* c) { return c && c->Widget() && c->Widget()->hasFocus(); }

// Follows the focus proxies to the widget that really takes the focus before its policy is
// checked.
bool TakesTabFocus(TControl* c) {
  QWidget* w = c ? c->Widget() : nullptr;
  while (w && w->focusProxy()) w = w->focusProxy();
  // As Qt's Tab does: on some desktops it passes over controls that take the
  // focus by Tab only (tool buttons).
  const Qt::FocusPolicy need =
      QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus : Qt::StrongFocus;
  return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & need) == need;
}

// Keys go to the focus proxy when there is one, and to an editable combo box's line edit, where
// typing lands.
void UserKey(TWinControl* c, uint16_t vk, char ch) {
  if (!c || !c->Widget()) return;
  c->SyncViewInternal();  // a drop-down made while hidden gets its line edit
  QWidget* target = c->Widget()->focusProxy() ? c->Widget()->focusProxy() : c->Widget();
  if (auto* combo = qobject_cast<QComboBox*>(c->Widget()); combo && combo->lineEdit()) target = combo->lineEdit();
  SendKey(target, vk, ch, {});
}

// Returns the text as shown on screen, empty for nullptr or an unknown kind; the view is synced
// first so hidden changes are shown.
String ViewText(TControl* c) {
  if (!c || !c->Widget()) return String();
  c->SyncViewInternal();
  QWidget* w = c->Widget();
  if (auto* x = qobject_cast<QLabel*>(w)) return FromQ(x->text());
  if (auto* x = qobject_cast<QLineEdit*>(w)) return FromQ(x->text());
  // Tested before QAbstractButton, which a check box also is; the prefix shows its state, e.g.
  // "[x] Log".
  if (auto* x = qobject_cast<QCheckBox*>(w)) return FromQ((x->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + x->text());
  if (auto* x = qobject_cast<QAbstractButton*>(w)) return FromQ(x->text());
  if (auto* x = qobject_cast<QComboBox*>(w)) return FromQ(x->currentText());
  if (auto* x = qobject_cast<QPlainTextEdit*>(w)) return FromQ(x->toPlainText());
  if (auto* x = qobject_cast<QGroupBox*>(w)) return FromQ(x->title());
  if (auto* x = qobject_cast<QProgressBar*>(w)) return platform::IntToStr(x->value());
  // Gives "rows x columns" then one line per row with cells joined by "|": "2x2\na|b\nc|d"; an
  // empty cell adds nothing between the bars.
  if (auto* x = qobject_cast<QTableWidget*>(w)) {
    String out = platform::IntToStr(x->rowCount()) + "x" + platform::IntToStr(x->columnCount());
    for (int r = 0; r < x->rowCount(); ++r) {
      out += "\n";
      for (int col = 0; col < x->columnCount(); ++col) {
        if (col) out += "|";
        if (QTableWidgetItem* it = x->item(r, col)) out += FromQ(it->text());
      }
    }
    return out;
  }
  // One line per item in depth-first order, indented two spaces per level.
  if (auto* x = qobject_cast<QTreeWidget*>(w)) {
    String out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* it, int level) {
      if (!out.empty()) out += "\n";
      out += String(size_t(level) * 2, ' ') + FromQ(it->text(0));
      for (int i = 0; i < it->childCount(); ++i) walk(it->child(i), level + 1);
    };
    for (int i = 0; i < x->topLevelItemCount(); ++i) walk(x->topLevelItem(i), 0);
    return out;
  }
  // Hidden tabs are left out; the others are joined by "|".
  if (auto* x = qobject_cast<QTabWidget*>(w)) {
    String out;
    for (int i = 0; i < x->count(); ++i) {
      if (!x->isTabVisible(i)) continue;
      if (!out.empty()) out += "|";
      out += FromQ(x->tabText(i));
    }
    return out;
  }
  return String();
}

namespace {

// A part of a group box as the style lays it out.
QRect GroupBoxPart(QGroupBox* box, QStyle::SubControl part) {
  // The frame and label subcontrols are asked for together, so the label rectangle matches what
  // the style draws.
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, part, box);
}

// As a label measures its caption for its own width.
int TextWidth(const QFont& font, const QString& text) {
  // The larger of advance and bounding width, as a glyph can reach past its advance; an empty text
  // measures 0.
  const QFontMetrics fm(font);
  return text.isEmpty() ? 0 : std::max(fm.horizontalAdvance(text), fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text).width());
}

}  // namespace

// Rectangles are in the tab widget's coordinates, with right and bottom as left plus width and top
// plus height. A bad control or page index gives the default places.
TabBarPlaces TabBarPlacesOf(TPageControl* pc, int pageIndex) {
  TabBarPlaces places;
  auto* tw = pc ? qobject_cast<QTabWidget*>(pc->Widget()) : nullptr;
  if (!tw || pageIndex < 0 || pageIndex >= pc->PageCount()) return places;
  QTabBar* bar = tw->tabBar();
  const auto rect = [tw](const QWidget* w, QRect r) {
    const QPoint p = w->mapTo(tw, r.topLeft());
    return TRect{p.x(), p.y(), p.x() + r.width(), p.y() + r.height()};
  };
  places.Bar = rect(bar, bar->rect());
  const int i = tw->indexOf(pc->Pages(pageIndex)->Widget());
  // A hidden tab leaves Tab at its default.
  if (i >= 0 && bar->isTabVisible(i)) places.Tab = rect(bar, bar->tabRect(i));
  const QList<QToolButton*> arrows = bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
  for (QToolButton* b : arrows) {
    if (!b->isVisible()) continue;
    // Any visible scroll button without a left arrow is taken as the right one.
    const bool left = b->arrowType() == Qt::LeftArrow;
    (left ? places.LeftArrow : places.RightArrow) = rect(b, b->rect());
    (left ? places.LeftEnabled : places.RightEnabled) = b->isEnabled();
  }
  return places;
}

// Lists each caption whose needed size exceeds its room, with both sizes; empty captions are never
// listed.
std::vector<CaptionCut> CaptionsCut(TControl* c) {
  std::vector<CaptionCut> cuts;
  if (!c || !c->Widget()) return cuts;
  c->SyncViewInternal();
  QWidget* w = c->Widget();
  const auto check = [&](const QString& text, int needed, int room) {
    if (!text.isEmpty() && needed > room) cuts.push_back({FromQ(text), needed, room});
  };
  // A button's caption within the room the style gives its contents.
  const auto checkButton = [&](QWidget* x, const QStyleOptionButton& opt, QStyle::SubElement contents) {
    const QRect r = x->style()->subElementRect(contents, &opt, x);
    check(opt.text, TextWidth(x->font(), opt.text), r.width());
  };
  if (auto* x = qobject_cast<QLabel*>(w)) {
    const QRect r = x->contentsRect();
    // A wrapping label is measured by the height its text takes at the label's width, a
    // single-line one by width.
    if (x->wordWrap()) {
      const QRect need = QFontMetrics(x->font()).boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, x->text());
      check(x->text(), need.height(), r.height());
    } else {
      check(x->text(), TextWidth(x->font(), x->text()), r.width());
    }
  } else if (auto* x = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(x);
    opt.text = x->text();
    opt.iconSize = x->iconSize();
    checkButton(x, opt, QStyle::SE_CheckBoxContents);
  } else if (auto* x = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(x);
    opt.text = x->text();
    checkButton(x, opt, QStyle::SE_PushButtonContents);
  } else if (auto* x = qobject_cast<QToolButton*>(w)) {
    // An icon-only tool button has no caption to cut; otherwise 4 px of the width are kept for the
    // frame.
    if (x->toolButtonStyle() != Qt::ToolButtonIconOnly) check(x->text(), TextWidth(x->font(), x->text()), x->width() - 4);
  } else if (auto* x = qobject_cast<QGroupBox*>(w)) {
    const QRect label = GroupBoxPart(x, QStyle::SC_GroupBoxLabel);
    // The title keeps clear of the frame's rounded corners on both sides.
    constexpr int kTitleIndent = 4;
    const QFont* title = GroupTitleFont(x);
    // Room is the width less twice the larger of 4 and the label's left: width 100 and label left
    // 6 leave 88.
    check(x->title(), TextWidth(title ? *title : x->font(), x->title()), x->width() - 2 * std::max(kTitleIndent, label.left()));
  } else if (auto* g = dynamic_cast<TStringGrid*>(c)) {
    const QFont font = g->Font()->ToQFont();
    // Every cell of a shown column, the headers and what a read wrote.
    for (int row = 0; row < g->RowCount(); ++row)
      for (int col = 0; col < g->ColCount(); ++col) {
        // A column of width 0 is hidden and never checked; each cell needs 2 px beyond its text.
        if (g->ColWidths(col) == 0) continue;
        const QString text = ToQ(g->Cells(col, row));
        check(text, 2 + TextWidth(font, text), g->ColWidths(col));
      }
  }
  return cuts;
}

// False without a direct menu bar child, or when any item's geometry is invalid or pokes out of
// the bar.
bool MenuBarWhole(TForm* f) {
  QWidget* w = f ? f->Widget() : nullptr;
  auto* bar = w ? w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!bar) return false;
  for (QAction* a : bar->actions()) {
    const QRect g = bar->actionGeometry(a);
    if (!g.isValid() || !bar->rect().contains(g)) return false;
  }
  return true;
}

// False for a control that is not a paint box.
bool PictureCut(TControl* c) {
  auto* box = dynamic_cast<TPaintBox*>(c);
  return box && hooks::Access::PictureCut(*box->Canvas());
}

bool HoldsPaintBuffer(TPaintBox* b) { return b && hooks::Access::HoldsBuffer(*b); }

// The item is found by the node's id held in the item's UserRole data; Return is sent only while
// the view is alive, and nothing happens for a disabled tree.
void DblClickNodeByUser(TTreeView* t, TTreeNode* n) {
  auto* tree = t && n ? qobject_cast<QTreeWidget*>(t->Widget()) : nullptr;
  if (!tree) return;
  // The view rebuilt from the nodes as they stand.
  QCoreApplication::sendPostedEvents();
  if (!tree->isEnabled()) return;
  const int id = hooks::Access::NodeId(*n);
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if ((*it)->data(0, Qt::UserRole).toInt() != id) continue;
    tree->setCurrentItem(*it);
    if (!t->ViewDead()) SendKey(tree, VK_RETURN, '\r', {});
    return;
  }
}

// Opens the list, marks item i and presses Return in it, so the choice goes through the combo box
// as a user's would; a disabled box or bad index does nothing.
void UserChoose(TComboBox* c, int i) {
  auto* box = c ? qobject_cast<QComboBox*>(c->Widget()) : nullptr;
  if (!box) return;
  c->SyncViewInternal();
  if (!box->isEnabled() || i < 0 || i >= box->count()) return;
  box->showPopup();
  QAbstractItemView* list = box->view();
  list->setCurrentIndex(box->model()->index(i, box->modelColumn()));
  SendKey(list, VK_RETURN, '\r', {});
}

// Only the current row is set; a disabled list or bad index does nothing.
void UserChoose(TListBox* l, int i) {
  auto* list = l ? qobject_cast<QListWidget*>(l->Widget()) : nullptr;
  if (!list) return;
  l->SyncViewInternal();
  if (!list->isEnabled() || i < 0 || i >= list->count()) return;
  list->setCurrentRow(i);
}

bool EditCellByUser(TStringGrid* g, int col, int row, const String& s) {
  return hooks::Access::EditCell(*g, col, row, s);
}

// One entry per column, fixed columns included.
std::vector<String> RowTexts(TStringGrid* g, int row) {
  std::vector<String> v;
  for (int c = 0; c < g->ColCount(); ++c) v.push_back(g->Cells(c, row));
  return v;
}

// Rows above TopIndex get a negative top: ItemHeight 16, TopIndex 2, i 5 gives y 48 to 64.
TRect ItemRect(TListBox* l, int i) {
  const int h = l->ItemHeight();
  const int y = (i - l->TopIndex()) * h;
  return TRect{0, y, l->ClientWidth(), y + h};
}

void ScrollInView(TScrollBox* box, TControl* c) {
  auto* w = qobject_cast<QScrollArea*>(box->Widget());
  if (w && c && c->Widget()) w->ensureWidgetVisible(c->Widget());
}

// Off the GUI thread only a repaint is asked for; on it OnPaint runs into a prepared buffer at
// once and the widget is scheduled to show it.
void PaintNow(TPaintBox* b) {
  if (!IsGuiThread()) {
    b->Invalidate();
    return;
  }
  if (b->OnPaint) {
    b->PrepareBufferInternal();
    Fire(b->OnPaint, b);
  }
  if (b->Widget()) b->Widget()->update();
}

bool HoldsPixels(const TBitmap& b) { return hooks::Access::HoldsPixels(b); }

// An index outside the pages makes no page active.
void SetActivePageIndex(TPageControl* pc, int i) {
  pc->SetActivePage(i >= 0 && i < pc->PageCount() ? pc->Pages(i) : nullptr);
}

// A root node is level 0, its children level 1.
int Level(const TTreeNode* n) {
  int level = 0;
  for (const TTreeNode* p = n->Parent(); p; p = p->Parent()) ++level;
  return level;
}

// Items with a space, comma or quote, and empty items, are quoted with inner quotes doubled: a b,
// x"y and an empty item give "a b","x""y","".
String CommaText(const TStrings* s) {
  String out;
  for (int i = 0; i < s->Count(); ++i) {
    if (i) out += ',';
    const String t = s->Strings(i);
    if (!t.empty() && t.find_first_of(" ,\"") == String::npos) {
      out += t;
      continue;
    }
    out += '"';
    for (char ch : t) {
      if (ch == '"') out += '"';
      out += ch;
    }
    out += '"';
  }
  return out;
}

// False for a hidden widget, true for an empty one. Each scroll area above the widget is scrolled,
// then the result tells whether the visible part is as large as the widget or as the smallest
// viewport around it.
bool ScrollToSee(TControl* c) {
  QWidget* w = c ? c->Widget() : nullptr;
  if (!w || !w->isVisible()) return false;
  if (w->width() == 0 || w->height() == 0) return true;
  // As QScrollArea::ensureWidgetVisible, for the whole widget (that one
  // takes a text control's cursor for it).
  const auto bring = [](QScrollBar* bar, int from, int to, int shownFrom, int room) {
    // Wider than the room: centred, so from 100 to 300 in room 150 sets 125; past the far edge, it
    // is brought in from the end, before the near edge, from the start.
    if (to - from > room) {
      bar->setValue((from + to) / 2 - room / 2);
    } else if (to > shownFrom + room) {
      bar->setValue(to - room);
    } else if (from < shownFrom) {
      bar->setValue(from);
    }
  };
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(p);
    if (!area || !area->widget()) continue;
    const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
    const QPoint at = -area->widget()->pos();
    const QSize room = area->viewport()->size();
    bring(area->horizontalScrollBar(), r.left(), r.right() + 1, at.x(), room.width());
    bring(area->verticalScrollBar(), r.top(), r.bottom() + 1, at.y(), room.height());
  }
  // Applies the scrolled positions before the visible part is measured.
  QCoreApplication::sendPostedEvents();
  // The part of w inside every ancestor, and the smallest view around it.
  QRect shown = w->rect();
  QSize room = w->size();
  QWidget* child = w;
  for (QWidget* p = w->parentWidget(); p && !child->isWindow(); child = p, p = p->parentWidget()) {
    // Clipped by each ancestor's rectangle, in that ancestor's coordinates, up to the window.
    shown = shown.translated(child->pos()) & p->rect();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
      room = room.boundedTo(p->size());
  }
  return shown.width() >= room.width() && shown.height() >= room.height();
}

bool ShowsScrollBar(TWinControl* c, bool vertical) {
  auto* area = c ? qobject_cast<QScrollArea*>(c->Widget()) : nullptr;
  if (!area) return false;
  QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
  // A visible bar with no range to scroll counts as not shown.
  return bar->isVisible() && bar->maximum() > bar->minimum();
}

// The area children are laid out in, in client coordinates, with right and bottom exclusive.
TRect ChildArea(TWinControl* c) {
  TRect r{0, 0, c ? c->ClientWidth() : 0, c ? c->ClientHeight() : 0};
  QWidget* w = c ? c->Widget() : nullptr;
  if (auto* x = qobject_cast<QGroupBox*>(w)) {
    // Inside the frame line; the title row stays free to children too.
    const QRect frame = GroupBoxPart(x, QStyle::SC_GroupBoxFrame);
    // Inside the frame line from the left, with the top left at 0 so the title row is counted in.
    r = TRect{frame.left() + 1, 0, frame.right(), frame.bottom()};
  } else if (qobject_cast<QAbstractScrollArea*>(w)) {
    // Children scroll with the content, from its top-left corner.
  } else if (auto* x = qobject_cast<QFrame*>(w)) {
    const QRect in = x->contentsRect();
    r = TRect{in.left(), in.top(), in.right() + 1, in.bottom() + 1};
  }
  return r;
}

TPoint PenPos(const TCanvas* c) { return hooks::Access::PenPos(*c); }

// Points outside the image, or a canvas without a target, are ignored.
void SetPixels(TCanvas* c, int x, int y, TColor color) {
  QImage* target = hooks::Access::Target(*c);
  if (!target || !target->valid(x, y)) return;
  target->setPixel(x, y, ToQRgb(color));
  hooks::Access::Drawn(*c);
}

TRect ClipRect(const TCanvas* c) {
  const QImage* target = hooks::Access::Target(*c);
  // The whole target, or an empty rectangle when there is none.
  return target ? TRect{0, 0, target->width(), target->height()} : TRect{};
}

namespace {
// Draws img into dest of the canvas's target: copied when opaque.
void DrawImage(TCanvas* c, const QRect& dest, const QImage& img, bool opaque) {
  // The painter ends in its own scope, before the canvas is marked as drawn.
  QImage* target = hooks::Access::Target(*c);
  if (!target || target->isNull()) return;
  {
    QPainter p(target);
    // Source mode copies the pixels with their alpha instead of blending them.
    if (opaque) p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(dest, img);
  }
  hooks::Access::Drawn(*c);
}
}  // namespace

// An empty bitmap draws nothing; a transparent one loses its transparent colour and is blended.
void StretchDraw(TCanvas* c, const TRect& r, const TBitmap* bmp) {
  if (!bmp || bmp->Empty()) return;
  const QRect dest(r.Left, r.Top, r.Width(), r.Height());
  if (bmp->Transparent())
    DrawImage(c, dest, WithoutColor(bmp->Image(), ToQRgb(bmp->TransparentColor())), false);
  else
    DrawImage(c, dest, bmp->Image(), true);
}

// The source part is copied out first and blended onto the destination.
void CopyRect(TCanvas* c, const TRect& dest, TCanvas* src, const TRect& source) {
  const QImage* from = src ? hooks::Access::Target(*src) : nullptr;
  if (!from) return;
  const QImage part = from->copy(QRect(source.Left, source.Top, source.Width(), source.Height()));
  DrawImage(c, QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), part, false);
}

// PNG unless the name ends in .BMP, .JPG or .JPEG, compared in upper case; the name must be longer
// than the extension, so ".bmp" alone is saved as PNG. A failed write throws.
void SaveToFile(const TBitmap& b, const String& fileName) {
  const char* fmt = "PNG";
  const String upper = platform::UpperCase1251(fileName);
  const auto endsWith = [&upper](const char* ext) {
    const size_t n = std::char_traits<char>::length(ext);
    return upper.size() > n && upper.compare(upper.size() - n, n, ext) == 0;
  };
  if (endsWith(".BMP")) fmt = "BMP";
  if (endsWith(".JPG") || endsWith(".JPEG")) fmt = "JPG";
  if (!b.Image().save(ToQPath(fileName), fmt)) throw Exception("Cannot write image " + fileName);
}

int ComponentCount(const TComponent* c) { return hooks::Access::ComponentCount(*c); }
TComponent* Components(const TComponent* c, int i) { return hooks::Access::Component(*c, i); }
void Delete(TStrings* s, int i) { hooks::Access::Delete(*s, i); }

// Returns a copy; the setters below write through the dialog's fields.
String DefaultExt(TOpenDialog& d) { return hooks::Access::DefaultExt(d); }
void SetDefaultExt(TOpenDialog& d, const String& ext) { hooks::Access::DefaultExt(d) = ext; }
void SetInitialDir(TOpenDialog& d, const String& dir) { hooks::Access::InitialDir(d) = dir; }

bool Suspended(const TThread& t) { return hooks::Access::Suspended(t); }
void WaitFor(TThread& t) { hooks::Access::WaitFor(t); }
bool Finished(const TThread& t) { return hooks::Access::Finished(t); }

int TabOrder(const TWinControl* c) { return hooks::Access::TabOrder(*c); }

// The observer is installed once, on the first call, so reading done before it goes unrecorded;
// each call returns what came since the last and empties the list.
std::vector<ReadingWorkRecord> TakeReadingWork() {
  static std::vector<ReadingWorkRecord> records;
  static const bool watching = (SetReadingObserver([](const TWinControl* c, ReadingWork w) {
                                  records.push_back({c, w == ReadingWork::Order   ? "order"
                                                        : w == ReadingWork::Names ? "names"
                                                                                  : "descriptions"});
                                }),
                                true);
  (void)watching;
  return std::exchange(records, {});
}

// Each setter forwards to Access, which changes the field under the model lock and then updates
// the view.
void SetSelected(TTreeView* t, TTreeNode* n) { hooks::Access::SetSelected(*t, n); }
void SetRow(TStringGrid* g, int r) { hooks::Access::SetRow(*g, r); }
void SetDefaultColWidth(TStringGrid* g, int w) { hooks::Access::SetDefaultColWidth(*g, w); }
void SetBevelOuter(TPanel* p, TBevelCut b) { hooks::Access::SetBevelOuter(*p, b); }
void SetDown(TSpeedButton* b, bool v) { hooks::Access::SetDown(*b, v); }
void SetGroupIndex(TSpeedButton* b, int g) { hooks::Access::SetGroupIndex(*b, g); }
void SetAllowAllUp(TSpeedButton* b, bool v) { hooks::Access::SetAllowAllUp(*b, v); }

}  // namespace vcl
