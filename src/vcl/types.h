/*
 * Defines the plain value types the control layer passes around: a 32-bit set template over small
 * enums, BGR colour codes with a system-colour range, points and rectangles, enums for alignment,
 * borders and window placement, modal results, message-box flags and key codes. TSet underlies
 * TShiftState, TOwnerDrawState and TBorderIcons, so all flag sets combine with << and + and are
 * tested with Contains. The colour helpers pack and unpack channels with red in the low byte.
 */
#pragma once
// Plain value types of the control layer: colours, rectangles, small sets,
// key codes, modal results and message-box flags.
#include <cstdint>
#include <initializer_list>

#include "platform/text.h"

// A small set over an enum whose values are 0..31, as the original's
// "set of" types: Shift.Contains(ssCtrl), Style << fsBold.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  // Each listed value sets its bit. A repeated value sets the same bit again, so {ssCtrl, ssCtrl}
  // equals {ssCtrl}, and an empty list gives the empty set.
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  // << and >> change the set in place and return it, so calls chain: s << ssShift << ssCtrl.
  // Removing an absent value leaves the bits as they were.
  constexpr TSet& operator<<(E e) { bits_ |= Bit(e); return *this; }
  constexpr TSet& operator>>(E e) { bits_ &= ~Bit(e); return *this; }
  // + is the union and - the difference, both as new sets: {ssShift, ssCtrl} - {ssCtrl} keeps only
  // bit 0.
  constexpr TSet operator+(TSet o) const { TSet r; r.bits_ = bits_ | o.bits_; return r; }
  constexpr TSet operator-(TSet o) const { TSet r; r.bits_ = bits_ & ~o.bits_; return r; }
  // The defaulted comparison compares bits_, so two sets are equal when they hold the same values,
  // whatever order they were added in.
  constexpr bool operator==(const TSet&) const = default;

 private:
  // Every enum value must be below 32, since shifting a uint32_t by 32 or more is undefined
  // behaviour. For example, ssCtrl is 2, which gives the mask 0x4.
  static constexpr uint32_t Bit(E e) { return uint32_t(1) << static_cast<unsigned>(e); }
  // Bit n is set when enum value n is a member.
  uint32_t bits_ = 0;
};

// Colours are BGR: 0x0000FF is red. Values with the top byte 0xFF are system
// colours resolved by ColorToRGB.
using TColor = uint32_t;

// The blue channel is in the high byte, so clNavy 0x800000 is dark blue and clMaroon 0x000080 is
// dark red.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
// Their top bytes, 0x1F and 0x20, are neither 0 nor 0xFF, so these two can be mistaken neither for
// a plain colour nor for a system colour.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The low byte holds the system index, from 0 for clScrollBar to 24 for clInfoBk, so (c &
// clSystemColor) == clSystemColor tells a system colour from a plain one.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// System colours to plain BGR (the classic Windows scheme); others unchanged.
TColor ColorToRGB(TColor c);
// RGB(255, 0, 0) gives 0x0000FF, which is clRed. RGB(0x12, 0x34, 0x56) gives 0x563412.
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
// Each getter masks out one byte and ignores the top byte. So GetRValue(clHighlight) yields 13,
// the system index and not a red channel; resolve system colours with ColorToRGB first.
constexpr uint8_t GetRValue(TColor c) { return uint8_t(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return uint8_t((c >> 16) & 0xFF); }

struct TPoint {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};
constexpr TPoint Point(int x, int y) { return TPoint{x, y}; }

// Right and Bottom are exclusive, as in the original.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // These are plain differences, which is exactly right for exclusive edges: Rect(10, 20, 110, 45)
  // is 100 wide and 25 high. When Right is less than Left the width is negative, because nothing
  // clamps it.
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool operator==(const TRect&) const = default;
};
// Takes the four edges, not an origin and a size.
constexpr TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}

enum TShiftFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftFlag>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TOwnerDrawFlag { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault };
using TOwnerDrawState = TSet<TOwnerDrawFlag>;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarKind { sbHorizontal, sbVertical };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

// Modal results.
using TModalResult = int;
// The modal results share their numbers with the ID answers below: mrOk and IDOK are both 1, up to
// mrNo and IDNO, which are both 7. A message-box answer therefore compares directly with a modal
// result. mrNone, 0, means no result.
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

// Message boxes: buttons, icons, default button; answers.
constexpr unsigned MB_OK = 0x0;
// The flags fall into groups: the buttons take the low nibble (0 to 5), the icons take 0x10 to
// 0x40, the default button takes 0x100 or 0x200, and modality takes 0x1000 or 0x2000. They are
// combined with |, for example MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124.
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONHAND = 0x10;
// Aliases share one value, so HAND, ERROR and STOP cannot be told apart once set, and the same
// holds for the other alias pairs.
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// MB_DEFBUTTON1 and MB_APPLMODAL are 0 and add no bits. Testing for them with & always yields 0,
// so compare the masked group instead.
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Virtual key codes as OnKeyDown sees them.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
// VK_MENU is the Alt key, and VK_PRIOR and VK_NEXT are Page Up and Page Down, following the
// Windows key names these constants use.
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_F1 = 0x70;
constexpr uint16_t VK_F12 = 0x7B;
