/*
 * Keeps main-page registrations in one function-local static list, appended by RegisterMainPage in
 * call order and read through RegisteredMainPages.
 */
#include "app/page.h"

#include <algorithm>

namespace {
std::vector<RegisteredPage>& Pages() {
  // Built on first call, so registrations made during other static initialisation find the list
  // ready.
  static std::vector<RegisteredPage> pages;
  return pages;
}
}  // namespace

bool RegisteredPage::Serves(int type) const {
  return Family.empty() || std::find(Family.begin(), Family.end(), type) != Family.end();
}

void RegisterMainPage(MainPageFactory factory, std::vector<int> family) {
  Pages().push_back({std::move(factory), std::move(family)});
}

const std::vector<RegisteredPage>& RegisteredMainPages() { return Pages(); }
