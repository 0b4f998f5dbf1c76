// Label, edit, memo, button, check box, combo box, list box, group box,
// scroll bar.
#include "vcl/stdctrls.h"

#include <string>
#include <unordered_map>
#include <utility>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/itemview.h"
#include "vcl/qtbridge.h"
#include "vcl/keys.h"
#include "vcl/reading.h"
#include "vcl/viewof.h"

using vcl::ModelLock;
using vcl::ModelMutex;

namespace {

// Forwards to vcl::ShowColorRole, so each ApplyColor below sets one palette role with one call.
void SetRole(QWidget* w, QPalette::ColorRole role, TColor c) { vcl::ShowColorRole(w, role, c); }

// Keeps a selected index in step with its list, as the original's list
// controls do: clearing drops the selection, deleting the selected item drops
// it, deleting before it moves it.
int AdjustIndex(int index, TStrings::ChangeKind kind, int at) {
  // Worked cases with a selection at 3: Reset gives -1; Delete at 3 gives -1; Delete at 1 gives 2;
  // Delete at 5 leaves 3. Any other change, Add included, leaves the index as it is.
  switch (kind) {
    case TStrings::ChangeKind::Reset: return -1;
    case TStrings::ChangeKind::Delete:
      if (index == at) return -1;
      return index > at ? index - 1 : index;
    default: return index;
  }
}

}  // namespace

// ---- TLabel ----------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  // The text format is plain, so a caption is never read as rich-text markup. ApplyAlignment runs
  // after AttachView because it returns at once while Widget() is null.
  auto* w = new vcl::ViewOf<QLabel>(this);
  w->setTextFormat(Qt::PlainText);
  width_ = 32;
  height_ = 13;
  AttachView(w);
  ApplyAlignment();
}

bool TLabel::AutoSize() const { ModelLock l(ModelMutex()); return autoSize_; }
// The flag is written under ModelMutex and the widget-side refit is handed to OnGui. Model state
// and view work stay apart in this way, and every setter in this file follows the same pattern.
void TLabel::SetAutoSize(bool v) {
  { ModelLock l(ModelMutex()); autoSize_ = v; }
  OnGui([this] { FitToText(); });
}
TAlignment TLabel::Alignment() const { ModelLock l(ModelMutex()); return alignment_; }
TTextLayout TLabel::Layout() const { ModelLock l(ModelMutex()); return layout_; }
bool TLabel::WordWrap() const { ModelLock l(ModelMutex()); return wordWrap_; }
// Wrapping changes both how QLabel breaks lines and the height the label measures, so FitToText
// reruns after the view's setting.
void TLabel::SetWordWrap(bool v) {
  { ModelLock l(ModelMutex()); wordWrap_ = v; }
  OnGui([this] {
    if (auto* w = static_cast<QLabel*>(Widget())) w->setWordWrap(WordWrap());
    FitToText();
  });
}
// colorSet_ is raised before the base SetColor. Only after this does ApplyColor make the label
// fill its background; until then it paints nothing behind its text.
void TLabel::SetColor(TColor c) {
  { ModelLock l(ModelMutex()); colorSet_ = true; }
  TControl::SetColor(c);
  OnGui([this] { ApplyColor(); });
}

// Horizontal and vertical flags are combined into one value. taCenter with tlBottom gives
// AlignHCenter|AlignBottom, and unset values fall back to AlignLeft|AlignTop.
void TLabel::ApplyAlignment() {
  auto* w = static_cast<QLabel*>(Widget());
  if (!w) return;
  Qt::Alignment a = Qt::AlignLeft;
  if (Alignment() == taCenter) a = Qt::AlignHCenter;
  if (Alignment() == taRightJustify) a = Qt::AlignRight;
  switch (Layout()) {
    case tlCenter: a |= Qt::AlignVCenter; break;
    case tlBottom: a |= Qt::AlignBottom; break;
    default: a |= Qt::AlignTop; break;
  }
  w->setAlignment(a);
}

// Text without any '&' is returned unchanged. Otherwise "Save && E&xit" becomes "Save & Exit". A
// lone trailing '&' is dropped.
String TLabel::ShownCaption() const {
  const String text = Caption();
  if (text.find('&') == String::npos) return text;
  // "&&" shows one '&'; a single '&' marks an accelerator and is not shown.
  String shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}

// The view always gets the stripped caption, never the raw one with its '&' marks.
void TLabel::ShowCaption() {
  if (auto* w = static_cast<QLabel*>(Widget())) w->setText(vcl::ToQ(ShownCaption()));
}

// While DeferView() is true the text is not pushed to the view, but the size is still refitted. A
// label with namesControl_ set also reports the caption change to ReadingChanged.
void TLabel::ApplyCaption() {
  if (!Widget()) return;
  if (!DeferView()) ShowCaption();
  FitToText();
  if (namesControl_) vcl::ReadingChanged(this, vcl::ReadingChange::Caption);
}

void TLabel::ApplyColor() {
  auto* w = Widget();
  if (!w) return;
  bool fill;
  {
    ModelLock l(ModelMutex());
    fill = colorSet_;
  }
  // Qt makes a widget's extra data to note even an unchanged "no fill".
  if (w->autoFillBackground() != fill) w->setAutoFillBackground(fill);
  // The Window role is the colour autofill paints, so it is only set when filling is on.
  if (fill) SetRole(w, QPalette::Window, Color());
}

// A new font changes the text metrics, so an AutoSize label is measured again after the base class
// applies the font.
void TLabel::ApplyFont() {
  TControl::ApplyFont();
  FitToText();
}

