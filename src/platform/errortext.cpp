#include "platform/errortext.h"

#include <atomic>
#include <cstring>

namespace platform {

namespace {

std::atomic<ErrorTextSource> TheSource{nullptr};

}  // namespace

String SystemErrorText(int err) {
  if (ErrorTextSource source = TheSource.load()) return source(err);
  return Utf8ToCp1251(std::strerror(err));
}

void SetErrorTextSource(ErrorTextSource source) { TheSource.store(source); }

}  // namespace platform
