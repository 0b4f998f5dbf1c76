#pragma once
// Panel, paint box, image, timer, splitter, colour box, scroll box, speed
// button and spin button.
#include <atomic>
#include <functional>
#include <vector>

#include "vcl/controls.h"
#include "vcl/stdctrls.h"

class QTimer;

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);

 protected:
  void ApplyCaption() override;
  void ApplyColor() override;
  bool ClickOnMouseUp() const override { return true; }

 private:
  friend struct vcl::hooks::Access;
  TBevelCut bevelOuter_ = bvRaised;
  friend class PanelView;
};

// OnPaint draws on Canvas, a back buffer the size of the box that is then
// shown; outside OnPaint drawings on Canvas stay until the next OnPaint.
// The buffer is made when it is first needed (drawing, OnPaint, a paint
// event).
class TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent* owner);
  ~TPaintBox() override;
  TCanvas* Canvas() { return canvas_.get(); }

  vcl::Event<TNotifyEvent> OnPaint;

  // The picture is about to be replaced whole (Canvas()->Draw of an opaque
  // bitmap of the box's size): its pixels go now, so that the old and the
  // new one are not held at once. Until then the box holds its parent's
  // colour. GUI thread, with no paint between this and that Draw.
  void DropPixels();
  // The next picture, drawn by make through this box's Canvas() when it is
  // first needed: when the box paints, when the canvas is drawn on or read,
  // when the buffer is asked for. Until then the box holds no pixels (they
  // go now, as with DropPixels) and shows its parent's colour; a newer maker
  // replaces one not run yet. It runs once, under the model lock, and
  // leaves the canvas's pen, brush, font and pen position as it found them.
  void SetPictureMaker(std::function<void()> make);

  // vcl internal.
  QImage* BackBufferInternal();
  void PrepareBufferInternal();
  // The view has just painted the buffer; byOnPaint: as OnPaint drew it.
  void ShownInternal(bool byOnPaint);

 protected:
  void Resized() override;
  bool ClickOnMouseUp() const override { return true; }

 private:
  friend struct vcl::hooks::Access;
  void MakeBuffer();
  // Runs a pending maker; other threads wait on the lock until it is done.
  void RunMaker();
  void UpdateMakerPending();
  // Canvas()->Draw's whole picture, taken without making the buffer first;
  // false when it does not cover the box.
  bool TakeWholePicture(const QImage& src);
  // Once the drawing of the moment is done: repainted only when its pixels
  // differ from those last shown (a lamp drawn again as it was is not).
  // What was shown is known by a digest of its pixels, not a copy of them.
  void UpdateIfChanged();
  size_t shownDigest_ = 0;
  std::atomic<bool> shownKnown_{false};  // false: the next check repaints
  bool updateCheckQueued_ = false;
  // Until the buffer is made: the fills it would hold, oldest first. Each
  // resize filled its new area with the parent's colour of the time and kept
  // the old pixels, so an older fill is clipped to every later size.
  struct Fill {
    int w, h;
    unsigned rgb;
  };
  std::vector<Fill> fills_;
  std::atomic<bool> made_{false};
  // The maker of the next picture; makerPending_: one is kept or runs. Both
  // change under the model lock.
  std::function<void()> maker_;
  bool making_ = false;
  std::atomic<bool> makerPending_{false};
  std::unique_ptr<QImage> buffer_;
  std::unique_ptr<TCanvas> canvas_;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;
  TPicture* Picture() { return picture_.get(); }
  // The picture's bitmap canvas; the bitmap takes the control's size when empty.
  TCanvas* Canvas();
  bool Transparent() const;
  void SetTransparent(bool v);

 protected:
  bool ClickOnMouseUp() const override { return true; }

 private:
  void PictureChanged();
  std::unique_ptr<TPicture> picture_;
  bool transparent_ = false;
  friend class ImageView;
};

// Qt timer on the GUI thread. Enabled defaults to true and Interval to 1000,
// as the original. Enabling an enabled timer does not restart it; changing
// the interval of an enabled timer does. Safe to enable from a worker.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const;
  void SetEnabled(bool v);
  int Interval() const;
  void SetInterval(int ms);
  // Runs OnTimer now, as the timer would.
  void Fire();

  TNotifyEvent OnTimer;

 private:
  void ApplyTimer(bool restart);
  QTimer* timer_ = nullptr;
  bool enabled_ = true;
  int interval_ = 1000;
};

