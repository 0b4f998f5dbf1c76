#pragma once
// One word of a register image. The worker thread writes the image while the
// GUI thread reads it; each word is read and written whole (relaxed atomic),
// and one refresh may show a mix of old and new words.
#include <atomic>
#include <cstdint>

class RegWord {
 public:
  RegWord() noexcept : v_(0) {}
  RegWord(const RegWord& o) noexcept : v_(o.load()) {}
  RegWord& operator=(const RegWord& o) noexcept { store(o.load()); return *this; }
  RegWord& operator=(uint16_t v) noexcept { store(v); return *this; }

  operator uint16_t() const noexcept { return load(); }
  uint16_t load() const noexcept { return v_.load(std::memory_order_relaxed); }
  void store(uint16_t v) noexcept { v_.store(v, std::memory_order_relaxed); }

  // Read-modify-write by the one thread that edits the image at a time.
  RegWord& operator|=(uint16_t m) noexcept { store(static_cast<uint16_t>(load() | m)); return *this; }
  RegWord& operator&=(uint16_t m) noexcept { store(static_cast<uint16_t>(load() & m)); return *this; }
  RegWord& operator^=(uint16_t m) noexcept { store(static_cast<uint16_t>(load() ^ m)); return *this; }
  RegWord& operator+=(int d) noexcept { store(static_cast<uint16_t>(load() + d)); return *this; }
  RegWord& operator-=(int d) noexcept { store(static_cast<uint16_t>(load() - d)); return *this; }

 private:
  std::atomic<uint16_t> v_;
};
