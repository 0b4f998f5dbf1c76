#include "app/page.h"

namespace {
std::vector<MainPageFactory>& Factories() {
  static std::vector<MainPageFactory> factories;
  return factories;
}
}  // namespace

void RegisterMainPage(MainPageFactory factory) { Factories().push_back(std::move(factory)); }

const std::vector<MainPageFactory>& RegisteredMainPages() { return Factories(); }
