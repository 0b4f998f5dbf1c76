// libFuzzer entry: the one target linked into this binary (libfuzzer.sh).
// With RELAYTOOL_FUZZ_CORPUS set, start-up first writes the target's start
// inputs into that directory, so the corpus begins from well-formed replies.
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("RELAYTOOL_FUZZ_CORPUS");
  if (!dir) return 0;
  for (const fuzz::Target& t : fuzz::Targets()) {
    int n = 0;
    for (const fuzz::Bytes& in : t.startInputs()) {
      std::ofstream f(std::string(dir) + "/start-" + t.name + "-" + std::to_string(n++), std::ios::binary);
      f.write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const fuzz::Target& t : fuzz::Targets()) t.run(data, size);
  return 0;
}
