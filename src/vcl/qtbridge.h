#pragma once
// Private to src/vcl: conversions between the layer's types and Qt's.
#include <QColor>
#include <QObject>
#include <QString>

#include "platform/text.h"
#include "vcl/types.h"

class TControl;
class QFont;
class QImage;
class QWidget;

namespace vcl {

inline QString ToQ(const String& s) {
  return QString::fromUtf8(platform::Cp1251ToUtf8(s));
}
inline String FromQ(const QString& s) {
  const QByteArray u = s.toUtf8();
  return platform::Utf8ToCp1251(std::string_view(u.constData(), size_t(u.size())));
}
inline QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
inline TColor FromQRgb(unsigned argb) {
  return RGB(uint8_t((argb >> 16) & 0xFF), uint8_t((argb >> 8) & 0xFF), uint8_t(argb & 0xFF));
}
inline unsigned ToQRgb(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return 0xFF000000u | (unsigned(GetRValue(rgb)) << 16) | (unsigned(GetGValue(rgb)) << 8) |
         unsigned(GetBValue(rgb));
}

// The tree's rows read with a press action that opens them, and a page
// control read as no focus stop of its own (its tab bar is). After the
// application exists (the factories installed last are asked first).
void InstallTreeAccessibility();
// Drop-down lists read by the name given to them (Qt on Linux reads the item
// they show). Likewise after the application exists.
void InstallComboAccessibility();
// A grid's cells read with a press action that runs the row's double-click
// action. Likewise after the application exists.
void InstallGridAccessibility();

// The font a group box's title is drawn in, or null for a widget that is not
// a group box's view. GUI thread.
const QFont* GroupTitleFont(const QWidget* w);

// Shift, Ctrl, Alt and the mouse buttons as the handlers get them.
TShiftState ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);

// The face of the sans captions. The first call (on the GUI thread, once the
// application exists) registers it.
const QString& SansFamily();

// The object queued GUI calls are delivered to.
QObject* Dispatcher();

// A hidden parent for views made before their control has a parent: a widget
// made without a parent keeps a window's extra data for good. It holds the
// default font, so a view moved into a window of that font gets no font
// change (which makes a combo box build its popup list). GUI thread.
QWidget* ViewNursery();
// Where a control's view is made: inside the parent a vcl::MadeIn names
// (once: a view made after that goes to the nursery), else the nursery.
QWidget* ViewBirthplace();

// Gives the widget colour c for role unless it already shows it (inherited
// or its own): an own palette costs memory per widget. A widget without a
// parent, or still in the nursery, keeps what it has; its control applies the
// colour again when the parent or the inherited palette changes. GUI thread.
void ShowColorRole(QWidget* w, int role, TColor c);

// A 32-bit copy of img with the pixels of colour key (alpha ignored) made
// fully transparent: how a bitmap's transparent colour is left out.
QImage WithoutColor(const QImage& img, unsigned key);
// True when src, drawn opaque at (0, 0) on an image of this size and format,
// covers it whole at its own size: the image may share src's pixels instead.
bool CoversWhole(const QImage& src, int width, int height, int format);

// A file name (1251) as the OS wants it.
inline QString ToQPath(const String& s) { return ToQ(s); }

}  // namespace vcl