namespace {

// Sizes of texts already measured, by font, wrap width (0: no wrap) and text:
// labels that show the same captions again (an editor rebuilt for every
// function it shows) lay each text out once. GUI thread only.
QSize MeasuredText(const TFont& font, int wrapWidth, const String& text) {
  // The key joins the font name, point size, four style flags as '0'/'1', the wrap width and the
  // text. Any change to any of these measures the text anew.
  static std::unordered_map<String, QSize> sizes;
  const TFontStyles style = font.Style();
  String key = font.Name();
  key += '\x1';
  key += std::to_string(font.Size());
  for (TFontStyle st : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) key += style.Contains(st) ? '1' : '0';
  key += std::to_string(wrapWidth);
  key += '\x1';
  key += text;
  if (const auto it = sizes.find(key); it != sizes.end()) return it->second;
  QFontMetrics fm(font.ToQFont());
  const QString t = vcl::ToQ(text);
  QSize size;
  if (wrapWidth > 0) {
    // For wrapped text the width stays fixed at wrapWidth, and the height comes from a
    // 100000-pixel-tall box. The height is never less than one line.
    const QRect r = fm.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap, t);
    size = QSize(wrapWidth, std::max(fm.height(), r.height()));
  } else {
    // For unwrapped text the width is whichever is wider, ink bounds or horizontal advance. Empty
    // text is 0 wide but still one line tall.
    const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, t);
    size = QSize(t.isEmpty() ? 0 : std::max(r.width(), fm.horizontalAdvance(t)),
                 std::max(fm.height(), r.height()));
  }
  // The cache is cleared wholesale once it holds 8192 sizes, before the new size is stored. Its
  // memory stays bounded at the cost of measuring again.
  if (sizes.size() >= 8192) sizes.clear();
  sizes.emplace(std::move(key), size);
  return size;
}

}  // namespace

// Only an AutoSize label with a view is resized. With wrapping it keeps its width (at least 1 for
// measuring) and takes the wrapped height. Without wrapping it takes both width and height from
// the text.
void TLabel::FitToText() {
  auto* w = static_cast<QLabel*>(Widget());
  if (!w || !AutoSize()) return;
  const bool wrap = WordWrap();
  const QSize size = MeasuredText(*std::as_const(*this).Font(), wrap ? std::max(1, Width()) : 0, ShownCaption());
  const int width = wrap ? Width() : size.width(), height = size.height();
  {
    ModelLock l(ModelMutex());
    // A right-justified label keeps its right edge. With left 100, old width 50 and new width 30,
    // left becomes 120, and the right edge stays at 150.
    if (alignment_ == taRightJustify) left_ += width_ - width;
    width_ = width;
    height_ = height;
  }
  ApplyGeometry();
}

// ---- TEdit -----------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  // textEdited is emitted for the user's edits only, not for setText. So only typing writes
  // caption_ here and fires OnChange. The ViewDead guard skips a view that is being torn down.
  auto* w = new vcl::ViewOf<QLineEdit>(this);
  color_ = clWindow;
  width_ = 121;
  height_ = 21;
  AttachView(w);
  QObject::connect(w, &QLineEdit::textEdited, w, [this](const QString& t) {
    if (ViewDead()) return;
    {
      ModelLock l(ModelMutex());
      caption_ = vcl::FromQ(t);
    }
    vcl::Fire(OnChange, this);
  });
}

String TEdit::Text() const { ModelLock l(ModelMutex()); return caption_; }

// Setting the same text returns before anything else, so no OnChange is fired. A real change
// updates the view and then fires OnChange from the queued GUI callback.
void TEdit::SetText(const String& s) {
  {
    ModelLock l(ModelMutex());
    if (caption_ == s) return;
    caption_ = s;
  }
  OnGui([this] {
    ApplyText();
    vcl::Fire(OnChange, this);
  });
}

// Acts as typing: it is ignored on a read-only or disabled edit. Unlike SetText it has no equality
// check and runs at once, so OnChange fires even for unchanged text.
void TEdit::TypeByUser(const String& s) {
  if (ReadOnly() || !Enabled()) return;
  {
    ModelLock l(ModelMutex());
    caption_ = s;
  }
  ApplyText();
  vcl::Fire(OnChange, this);
}

void TEdit::ApplyText() {
  if (!DeferView()) ShowText();
}

// Signals are blocked, and setText is skipped when the view already shows the text. This leaves an
// unchanged line edit undisturbed.
void TEdit::ShowText() {
  auto* w = static_cast<QLineEdit*>(Widget());
  if (!w) return;
  QSignalBlocker b(w);
  const QString t = vcl::ToQ(Text());
  if (w->text() != t) w->setText(t);
}

char TEdit::PasswordChar() const { ModelLock l(ModelMutex()); return passwordChar_; }
// Only zero versus nonzero matters here. Any nonzero character switches the view to Password echo
// mode, and the character itself is not passed to the view.
void TEdit::SetPasswordChar(char c) {
  { ModelLock l(ModelMutex()); passwordChar_ = c; }
  OnGui([this] {
    if (auto* w = static_cast<QLineEdit*>(Widget())) {
      w->setEchoMode(PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
    }
  });
}
int TEdit::MaxLength() const { ModelLock l(ModelMutex()); return maxLength_; }
bool TEdit::ReadOnly() const { ModelLock l(ModelMutex()); return readOnly_; }

// Base is the palette role Qt uses for the background of text entry.
void TEdit::ApplyColor() {
  if (Widget()) SetRole(Widget(), QPalette::Base, Color());
}

// ---- TMemo -----------------------------------------------------------------

namespace {

// A memo shows the keyboard focus as a list that holds nothing does: the
// style's focus frame around all it shows.
class MemoView : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  // The frame is drawn after the base paint, so it lies over the text. hasFocus() decides whether
  // it is drawn.
  void paintEvent(QPaintEvent* e) override {
    QPlainTextEdit::paintEvent(e);
    if (hasFocus()) vcl::DrawViewFocusFrame(this);
  }
  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    // A paint only checks hasFocus(), so the viewport is repainted at once for the frame to appear
    // or vanish with the focus.
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    viewport()->update();
  }
};

}  // namespace

