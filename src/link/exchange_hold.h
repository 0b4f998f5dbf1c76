#pragma once
// Where a test holds the worker inside an exchange, as a busy desktop does:
// the exchange tells the installed hold each step it reaches and goes on
// when the hold returns. The program installs none; only tests do.
#include <cstdint>

namespace link_hold {

enum class ExchangeStep {
  BeforeLook,     // before the port is asked whether bytes wait
  BeforeTake,     // between that look and the read of what waits
  BeforeWrite,    // before the last look ahead of the write, and the write
  AfterLastLook,  // between that look and the write
  WriteEntry,     // at the entry of the port's write
  InWrite,        // in the port's write, right after its system call
  AfterWrite,     // after the write and the read of what waited before it, before the reply is read
};

class ExchangeHold {
 public:
  virtual ~ExchangeHold() = default;
  // `exchange`: the exchange's number on its object (TMODBUS::ExchangeCount).
  virtual void At(ExchangeStep step, uint32_t exchange) = 0;
};

// The installed hold, or null (always in the program).
ExchangeHold* Installed();
void Install(ExchangeHold* hold);

}  // namespace link_hold
