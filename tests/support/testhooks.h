#pragma once
// Test hooks: record and answer message boxes, modal forms and file dialogs
// so that no test blocks; run the event loop for a bounded time; real input;
// what the view shows; grab a control to an image. Tests and benchmarks link
// them (relaytool_vcl_testhooks); the program does not.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"

class TForm;
class TControl;
class TWinControl;
class TBitmap;
class TOpenDialog;
class TPageControl;
class TComboBox;
class TPaintBox;
class TScrollBox;
class TStringGrid;
class TListBox;
class TTreeView;
class TTreeNode;
class TStrings;
class TCanvas;
class TComponent;
class TThread;
class TTabSheet;
class TPanel;
class TSpeedButton;

namespace vcl {

struct MessageBoxRecord {
  String Text;
  String Caption;
  unsigned Flags = 0;
  int Answer = 0;
};

struct ModalRecord {
  String FormName;
  String Caption;
  TModalResult Result = mrNone;
  bool TimedOut = false;
};

struct FileDialogRecord {
  bool Save = false;
  String Title;
  String Filter;
  String InitialDir;
  String FileName;  // as chosen (after the default extension)
  bool Accepted = false;
};

// In test mode message boxes, modal forms and file dialogs never block.
void EnableTestMode();

// Returns IDOK/IDYES/...; 0 takes the default button.
using MessageBoxResponder = std::function<int(const MessageBoxRecord& box)>;
void SetMessageBoxResponder(MessageBoxResponder r);

// Called from ShowModal after OnShow. It may set controls and Click buttons.
// If the form's ModalResult is then set, ShowModal returns it; else a
// non-zero return value becomes the ModalResult; else (0) the form runs its
// own modal loop until its code closes it (bounded by the modal timeout).
// Without a responder every modal form runs its own loop.
using ModalResponder = std::function<TModalResult(TForm& form)>;
void SetModalResponder(ModalResponder r);
// Safety bound of a modal loop in test mode (default 60000 ms, read after
// the responder ran): the form is then closed with mrCancel, its
// OnCloseQuery and OnClose passed over, and the record marked TimedOut.
void SetModalTimeoutMs(int ms);

// Sets dialog.FileName and returns true for OK. Without a responder: Cancel.
using FileDialogResponder = std::function<bool(TOpenDialog& dialog)>;
void SetFileDialogResponder(FileDialogResponder r);

std::vector<MessageBoxRecord> MessageBoxes();
std::vector<ModalRecord> ModalForms();
std::vector<FileDialogRecord> FileDialogs();
// The names that lookups of a component or an operation found nothing of
// since the last call, in order; the record is then cleared.
std::vector<String> TakeMissedLookups();
// Clears the records and the responders.
void ResetTestHooks();
// Forgets the message boxes recorded from the `first` on (a try that says
// nothing of the program), keeping the responders.
void ForgetMessageBoxesFrom(size_t first);

// Runs the event loop until pred() is true or timeoutMs passed; returns
// pred()'s last value.
bool RunUntil(const std::function<bool()>& pred, int timeoutMs);
// Runs the event loop for ms milliseconds.
void ProcessEventsFor(int ms);

// Real Qt input, for tests of the wiring between widgets and events: a left
// click at (x, y) of the control (delivered to the child widget there), and a
// key press with its character (0 for none) to the control's focused part.
void UserClick(TControl* c, int x, int y);
// Left button pressed at (x0, y0), moved to (x1, y1) and released there.
void UserDrag(TControl* c, int x0, int y0, int x1, int y1);
void UserKey(TWinControl* c, uint16_t vk, char ch = 0);
// The mouse wheel turned by `notches` (positive: away from the user) with the
// pointer at (x, y) of the control: one real wheel event to the child widget
// there, which Qt passes on to the parents that do not take it. It comes
// msAfterLast after the previous one (the default: a turn of its own).
void UserWheel(TControl* c, int x, int y, int notches, int msAfterLast = 1000);
// A key pressed and released with modifiers (ssShift, ssCtrl, ssAlt), sent
// where the keyboard focus is: the open drop-down list, else the focused
// widget of the active window.
void UserKeyToFocus(uint16_t vk, TShiftState shift = {});
// The drop-down list of a combo box opened as by its arrow; open or not.
void UserDropDown(TComboBox* c);
bool DroppedDown(TComboBox* c);
// The keyboard focus to the control as the Tab key moves it (its window
// made the active one first); true when the control's view then has it.
bool UserTabFocus(TWinControl* c);
// True when the control's view has the keyboard focus.
bool HasViewFocus(TControl* c);
// The Tab key stops at the control now: shown, enabled, taking the focus.
bool TakesTabFocus(TControl* c);
// The window manager resizing a form's window to width x height (frame
// included, as Width/Height).
void UserResizeWindow(TForm* f, int width, int height);

// As the user opening node n: the row made current in the tree's view (as
// the arrow keys make it: OnChange), then Return on it, which does what a
// double click does (OnDblClick).
void DblClickNodeByUser(TTreeView* t, TTreeNode* n);
// As the user choosing item i: a drop-down list opened, item i made current
// in it and Return pressed there (ItemIndex, OnClick, OnChange); a list's row
// made current as a click or the arrows make it (ItemIndex, OnClick). Nothing
// on a disabled control or an index out of range.
void UserChoose(TComboBox* c, int i);
void UserChoose(TListBox* l, int i);
// As the user typing s into a cell (only with goEditing): the cell text,
// then OnSetEditText. False when editing is off or the cell is fixed.
bool EditCellByUser(TStringGrid* g, int col, int row, const String& s);
// The texts of one row of a grid, column by column.
std::vector<String> RowTexts(TStringGrid* g, int row);
// Where item i of a list lies, in its client coordinates.
TRect ItemRect(TListBox* l, int i);
// The scroll box scrolled so that c shows.
void ScrollInView(TScrollBox* box, TControl* c);
// Paints the box at once (runs OnPaint) on the GUI thread.
void PaintNow(TPaintBox* b);
// The page of that index made the active one, as from code (none when out
// of range).
void SetActivePageIndex(TPageControl* pc, int i);
// How deep the node lies: 0 for a top node.
int Level(const TTreeNode* n);
// The strings separated by commas, those with a blank, comma or quote (or
// empty) in double quotes with their quotes doubled.
String CommaText(const TStrings* s);
// Whether the bitmap holds memory for its pixels.
bool HoldsPixels(const TBitmap& b);

// Canvas: where the pen is; one pixel set; the target's whole area; a bitmap
// stretched into r; a part of another canvas copied.
TPoint PenPos(const TCanvas* c);
void SetPixels(TCanvas* c, int x, int y, TColor color);
TRect ClipRect(const TCanvas* c);
void StretchDraw(TCanvas* c, const TRect& r, const TBitmap* bmp);
void CopyRect(TCanvas* c, const TRect& dest, TCanvas* src, const TRect& source);
// The bitmap written in the format of the name's extension (PNG by
// default); Exception on failure.
void SaveToFile(const TBitmap& b, const String& fileName);
// The components the component owns, in order (EListError out of range).
int ComponentCount(const TComponent* c);
TComponent* Components(const TComponent* c, int i);
// String i removed (EListError out of range).
void Delete(TStrings* s, int i);
// The extension (without the dot) a file dialog adds to a chosen name that
// has none; the folder it starts in.
String DefaultExt(TOpenDialog& d);
void SetDefaultExt(TOpenDialog& d, const String& ext);
void SetInitialDir(TOpenDialog& d, const String& dir);
// A thread not yet started or suspended; blocks until Execute has returned
// (not from the GUI thread while the worker may Synchronize); it has.
bool Suspended(const TThread& t);
void WaitFor(TThread& t);
bool Finished(const TThread& t);
// The control's place in the reading order of its parent, which Tab follows.
int TabOrder(const TWinControl* c);
// Each time a container's children were read again since the last call:
// their order ("order"), their names ("names"), or a page's descriptions of
// names that repeat ("descriptions"). The first call starts the record.
struct ReadingWorkRecord {
  const TWinControl* Container = nullptr;
  std::string Work;
};
std::vector<ReadingWorkRecord> TakeReadingWork();
// From code, no event: a tree's selection; a grid's
// current row (EInvalidOperation out of range); a grid's default column
// width (the widths set before forgotten); a panel's outer bevel; a speed
// button's group, whether its group may be all up, and the button down (only
// a grouped one stays down; it raises the others of its group).
void SetSelected(TTreeView* t, TTreeNode* n);
void SetRow(TStringGrid* g, int r);
void SetDefaultColWidth(TStringGrid* g, int w);
void SetBevelOuter(TPanel* p, TBevelCut b);
void SetDown(TSpeedButton* b, bool v);
void SetGroupIndex(TSpeedButton* b, int g);
void SetAllowAllUp(TSpeedButton* b, bool v);

// What the view shows (not the model): the text of a label, edit, button,
// check box ("[x] caption"), combo box, memo; a progress bar's value; a
// grid's "rows x cols" then its rows, cells separated by '|'; a tree's node
// texts indented by level; a tab control's visible tab captions.
String ViewText(TControl* c);

// Where the tab bar shows the tab of a page and its scroll arrows, in the
// page control's coordinates (an empty rectangle for what is not shown).
struct TabBarPlaces {
  TRect Bar;
  TRect Tab;
  TRect LeftArrow, RightArrow;
  bool LeftEnabled = false, RightEnabled = false;
};
TabBarPlaces TabBarPlacesOf(TPageControl* pc, int pageIndex);

// A caption wider than the room its control gives it, in the control's own
// font: a label's or button's text area, a check box's width less the
// indicator and the gap, a group box's title space, a grid's cells in its
// shown columns.
struct CaptionCut {
  String Text;
  int Needed = 0;
  int Room = 0;
};
std::vector<CaptionCut> CaptionsCut(TControl* c);
// Every item of the form's menu bar shows whole in the bar.
bool MenuBarWhole(TForm* f);
// A paint box on which a picture was drawn reaching past its edge.
bool PictureCut(TControl* c);
// The paint box has made its pixel buffer (it does at first need).
bool HoldsPaintBuffer(TPaintBox* b);
// The part of the control's client area that its border leaves to children.
TRect ChildArea(TWinControl* c);

// As the user scrolling to c: every scrolling page or box around it brought
// to it, the innermost first. True when c then shows whole, or fills each of
// those views that is smaller than it.
bool ScrollToSee(TControl* c);
// Whether the page's or scroll box's own view shows its vertical
// (horizontal) bar.
bool ShowsScrollBar(TWinControl* c, bool vertical);

// Renders the control (with its children) as it would show.
std::unique_ptr<TBitmap> Grab(TControl* c);
// Writes Grab(c) as PNG; path is a UTF-8 file name. False on failure.
bool GrabToPng(TControl* c, const std::string& path);

}  // namespace vcl