// The memo keeps lines_ and the view in step both ways. Code changes to lines_ reach the view
// through ApplyLines. User edits reach lines_ through textChanged, with fromView_ set so the
// change hook does not write them back into the view.
TMemo::TMemo(TComponent* owner) : TWinControl(owner), lines_(std::make_unique<TStrings>()) {
  auto* w = new MemoView(vcl::ViewBirthplace());
  color_ = clWindow;
  width_ = 185;
  height_ = 89;
  AttachView(w);
  lines_->OnChangedInternal = [this](TStrings::ChangeKind, int) {
    if (fromView_) return;
    OnGui([this] { ApplyLines(); });
  };
  // setPlainText in ApplyLines also emits textChanged, but it runs under a QSignalBlocker, so only
  // user edits arrive here.
  QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w] {
    if (ViewDead()) return;
    fromView_ = true;
    lines_->SetText(vcl::FromQ(w->toPlainText()));
    fromView_ = false;
  });
  w->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

TMemo::~TMemo() { BeginDestroy(); }

// Lines are joined with '\n' for the view but with "\r\n" in Text(). So {"a","b"} shows as "a\nb"
// and reads back as "a\r\nb". An empty list gives an empty string in both.
void TMemo::ApplyLines() {
  auto* w = static_cast<QPlainTextEdit*>(Widget());
  if (!w) return;
  QSignalBlocker b(w);
  std::vector<String> lines = lines_->ToVector();
  String joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += '\n';
    joined += lines[i];
  }
  w->setPlainText(vcl::ToQ(joined));
}

String TMemo::Text() const {
  std::vector<String> lines = lines_->ToVector();
  String joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += "\r\n";
    joined += lines[i];
  }
  return joined;
}

// The text goes through lines_. Its change hook then refreshes the view, so nothing touches the
// widget here directly.
void TMemo::SetText(const String& s) { lines_->SetText(s); }

bool TMemo::ReadOnly() const { ModelLock l(ModelMutex()); return readOnly_; }
void TMemo::SetReadOnly(bool v) {
  { ModelLock l(ModelMutex()); readOnly_ = v; }
  OnGui([this] {
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    if (!w) return;
    w->setReadOnly(ReadOnly());
    // As the original's read-only memo: the caret shows and the keys move it
    // and select, so the focus shows and a reader follows the lines.
    if (ReadOnly()) w->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  });
}

void TMemo::ApplyColor() {
  if (Widget()) SetRole(Widget(), QPalette::Base, Color());
}

// ---- TButton ---------------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  // Default size is 75x25. Every click of the view goes through Click, so modal result and OnClick
  // are handled in one place.
  auto* w = new vcl::ViewOf<QPushButton>(this);
  // Return presses the focused button, as Qt's dialogs have it.
  w->setAutoDefault(true);
  width_ = 75;
  height_ = 25;
  AttachView(w);
  QObject::connect(w, &QPushButton::clicked, w, [this] {
    if (!ViewDead()) Click();
  });
}

TModalResult TButton::ModalResult() const { ModelLock l(ModelMutex()); return modalResult_; }
// Modal result and Cancel are stored only. Nothing here passes them on to the view.
void TButton::SetModalResult(TModalResult r) { ModelLock l(ModelMutex()); modalResult_ = r; }
bool TButton::Default() const { ModelLock l(ModelMutex()); return default_; }
void TButton::SetDefault(bool v) {
  { ModelLock l(ModelMutex()); default_ = v; }
  OnGui([this] {
    // Default maps directly onto QPushButton::setDefault.
    if (auto* w = static_cast<QPushButton*>(Widget())) w->setDefault(Default());
  });
}
bool TButton::Cancel() const { ModelLock l(ModelMutex()); return cancel_; }
void TButton::SetCancel(bool v) { ModelLock l(ModelMutex()); cancel_ = v; }
bool TButton::SavesSection() const { ModelLock l(ModelMutex()); return savesSection_; }
void TButton::SetSavesSection(bool v) {
  { ModelLock l(ModelMutex()); savesSection_ = v; }
  // A change to SavesSection is reported as an Order change to ReadingChanged, not as a caption
  // change.
  OnGui([this] { vcl::ReadingChanged(this, vcl::ReadingChange::Order); });
}

void TButton::Click() {
  // A disabled button does nothing, not even OnClick. Without a parent form the modal result is
  // skipped, but OnClick still fires.
  if (!Enabled()) return;
  // As the original: the form gets the button's ModalResult before OnClick,
  // so OnClick may take it back.
  const TModalResult r = ModalResult();
  if (r != mrNone) {
    if (TForm* f = ParentForm()) f->SetModalResult(r);
  }
  vcl::Fire(OnClick, this);
}

void TButton::ApplyCaption() {
  // The caption goes to the view with its '&' marks intact: a QPushButton reads '&' as the
  // mnemonic marker itself. The label strips it instead.
  if (auto* w = static_cast<QPushButton*>(Widget())) w->setText(vcl::ToQ(Caption()));
  vcl::ReadingChanged(this, vcl::ReadingChange::Caption);
}

// ---- TCheckBox -------------------------------------------------------------

// Every toggle the box makes itself (a click, Space, an assistive tool's
// toggle action) is told to the control; the code's own SetChecked is
// silent. Told through the hooks QCheckBox gives its subclasses, so a box
// keeps no signal connection: a click toggles through nextCheckState, any
// other change of state (toggle, setChecked) passes checkStateSet.
class CheckBoxView : public vcl::ViewOf<QCheckBox> {
 public:
  explicit CheckBoxView(TCheckBox* c) : ViewOf(c), c_(c) {}
  // quiet_ keeps checkStateSet from reporting this change. told_ is then set to the shown state,
  // so the next user toggle is compared against what the box really shows.
  void SetCheckedSilently(bool v) {
    quiet_ = true;
    setChecked(v);
    quiet_ = false;
    told_ = isChecked();
  }

