#pragma once
// Fuzz targets. Each harness file registers one target with FUZZ_TARGET; the
// GCC driver (fuzz_main.cpp) runs every registered target through its own
// mutation loop from a fixed random start, and a libFuzzer build
// (libfuzzer.sh) runs one. See README.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

struct Target {
  const char* name;
  // One execution. A broken oracle calls Fail; a sanitizer reports by itself.
  void (*run)(const uint8_t* data, size_t size);
  // Well-formed inputs that the mutations start from.
  std::vector<Bytes> (*startInputs)();
};

std::vector<Target>& Targets();

struct Registration {
  explicit Registration(const Target& t) { Targets().push_back(t); }
};

// Reports a broken oracle with the input in hex and aborts.
[[noreturn]] void Fail(const char* target, const char* what, const uint8_t* data, size_t size);

}  // namespace fuzz

#define FUZZ_TARGET(name, run, startInputs) \
  static const ::fuzz::Registration fuzz_registration_##name(::fuzz::Target{#name, run, startInputs})
