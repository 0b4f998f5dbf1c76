/*
 * Turns a save's field texts and list item indexes into register/value pairs, failing the whole
 * batch on any bad input, then hands the pairs to the host's write queue all or nothing.
 * SetBitFromIndex folds a two-entry list into one bit of a word.
 */
#include "app/writebatch.h"

#include "app/convert.h"
#include "app/pagehost.h"

bool WriteBatch::AddWhole(uint16_t reg, const String& text, int min, int max) {
  int v = 0;
  if (!ReadWholeNumber(text, min, max, v)) {
    Fail();
    return false;
  }
  Add(reg, static_cast<uint16_t>(v));
  return true;
}

bool WriteBatch::AddScaled(uint16_t reg, const String& text, int scale, double min, double max) {
  int v = 0;
  if (!ReadScaledNumber(text, scale, min, max, v)) {
    Fail();
    return false;
  }
  Add(reg, static_cast<uint16_t>(v));
  return true;
}

bool WriteBatch::AddIndex(uint16_t reg, int itemIndex, int max) {
  if (itemIndex < 0 || itemIndex > max) {
    Fail();
    return false;
  }
  Add(reg, static_cast<uint16_t>(itemIndex));
  return true;
}

bool WriteBatch::Commit(TPageHost& host) const {
  if (failed_) return false;
  const int before = host.QueuedWrites();
  for (const Pair& p : pairs_) {
    if (!host.QueueWrite(p.reg, p.value)) {
      // Trims the queue back to the count it had before this commit, so a partly queued batch
      // never stays behind.
      host.KeepQueuedWrites(before);
      return false;
    }
  }
  return true;
}

bool SetBitFromIndex(uint16_t& word, int bit, int itemIndex) {
  if (itemIndex < 0 || bit < 0 || bit > 15) return false;
  const uint16_t mask = static_cast<uint16_t>(1u << bit);
  word = static_cast<uint16_t>(itemIndex > 0 ? word | mask : word & ~mask);
  return true;
}