 protected:
  void nextCheckState() override {
    QCheckBox::nextCheckState();
    Tell();
  }
  void checkStateSet() override {
    QCheckBox::checkStateSet();
    if (!quiet_) Tell();
  }

 private:
  // Once per change, as toggled() is emitted.
  void Tell() {
    // told_ holds the last state reported. A box set silently to true and then clicked to false
    // differs from it, so ViewToggled(false) is called once.
    const bool v = isChecked();
    if (v == told_) return;
    told_ = v;
    c_->ViewToggled(v);
  }
  TCheckBox* c_;
  bool quiet_ = false;
  bool told_ = false;
};

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  auto* w = new CheckBoxView(this);
  width_ = 97;
  height_ = 17;
  AttachView(w);
}

// Each user toggle stores the state and fires OnClick. SetChecked from code never fires it.
void TCheckBox::ViewToggled(bool checked) {
  if (ViewDead()) return;
  {
    ModelLock l(ModelMutex());
    checked_ = checked;
  }
  vcl::Fire(OnClick, this);
}

bool TCheckBox::Checked() const { ModelLock l(ModelMutex()); return checked_; }
// An unchanged state returns early. A change is shown silently later, through ApplyChecked.
void TCheckBox::SetChecked(bool v) {
  {
    ModelLock l(ModelMutex());
    if (checked_ == v) return;
    checked_ = v;
  }
  OnGui([this] { ApplyChecked(); });
}
void TCheckBox::ApplyChecked() {
  if (!DeferView()) ShowChecked();
}
void TCheckBox::ShowChecked() {
  if (auto* w = static_cast<CheckBoxView*>(Widget())) w->SetCheckedSilently(Checked());
}

// A left-button OnMouseDown at (1,1) is fired first, as a real click would. Its handler may
// destroy the view, hence the ViewDead check before toggling.
void TCheckBox::ToggleByUser() {
  if (!Enabled()) return;
  vcl::Fire(OnMouseDown, this, mbLeft, TShiftState{ssLeft}, 1, 1);
  if (ViewDead()) return;
  Toggle();
}

// SyncViewInternal first brings the view into line with the model. toggle() then passes
// checkStateSet with quiet_ off, so the change reaches ViewToggled and OnClick.
void TCheckBox::Toggle() {
  auto* w = static_cast<QCheckBox*>(Widget());
  if (!w || !Enabled()) return;
  SyncViewInternal();  // the box toggles from the state the model holds
  w->toggle();
}

void TCheckBox::ApplyCaption() {
  if (!DeferView()) ShowCaption();
  vcl::ReadingChanged(this, vcl::ReadingChange::Caption);
}
void TCheckBox::ShowCaption() {
  if (auto* w = static_cast<QCheckBox*>(Widget())) w->setText(vcl::ToQ(Caption()));
}
// The Show steps here are the ones ApplyCaption and ApplyChecked skip while DeferView() is true.
void TCheckBox::ApplyDeferred() {
  ShowCaption();
  ShowChecked();
}
void TCheckBox::ApplyColor() {
  if (Widget()) SetRole(Widget(), QPalette::Window, Color());
}

// ---- TComboBox -------------------------------------------------------------

namespace {

// The drop-down list, once opened, hands its events to the control too.
class ComboView : public vcl::ViewOf<QComboBox> {
 public:
  // watch_ receives the popup's view on the first showPopup only. watched_ keeps it from being
  // handed over again on later openings.
  ComboView(TComboBox* c, std::function<void(QObject*)> watch) : ViewOf(c), watch_(std::move(watch)) {}
  void showPopup() override {
    if (!watched_) {
      watched_ = true;
      watch_(view());
    }
    QComboBox::showPopup();
  }

 private:
  std::function<void(QObject*)> watch_;
  bool watched_ = false;
};

// A drop-down list as an assistive tool reads it. On Linux Qt's own reading
// gives a list the item it shows for a name, whatever name it was given;
// this one reads the name and description given to it, like every other
// control, and the item it shows as its value: the text of a list that takes
// no typing (an editable one has its line edit). Otherwise it reads as Qt's:
// its list (and line edit) as children, and the actions that open and close
// the list.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ComboAccessible(QComboBox* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    // Only a non-editable box offers the text interface itself. An editable one exposes its line
    // edit as a child instead.
    if (t == QAccessible::TextInterface && !Box()->isEditable()) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Value) return QAccessibleWidget::text(t);
    // The Value text is the line edit's text when editable, and the current item's text otherwise.
    return Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
  }
  // Child 0 is always the popup list. Child 1, the line edit, exists only while the box is
  // editable.
  int childCount() const override { return Box()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int i) const override {
    if (i == 0) return QAccessible::queryAccessibleInterface(Box()->view());
    if (i == 1 && Box()->isEditable()) return QAccessible::queryAccessibleInterface(Box()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    if (!c) return -1;
    if (c->object() == Box()->view()) return 0;
    if (Box()->isEditable() && c->object() == Box()->lineEdit()) return 1;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QLineEdit* edit = Box()->isEditable() ? Box()->lineEdit() : nullptr;
    // x and y are screen coordinates, mapped into the line edit. Only the line edit can be hit;
    // everywhere else yields null.
    return edit && edit->rect().contains(edit->mapFromGlobal(QPoint(x, y))) ? child(1) : nullptr;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    // The show-menu and press actions both toggle the popup, closing it if its list is visible.
    // Any other action goes to QAccessibleWidget.
    if (action != showMenuAction() && action != pressAction()) return QAccessibleWidget::doAction(action);
    if (Box()->view()->isVisible()) Box()->hidePopup();
    else Box()->showPopup();
  }

  // The item shown, as text that is read and not edited.
  QString text(int start, int end) const override { return Shown().mid(start, end - start); }
  // The text interface is read-only: the cursor is always 0, there are no selections, and
  // character geometry is empty.
  int characterCount() const override { return int(Shown().size()); }
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // One attribute run spans the whole shown text, and it carries no attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
  QString Shown() const { return Box()->currentText(); }
};

