// The start every wire-time benchmark shares: the offscreen platform unless
// one is chosen, the application, and the number of runs (--runs N, at
// least 5; the median of them is reported).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "vcl/forms.h"

inline int StartWireBench(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(5, std::atoi(argv[i + 1]));
  vcl::InitApplication(argc, argv);
  return runs;
}