enum TColorBoxFlag { cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone,
                     cbIncludeDefault, cbCustomColor, cbPrettyNames };
using TColorBoxStyle = TSet<TColorBoxFlag>;

// A drop-down list of colours: each item's object is its TColor.
class TColorBox : public TComboBox {
 public:
  explicit TColorBox(TComponent* owner);
  TColorBoxStyle ColorStyle() const;
  // Refills the items with the standard lists the style names.
  void SetColorStyle(TColorBoxStyle s);
  // The selected item's colour (clBlack when none).
  TColor Selected() const;
  TColor Colors(int i) const;
  int AddColor(const String& name, TColor c);

 protected:
  void DecorateItems() override;

 private:
  void FillStandard();
  TColorBoxStyle colorStyle_;
};

class TControlScrollBar {
 public:
  explicit TControlScrollBar(class TScrollBox* box, bool vertical);
  int Position() const;
  void SetPosition(int v);
  int Size() const;   // thickness of the bar when it shows
  void SetVisible(bool v);

 private:
  TScrollBox* box_;
  bool vertical_;
};

namespace vcl {
// vcl internal: sizes the content widget of a scrolling view to hold the
// visible children of c, and never smaller than the room the view leaves it
// inside a width x height frame (less a bar where the other direction needs
// one), so that a bar shows only where a child reaches past that room.
void FitScrollContent(const TWinControl* c, QWidget* content, int width, int height);
// The right and bottom edges of c's visible children.
TPoint ChildrenExtent(const TWinControl* c);
}  // namespace vcl

// A scrolling area: children sit on its content at absolute positions and
// the content grows to hold them.
class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  ~TScrollBox() override;
  TControlScrollBar* HorzScrollBar() { return &horz_; }
  TControlScrollBar* VertScrollBar() { return &vert_; }
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle s);
  // On: the box shows no bars and grows past the size given to it to hold
  // its children, so that the scrolling view around it scrolls them.
  bool AutoSize() const;
  void SetAutoSize(bool v);
  void SetBounds(int left, int top, int width, int height) override;
  QWidget* ClientWidget() const override { return content_; }
  // vcl internal: resize the content to hold every child.
  void UpdateContentSize();
  void ChildPlacementChanged() override { UpdateContentSize(); }
  int ClientWidth() const override;
  int ClientHeight() const override;

 protected:
  void ApplyColor() override;
  void Resized() override;
  bool ViewEvent(QObject* watched, QEvent* e) override;

 private:
  friend class TControlScrollBar;
  QWidget* content_ = nullptr;
  TControlScrollBar horz_;
  TControlScrollBar vert_;
  TBorderStyle borderStyle_ = bsSingle;
  bool autoSize_ = false;
  int givenWidth_ = 0, givenHeight_ = 0;
};

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;
  // Owned by the button; changes show at once.
  TBitmap* Glyph() { return glyph_.get(); }
  void SetGlyph(const TBitmap* bmp);
  bool Down() const;
  int GroupIndex() const;
  // As the user: group/down handling, then OnClick.
  void Click() override;

 protected:
  void ApplyCaption() override;
  void ApplyHint() override;
  void ApplyAccessibleName() override;
  // Return or Enter presses the focused button, as it does a push button.
  bool ViewEvent(QObject* watched, QEvent* e) override;

 private:
  friend struct vcl::hooks::Access;
  void ApplyGlyph();
  // A picture without a caption is named by its hint.
  void ShowName();
  void ApplyDown();
  void RaiseGroupSiblings();
  std::unique_ptr<TBitmap> glyph_;
  bool down_ = false;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
};

// Up and down arrows; held down they repeat.
class TCSpinButton : public TWinControl {
 public:
  explicit TCSpinButton(TComponent* owner);
  TWinControl* FocusControl() const;
  void SetFocusControl(TWinControl* c);
  // As the user clicking an arrow.
  void UpClick();
  void DownClick();

  vcl::Event<TNotifyEvent> OnUpClick;
  vcl::Event<TNotifyEvent> OnDownClick;

 protected:
  void ApplyGeometry() override;

 private:
  TWinControl* focusControl_ = nullptr;
  QWidget* up_ = nullptr;
  QWidget* down_ = nullptr;
};
