#pragma once
// TForm and TApplication.
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "vcl/controls.h"

class TMainMenu;
class QEventLoop;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A top-level window. Width/Height include the frame (kFrameWidth,
// kFrameHeight); controls are placed in the client area, under the menu bar.
class TForm : public TWinControl {
 public:
  static constexpr int kFrameWidth = 8;    // both side borders
  static constexpr int kFrameHeight = 27;  // caption bar and borders

  explicit TForm(TComponent* owner);
  ~TForm() override;

  void SetVisible(bool v) override;
  void Show();
  void Hide();
  // Closes as the close box does: OnCloseQuery, OnClose (caHide by
  // default; caFree releases, caNone keeps it open). A modal form gets
  // ModalResult mrCancel. Closing the main form ends the program.
  void Close();
  // Runs a nested event loop until ModalResult becomes non-zero (a button's
  // ModalResult, SetModalResult, Close, including from the form's own
  // timer) or the program ends (then mrCancel). In test mode the modal
  // responder of the test hooks is asked first.
  TModalResult ShowModal();
  TModalResult ModalResult() const;
  void SetModalResult(TModalResult r);
  bool Modal() const;
  // Deletes the form once the current event is over.
  void Release();

  TBorderIcons BorderIcons() const;
  // Without biSystemMenu there is no close box, and the window manager's
  // close request is ignored.
  void SetBorderIcons(TBorderIcons b);
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle s);
  TPosition Position() const;
  void SetPosition(TPosition p);
  // Key events reach the form's handlers before the focused control's.
  bool KeyPreview() const;
  void SetKeyPreview(bool v);
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  // The smallest client area the user can size the window to; the menu bar
  // comes on top of it.
  void SetMinClientSize(int width, int height);
  TMainMenu* Menu() const;
  void SetMenu(TMainMenu* m);
  // Fires OnCreate. Derived forms call it at the end of their constructor.
  void DoCreate();
  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // vcl internal.
  QWidget* ClientWidget() const override { return client_; }
  void CloseRequestedByWindowInternal();
  // Enter/Esc not eaten by the focused control: Default/Cancel button.
  bool DialogKeyInternal(uint16_t vk);
  // The reading (vcl/reading.h) is to catch up once the current event is
  // handled: true when no catch-up was queued yet. Taken: none is queued.
  bool QueueReadingInternal();
  void ReadingTakenInternal() { readingQueued_ = false; }

 protected:
  void ApplyCaption() override;
  void ApplyGeometry() override;
  void ApplyVisible() override;
  void ApplyColor() override;
  // The user moving or resizing the window updates the model.
  bool ViewEvent(QObject* watched, QEvent* e) override;

 private:
  void ApplyFlags();
  void PlaceOnScreen();
  bool CloseQuery();
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  QEventLoop* modalLoop_ = nullptr;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  bool keyPreview_ = false;
  TMainMenu* menu_ = nullptr;
  QWidget* client_ = nullptr;
  int minClientWidth_ = 0;
  int minClientHeight_ = 0;
  bool placed_ = false;
  bool released_ = false;
  bool applyingGeometry_ = false;
  bool readingQueued_ = false;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  TForm* MainForm() const;
  void SetMainForm(TForm* f);
  // Creates a form owned by the application; the first one becomes MainForm.
  template <class T, class... A>
  T* CreateForm(A&&... args) {
    T* f = new T(this, std::forward<A>(args)...);
    if (!MainForm()) SetMainForm(f);
    return f;
  }
  String Title() const;
  void SetTitle(const String& s);

  // Shows the main form and runs the event loop until Terminate.
  int Run();
  // Ends every running (and nested) event loop; Run then returns.
  void Terminate();
  bool Terminated() const;
  // Handles pending events once.
  void ProcessMessages();
  // Runs the event loop for ms milliseconds (timers fire, queued updates
  // from workers arrive).
  void ProcessMessagesFor(int ms);

  // Modal message box: IDOK/IDYES/IDNO/IDCANCEL/... In test mode recorded
  // and answered by the responder (or the default button) without blocking.
  // From a worker thread it runs on the GUI thread and waits for it.
  int MessageBox(const String& text, const String& caption, unsigned flags = MB_OK);
  // Shows the exception's message (caption: Title, MB_OK | MB_ICONSTOP).
  void ShowException(const std::exception& e);

  std::function<void(TObject* Sender, const std::exception& E)> OnException;

 private:
  friend struct vcl::hooks::Access;
  TForm* mainForm_ = nullptr;
  String title_;
  std::atomic<bool> terminated_{false};
};

extern TApplication* Application;

namespace vcl {
// Creates the Qt application object and Application (once); it finds a
// Cyrillic font. Without a display (DISPLAY, WAYLAND_DISPLAY) or a platform
// named by QT_QPA_PLATFORM, or when the one named cannot be opened, it says
// so on standard error and exits with 1. WAYLAND_DISPLAY takes Wayland first.
void InitApplication(int& argc, char** argv);
// InitApplication with no arguments when nothing exists yet.
void EnsureApplication();
}  // namespace vcl
