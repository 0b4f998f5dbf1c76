#pragma once
// The pairs of one save, built in full before any of them reaches WriteQueue.
// A save converts every field into the batch; a failed conversion marks the
// batch failed, and only a batch without failure is committed, so a refused
// save leaves neither pairs for the next write job nor values in the image.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/text.h"

class TPageHost;

class WriteBatch {
 public:
  struct Pair {
    uint16_t reg;
    uint16_t value;
  };

  void Add(uint16_t reg, uint16_t value) { pairs_.push_back({reg, value}); }
  // Each adds the pair, or marks the batch failed and adds nothing; the
  // result says which. Readers as in app/convert.h.
  bool AddWhole(uint16_t reg, const String& text, int min, int max);
  bool AddScaled(uint16_t reg, const String& text, int scale, double min, double max);
  // A list's item index: -1 (no item shown) or above max fails.
  bool AddIndex(uint16_t reg, int itemIndex, int max);
  void Fail() { failed_ = true; }

  bool Failed() const { return failed_; }
  const std::vector<Pair>& Pairs() const { return pairs_; }

  // QueueRegisterWrite for every pair in order (in emulation the values go
  // straight into RegImage). False, with WriteQueue as it was, when the batch
  // has failed or the queue would overflow.
  bool Commit(TPageHost& host) const;

 private:
  std::vector<Pair> pairs_;
  bool failed_ = false;
};

// Bit `bit` of word from a two-entry list: set for an index above 0, cleared
// for 0. False, word unchanged, for -1 (no item shown).
bool SetBitFromIndex(uint16_t& word, int bit, int itemIndex);
