#pragma once
// What the measurement page shows for a variant: how many indicator rows of
// each group are visible, and the visibility and caption of named controls.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "pages/measure/measurepage.h"

namespace measure_checks {

struct Expect {
  const char* control;
  bool visible;
  const char* caption;  // nullptr: not checked
};

// Visible rows; panelInputs are the SInput group's.
struct Rows {
  int relays, inputs, leds, panelInputs;
};

// Visible entries 1..count (entry 0 is unused).
template <class T, std::size_t N>
int CountVisible(const std::array<T*, N>& row, int count) {
  int n = 0;
  for (int i = 1; i <= count; ++i) n += row[static_cast<std::size_t>(i)]->Visible() ? 1 : 0;
  return n;
}

// `owner` holds the named controls (the main window).
inline void ExpectShows(const TComponent& owner, const TMeasurePage& p, const Rows& rows,
                        const std::vector<Expect>& expects) {
  EXPECT_EQ(CountVisible(p.M5K, 8), rows.relays);
  EXPECT_EQ(p.GroupBox8->Visible() ? CountVisible(p.M5DI, 8) : 0, rows.inputs);
  EXPECT_EQ(CountVisible(p.M5LED, 16), rows.leds);
  EXPECT_EQ(p.SInput->Visible() ? CountVisible(p.SDI, 14) : 0, rows.panelInputs);
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.control);
    TControl* control = owner.Find<TControl>(e.control);
    if (!control) {
      ADD_FAILURE() << "no control " << e.control;
      continue;
    }
    EXPECT_EQ(control->Visible(), e.visible);
    if (e.caption) {
      EXPECT_EQ(control->Caption(), e.caption);
    }
  }
}

}  // namespace measure_checks
