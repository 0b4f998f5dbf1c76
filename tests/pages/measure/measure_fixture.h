#pragma once
// The main window with every page, no port, and a terminal image of a chosen
// variant set directly (as emulation does): the measurement page is driven
// through InputOutput and its layout operations.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "app/pictures.h"
#include "link/modbus.h"
#include "pages/measure/measurepage.h"
#include "support/page_window.h"
#include "vcl/graphics.h"

namespace measure_test {

constexpr const char* kPictureNames[] = {"LEDON",  "LEDOFF",  "INPUTON",      "INPUTOFF",
                                         "RELEON", "RELEOFF", "TELE_OK_TRUE", "TELE_OK_FALSE",
                                         "Blok_En", "Blok_Dis", "NORMA", "AVAR", "PREAVAR"};

// True when every opaque pixel of the picture that falls on the canvas
// shows at the same place.
inline bool Shows(TCanvas* canvas, TBitmap* picture) {
  const TColor transparent = picture->TransparentColor();
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) {
      const TColor c = picture->Canvas()->Pixels(x, y);
      if (picture->Transparent() && c == transparent) continue;
      const TColor shown = canvas->Pixels(x, y);
      if (shown != clNone && shown != c) return false;
    }
  return true;
}

// The name of the shared picture last drawn on the canvas ("" for none).
inline std::string PictureOn(TCanvas* canvas) {
  std::string found;
  for (const char* name : kPictureNames)
    if (Shows(canvas, ResourceBitmap(name))) found += found.empty() ? name : std::string("|") + name;
  return found;
}
inline std::string PictureOf(TPaintBox* box) { return PictureOn(box->Canvas()); }
inline std::string GlyphOf(TSpeedButton* b) {
  if (b->Glyph()->Empty()) return "";
  return PictureOn(b->Glyph()->Canvas());
}

using Regs = std::initializer_list<std::pair<uint16_t, uint16_t>>;

class MeasurePageTest : public window_test::PageWindowTest<TMeasurePage> {
 protected:
  // A new terminal of the variant with a zeroed image.
  void Terminal(int deviceType) {
    delete form_->Device;
    form_->Device = new TMODBUS(1, FullImageRegs, platform::InvalidSerialHandle, 0);
    form_->DeviceType = deviceType;
  }
  void Set(Regs regs) {
    for (const auto& [reg, value] : regs) form_->Device->RegImage[reg] = value;
  }
  TControl* Control(const std::string& name) const {
    TControl* c = form_->Find<TControl>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  String Caption(const std::string& name) const {
    TControl* c = Control(name);
    return c ? c->Caption() : String("<none>");
  }
  bool Visible(const std::string& name) const {
    TControl* c = Control(name);
    return c && c->Visible();
  }
  std::string Picture(const std::string& name) const {
    auto* box = form_->Find<TPaintBox>(name);
    EXPECT_NE(box, nullptr) << name;
    return box ? PictureOf(box) : "<none>";
  }

};

}  // namespace measure_test
