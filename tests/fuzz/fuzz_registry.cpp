// The target list and the oracle report, shared by both drivers.
#include <cstdio>
#include <cstdlib>

#include "fuzz.h"

namespace fuzz {

std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

void Fail(const char* target, const char* what, const uint8_t* data, size_t size) {
  std::fprintf(stderr, "\n== fuzz oracle broken in %s: %s\n== input (%zu bytes):", target, what, size);
  for (size_t i = 0; i < size; ++i) std::fprintf(stderr, "%s%02X", i % 32 == 0 ? "\n" : " ", data[i]);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace fuzz