// Only ComboView instances reporting QComboBox get ComboAccessible. Returning null leaves any
// other object to other factories or to Qt's own.
QAccessibleInterface* ComboAccessibleFactory(const QString& className, QObject* o) {
  auto* view = dynamic_cast<ComboView*>(o);
  if (!view || className != QLatin1String("QComboBox")) return nullptr;
  return new ComboAccessible(view);
}

}  // namespace

// Registers the factory with QAccessible process-wide.
void vcl::InstallComboAccessibility() { QAccessible::installFactory(ComboAccessibleFactory); }

bool TComboBox::ViewEvent(QObject* watched, QEvent* e) {
  // Events of the box itself take the base path. Anything else this control watches, the popup
  // list and an editable box's line edit, goes to PageKeyInOpenList.
  if (watched == Widget()) return TWinControl::ViewEvent(watched, e);
  // The open list: Ctrl+Tab and its kin close it and change the page.
  return vcl::PageKeyInOpenList(this, e);
}

// ApplyStyle runs after AttachView so ShowStyle finds the view. activated comes from user choices,
// even of the same item, and is routed to UserChose.
TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TStrings>()) {
  auto* w = new ComboView(this, [this](QObject* o) { WatchView(o); });
  color_ = clWindow;
  width_ = 145;
  height_ = 21;
  AttachView(w);
  TakeWheelOnlyWithFocus();
  ApplyStyle();
  items_->OnChangedInternal = [this](TStrings::ChangeKind kind, int index) {
    ItemsChanged(kind, index);
  };
  QObject::connect(w, qOverload<int>(&QComboBox::activated), w, [this](int i) {
    if (!ViewDead()) UserChose(i);
  });
}

TComboBox::~TComboBox() { BeginDestroy(); }

void TComboBox::ItemsChanged(TStrings::ChangeKind kind, int index) {
  {
    ModelLock l(ModelMutex());
    const int before = itemIndex_;
    itemIndex_ = AdjustIndex(itemIndex_, kind, index);
    (void)before;
  }
  // The fast path appends only when the view holds exactly index items and the model still has
  // that item. With 3 shown, an Add at 3 appends. If an insert or clear came in between, the
  // counts differ and the list is rebuilt.
  if (kind == TStrings::ChangeKind::Add) {
    // Appending is common (lists filled item by item): no full rebuild.
    OnGui([this, index] {
      auto* w = static_cast<QComboBox*>(Widget());
      if (!w) return;
      if (w->count() != index || index >= items_->Count()) {
        ApplyItems();
        return;
      }
      QSignalBlocker b(w);
      w->addItem(vcl::ToQ(items_->Strings(index)));
      DecorateItems();
      ApplyIndex();
    });
    return;
  }
  OnGui([this] { ApplyItems(); });
}

void TComboBox::ApplyItems() {
  if (!DeferView()) ShowItems();
}

// The list is rebuilt wholesale under a signal blocker, so clear() and addItems() do not report a
// user choice. The model index is then shown again.
void TComboBox::ShowItems() {
  auto* w = static_cast<QComboBox*>(Widget());
  if (!w) return;
  QSignalBlocker b(w);
  w->clear();
  QStringList list;
  for (const String& s : items_->ToVector()) list << vcl::ToQ(s);
  w->addItems(list);
  DecorateItems();
  ShowIndex();
}

void TComboBox::ApplyIndex() {
  if (!DeferView()) ShowIndex();
}

void TComboBox::ShowIndex() {
  auto* w = static_cast<QComboBox*>(Widget());
  if (!w) return;
  QSignalBlocker b(w);
  int i;
  String text;
  {
    ModelLock l(ModelMutex());
    i = itemIndex_;
    text = editText_;
  }
  // A model index past the shown items shows no item. Index 5 with 3 shown items gives -1. For
  // editable styles the edit text is set afterwards, so it wins over the text setCurrentIndex puts
  // there.
  w->setCurrentIndex(i < w->count() ? i : -1);
  if (w->isEditable()) w->setEditText(vcl::ToQ(text));
}

int TComboBox::ItemIndex() const { ModelLock l(ModelMutex()); return itemIndex_; }

// Any index outside 0..Count-1 becomes -1 with empty edit text. With 3 items, SetItemIndex(3)
// gives -1. A valid index also copies its item's text into editText_.
void TComboBox::SetItemIndex(int i) {
  {
    ModelLock l(ModelMutex());
    const int n = items_->Count();
    if (i < 0 || i >= n) i = -1;
    itemIndex_ = i;
    editText_ = i >= 0 ? items_->Strings(i) : String();
  }
  OnGui([this] { ApplyIndex(); });
}

String TComboBox::Text() const {
  ModelLock l(ModelMutex());
  // A drop-down list reads its selected item's text, or empty with none selected. The other styles
  // read whatever editText_ holds.
  if (style_ == csDropDownList) {
    return itemIndex_ >= 0 && itemIndex_ < items_->Count() ? items_->Strings(itemIndex_) : String();
  }
  return editText_;
}

// itemIndex_ becomes whatever IndexOf gives for s. A drop-down list keeps the text only when that
// index is not negative; the other styles keep s as typed.
void TComboBox::SetText(const String& s) {
  {
    ModelLock l(ModelMutex());
    itemIndex_ = items_->IndexOf(s);
    editText_ = style_ == csDropDownList ? (itemIndex_ >= 0 ? s : String()) : s;
  }
  OnGui([this] { ApplyIndex(); });
}

