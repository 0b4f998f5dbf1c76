#pragma once
// The message boxes a step of a test shows, in order.
#include <vector>

#include "support/testhooks.h"

namespace test_support {

// The texts of the message boxes shown while act runs.
template <class Act>
std::vector<String> MessagesShownBy(Act&& act) {
  const size_t before = vcl::MessageBoxes().size();
  act();
  const auto boxes = vcl::MessageBoxes();
  std::vector<String> texts;
  for (size_t i = before; i < boxes.size(); ++i) texts.push_back(boxes[i].Text);
  return texts;
}

}  // namespace test_support