TComboBoxStyle TComboBox::Style() const { ModelLock l(ModelMutex()); return style_; }
void TComboBox::SetStyle(TComboBoxStyle s) {
  { ModelLock l(ModelMutex()); style_ = s; }
  OnGui([this] { ApplyStyle(); });
}

// Most lists become drop-down lists right after they are made: the line edit
// (and its completer) is made only when the shown box needs one.
void TComboBox::ApplyStyle() {
  if (!DeferView()) ShowStyle();
}

void TComboBox::ShowStyle() {
  auto* w = static_cast<QComboBox*>(Widget());
  if (!w) return;
  // csDropDown and csSimple are editable, and any other style is not. The view is only switched
  // when its editability differs.
  const bool editable = Style() == csDropDown || Style() == csSimple;
  if (w->isEditable() != editable) {
    QSignalBlocker b(w);
    w->setEditable(editable);
    if (editable) {
      // NoInsert stops Return from adding the typed text as a list item. The new line edit is
      // watched, and each edit it reports drops the selection, even when the text equals an item.
      w->setInsertPolicy(QComboBox::NoInsert);
      QLineEdit* le = w->lineEdit();
      WatchView(le);
      QObject::connect(le, &QLineEdit::textEdited, w, [this](const QString& t) {
        if (ViewDead()) return;
        {
          ModelLock l(ModelMutex());
          editText_ = vcl::FromQ(t);
          itemIndex_ = -1;
        }
        vcl::Fire(OnChange, this);
      });
    }
  }
  ShowIndex();
}

// A user choice sets both index and edit text, then fires OnClick before OnChange. An OnClick
// handler may destroy the control, so OnChange is skipped if the view died.
void TComboBox::UserChose(int i) {
  {
    ModelLock l(ModelMutex());
    itemIndex_ = i;
    editText_ = i >= 0 && i < items_->Count() ? items_->Strings(i) : String();
  }
  ApplyIndex();
  vcl::Fire(OnClick, this);
  if (ViewDead()) return;
  vcl::Fire(OnChange, this);
}

void TComboBox::ApplyColor() {
  if (Widget()) {
    // Base colours the edit field, and Button colours the box's face.
    SetRole(Widget(), QPalette::Base, Color());
    SetRole(Widget(), QPalette::Button, Color());
  }
}

// ---- TListBox --------------------------------------------------------------

namespace {

// Draws owner-drawn rows through OnDrawItem on the list's back buffer, then
// the focus frame on the focused row, as the original list does after its
// OnDrawItem.
class ListDelegate : public QStyledItemDelegate {
 public:
  ListDelegate(TListBox* lb, QObject* parent) : QStyledItemDelegate(parent), lb_(lb) {}
  // The row is painted into the list's back buffer through DrawItemInternal, and that same
  // rectangle is copied onto the painter. Nothing is drawn once the view is dead.
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    if (lb_->ViewDead()) return;
    const QRect r = opt.rect;
    TOwnerDrawState st;
    if (opt.state & QStyle::State_Selected) st << odSelected;
    if (opt.state & QStyle::State_HasFocus) st << odFocused;
    if (!(opt.state & QStyle::State_Enabled)) st << odDisabled;
    // Qt draws a list without the keyboard as inactive: its chosen row in
    // the palette's inactive highlight, as the lists Qt draws itself.
    TColor chosen = clHighlight, chosenText = clHighlightText;
    if (!(opt.state & QStyle::State_Active)) {
      chosen = vcl::FromQRgb(opt.palette.color(QPalette::Inactive, QPalette::Highlight).rgb());
      chosenText = vcl::FromQRgb(opt.palette.color(QPalette::Inactive, QPalette::HighlightedText).rgb());
    }
    // QRect's right() and bottom() are inclusive, so 1 is added to each. A 16-pixel row at top 0
    // gives Top 0, Bottom 16.
    lb_->DrawItemInternal(index.row(), TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, st, chosen,
                          chosenText);
    if (QImage* img = lb_->BackBufferInternal()) p->drawImage(r, *img, r);
    if (opt.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect o;
      static_cast<QStyleOption&>(o) = opt;
      o.rect = r;
      o.state |= QStyle::State_KeyboardFocusChange;
      // State_KeyboardFocusChange makes the style draw the frame. Its background is the highlight
      // on a selected row and the list's colour otherwise.
      o.backgroundColor = vcl::ToQColor(opt.state & QStyle::State_Selected ? chosen : lb_->Color());
      const QWidget* view = opt.widget;
      QStyle* style = view ? view->style() : QApplication::style();
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &o, p, view);
    }
  }
  QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(opt, index);
    // Every row gets the list's ItemHeight, whatever the base delegate measures.
    s.setHeight(lb_->ItemHeight());
    return s;
  }

 private:
  TListBox* lb_;
};

}  // namespace

// canvas_ is built on buffer_.get(), so buffer_ must be initialised first. The image starts null,
// and DrawItemInternal sizes it on first use.
TListBox::TListBox(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TStrings>()),
      buffer_(std::make_unique<QImage>()),
      canvas_(std::make_unique<TCanvas>(buffer_.get())) {
  auto* w = new vcl::FocusedItemView<QListWidget>(vcl::ViewBirthplace());
  w->setUniformItemSizes(true);
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  color_ = clWindow;
  width_ = 121;
  height_ = 97;
  AttachView(w);
  WatchView(w->viewport());
  items_->OnChangedInternal = [this](TStrings::ChangeKind kind, int index) { ItemsChanged(kind, index); };
  // Only user-driven row changes arrive, since ApplyIndex blocks signals. Row -1 (no current row)
  // is ignored, so the model keeps its index.
  QObject::connect(w, &QListWidget::currentRowChanged, w, [this](int row) {
    if (ViewDead() || row < 0) return;
    {
      ModelLock l(ModelMutex());
      itemIndex_ = row;
    }
    vcl::Fire(OnClick, this);
  });
  // Runs once the view exists, so a standard list's ItemHeight starts at least one font line tall.
  ApplyFont();
}

TListBox::~TListBox() { BeginDestroy(); }

void TListBox::ItemsChanged(TStrings::ChangeKind kind, int index) {
  {
    ModelLock l(ModelMutex());
    itemIndex_ = AdjustIndex(itemIndex_, kind, index);
  }
  if (kind == TStrings::ChangeKind::Add) {
    // Same fast path as the combo box: append only when the view count equals index and the model
    // still has the item. Each new row gets the ItemHeight size hint.
    OnGui([this, index] {
      auto* w = static_cast<QListWidget*>(Widget());
      if (!w) return;
      if (w->count() != index || index >= items_->Count()) {
        ApplyItems();
        return;
      }
      QSignalBlocker b(w);
      auto* it = new QListWidgetItem(vcl::ToQ(items_->Strings(index)), w);
      it->setSizeHint(QSize(0, ItemHeight()));
    });
    return;
  }
  OnGui([this] { ApplyItems(); });
}

void TListBox::ApplyItems() {
  auto* w = static_cast<QListWidget*>(Widget());
  if (!w) return;
  QSignalBlocker b(w);
  // The top row is read before clear() and scrolled back to after the rebuild, if it still exists.
  // A top of 0 needs no scroll.
  const int top = TopIndex();
  w->clear();
  for (const String& s : items_->ToVector()) {
    auto* it = new QListWidgetItem(vcl::ToQ(s), w);
    it->setSizeHint(QSize(0, ItemHeight()));
  }
  ApplyIndex();
  if (top > 0 && top < w->count()) w->scrollToItem(w->item(top), QAbstractItemView::PositionAtTop);
}

void TListBox::ApplyIndex() {
  auto* w = static_cast<QListWidget*>(Widget());
  if (!w) return;
  QSignalBlocker b(w);
  const int i = ItemIndex();
  // An index outside the shown rows clears both the current row and the selection. The viewport is
  // repainted so owner-drawn rows redraw their state.
  if (i >= 0 && i < w->count()) {
    w->setCurrentRow(i);
  } else {
    w->setCurrentRow(-1);
    w->clearSelection();
  }
  w->viewport()->update();
}

int TListBox::ItemIndex() const { ModelLock l(ModelMutex()); return itemIndex_; }
void TListBox::SetItemIndex(int i) {
  {
    ModelLock l(ModelMutex());
    if (i < 0 || i >= items_->Count()) i = -1;
    itemIndex_ = i;
  }
  OnGui([this] { ApplyIndex(); });
}
int TListBox::TopIndex() const {
  // The row at (2,2) in the view is taken as the top one. The result is 0 off the GUI thread,
  // without a view, or when no row is there.
  if (auto* w = static_cast<QListWidget*>(Widget()); w && vcl::IsGuiThread()) {
    const QModelIndex idx = w->indexAt(QPoint(2, 2));
    if (idx.isValid()) return idx.row();
  }
  return 0;
}
TListBoxStyle TListBox::Style() const { ModelLock l(ModelMutex()); return style_; }
void TListBox::SetStyle(TListBoxStyle s) {
  { ModelLock l(ModelMutex()); style_ = s; }
  OnGui([this] {
    auto* w = static_cast<QListWidget*>(Widget());
    if (!w) return;
    // lbStandard gets a plain QStyledItemDelegate, and any other style gets ListDelegate. The rows
    // are rebuilt afterwards so their heights follow.
    if (Style() == lbStandard) {
      w->setItemDelegate(new QStyledItemDelegate(w));
    } else {
      w->setItemDelegate(new ListDelegate(this, w));  // the list owns it
    }
    ApplyItems();
  });
}
int TListBox::ItemHeight() const { ModelLock l(ModelMutex()); return itemHeight_; }
// Heights below 1 are raised to 1, so 0 gives 1. The rebuild gives every row the new size hint.
void TListBox::SetItemHeight(int h) {
  { ModelLock l(ModelMutex()); itemHeight_ = std::max(1, h); }
  OnGui([this] { ApplyItems(); });
}

void TListBox::DrawItemInternal(int index, const TRect& r, TOwnerDrawState state, TColor chosen,
                                TColor chosenText) {
  auto* w = static_cast<QListWidget*>(Widget());
  const QSize need = w ? w->viewport()->size() : QSize(Width(), Height());
  // The buffer only grows, to at least the viewport size. A new buffer is filled with the list's
  // colour, and a large enough one keeps its pixels for rows to overwrite.
  if (buffer_->width() < need.width() || buffer_->height() < need.height()) {
    *buffer_ = QImage(std::max(1, need.width()), std::max(1, need.height()), QImage::Format_ARGB32);
    buffer_->fill(vcl::ToQRgb(Color()));
  }
  canvas_->SetTarget(buffer_.get());
  // As the original prepares the canvas before OnDrawItem.
  canvas_->Font()->Assign(Font());
  if (state.Contains(odSelected)) {
    canvas_->Brush()->SetColor(chosen);
    canvas_->Font()->SetColor(chosenText);
  } else {
    canvas_->Brush()->SetColor(Color());
  }
  canvas_->Brush()->SetStyle(bsSolid);
  if (OnDrawItem) {
    vcl::Fire(OnDrawItem, this, index, r, state);
  } else {
    // Without OnDrawItem the row is filled and its text drawn 2 pixels in at the row's top. An
    // index outside the items gets the fill only.
    canvas_->FillRect(r);
    if (index >= 0 && index < items_->Count()) canvas_->TextOut(r.Left + 2, r.Top, items_->Strings(index));
  }
}

// For selected rows the colour goes through ReadableOn against the canvas's current brush, which
// DrawItemInternal set to the highlight. Other rows keep the colour as given.
TColor RowTextColor(TCanvas* canvas, TOwnerDrawState state, TColor color) {
  return state.Contains(odSelected) ? ReadableOn(color, canvas->Brush()->Color()) : color;
}

void TListBox::ApplyColor() {
  if (Widget()) SetRole(Widget(), QPalette::Base, Color());
}
// Only standard lists with a view are adjusted, and itemHeight_ is only ever raised. From 13 with
// a 16-pixel font it becomes 16, and a smaller font later leaves 16.
void TListBox::ApplyFont() {
  TControl::ApplyFont();
  if (Style() == lbStandard && Widget()) {
    QFontMetrics fm(std::as_const(*this).Font()->ToQFont());
    ModelLock l(ModelMutex());
    itemHeight_ = std::max(itemHeight_, fm.height());
  }
}

// ---- TGroupBox -------------------------------------------------------------

namespace {

// A group box's font is its title's: the style draws the title in it. The
// controls it holds show fonts of their own, and a font on the whole box
// would be set back on each of them (a drop-down list builds its popup
// list for a font set).
class GroupView : public vcl::ViewOf<QGroupBox> {
 public:
  using ViewOf::ViewOf;
  // Holds the title font apart from the widget's own font. vcl::GroupTitleFont hands it out for
  // drawing the title.
  QFont titleFont;
};

}  // namespace

// Any widget that is not a GroupView, null included, gives null.
const QFont* vcl::GroupTitleFont(const QWidget* w) {
  const auto* g = dynamic_cast<const GroupView*>(w);
  return g ? &g->titleFont : nullptr;
}

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  auto* w = new GroupView(this);
  width_ = 185;
  height_ = 105;
  AttachView(w);
}

void TGroupBox::ApplyCaption() {
  if (!DeferView()) ShowCaption();
  // Its own title, where Qt would read a group inside another by the outer
  // group's title.
  // Qt tells of (and makes the accessible object for) even the same name.
  if (QWidget* w = Widget()) {
    // The accessible name is the caption without its mnemonic, set only when it differs.
    const QString name = vcl::ToQ(vcl::WithoutMnemonic(Caption()));
    if (w->accessibleName() != name) w->setAccessibleName(name);
  }
  vcl::ReadingChanged(this, vcl::ReadingChange::Caption);
}
void TGroupBox::ShowCaption() {
  if (auto* w = static_cast<QGroupBox*>(Widget())) w->setTitle(vcl::ToQ(Caption()));
}
// An unchanged font returns early. A box with no title has nothing to measure, so only a real
// change under a title sends the synchronous StyleChange.
void TGroupBox::ApplyFont() {
  TWinControl::ApplyFont();
  auto* w = static_cast<GroupView*>(Widget());
  if (!w) return;
  const QFont f = std::as_const(*this).Font()->ToQFont();
  if (w->titleFont == f) return;
  w->titleFont = f;
  if (w->title().isEmpty()) return;
  // The style measures the title anew: the box lays its frame out again.
  QEvent e(QEvent::StyleChange);
  QCoreApplication::sendEvent(w, &e);
}
void TGroupBox::ApplyColor() {
  if (!Widget()) return;
  // Once a colour is applied the box always fills its background. No flag holds this off as it
  // does for TLabel.
  Widget()->setAutoFillBackground(true);
  SetRole(Widget(), QPalette::Window, Color());
}

// ---- TScrollBar ------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  // Horizontal by default. ApplyRange runs after AttachView so the view gets the model's initial
  // range.
  auto* w = new vcl::ViewOf<QScrollBar>(this, Qt::Horizontal);
  width_ = 121;
  height_ = 17;
  AttachView(w);
  ApplyRange();
  QObject::connect(w, &QScrollBar::valueChanged, w, [this](int v) {
    if (!ViewDead()) ScrollByUser(v);
  });
}

TScrollBarKind TScrollBar::Kind() const { ModelLock l(ModelMutex()); return kind_; }
void TScrollBar::SetKind(TScrollBarKind k) {
  { ModelLock l(ModelMutex()); kind_ = k; }
  OnGui([this] {
    if (auto* w = static_cast<QScrollBar*>(Widget())) {
      // sbHorizontal gives a horizontal bar, and any other kind a vertical one.
      w->setOrientation(Kind() == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    }
  });
}
int TScrollBar::Position() const { ModelLock l(ModelMutex()); return position_; }
// max is raised to min when smaller, and position is clamped into the range. (150, 0, 100) stores
// 100; (5, 10, 3) stores min 10, max 10, position 10.
void TScrollBar::SetParams(int position, int min, int max) {
  {
    ModelLock l(ModelMutex());
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position, min_, max_);
  }
  OnGui([this] { ApplyRange(); });
}

// Signals are blocked so setValue does not come back through valueChanged into ScrollByUser. The
// model lock is held while range and value are read into the view.
void TScrollBar::ApplyRange() {
  auto* w = static_cast<QScrollBar*>(Widget());
  if (!w) return;
  QSignalBlocker b(w);
  ModelLock l(ModelMutex());
  w->setRange(min_, max_);
  // The arrows and a click beside the thumb move by one, as the original's
  // SmallChange and LargeChange.
  w->setSingleStep(1);
  // Both steps are 1, so arrows and page clicks alike move the position by one.
  w->setPageStep(1);
  w->setValue(position_);
}

// The value is clamped and written back to the view. OnChange fires only when the stored position
// really moved.
void TScrollBar::ScrollByUser(int v) {
  int pos = v;
  bool changed;
  {
    ModelLock l(ModelMutex());
    pos = std::clamp(pos, min_, max_);
    changed = pos != position_;
    position_ = pos;
  }
  ApplyRange();
  if (changed) vcl::Fire(OnChange, this);
}
