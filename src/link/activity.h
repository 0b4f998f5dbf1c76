#pragma once
// When the link last made progress: every exchange that ends (answered or
// not) and every command the worker starts note the time. The watchdog closes
// the program only when this clock stands still for its whole interval.
#include <cstdint>

void NoteLinkActivity();
// Steady milliseconds of the last note (0 before any).
uint64_t LastLinkActivityMs();
// The same clock, now.
uint64_t LinkClockMs();

// Notes activity when it leaves scope (covers every return path).
struct LinkActivityNote {
  LinkActivityNote() = default;
  LinkActivityNote(const LinkActivityNote&) = delete;
  LinkActivityNote& operator=(const LinkActivityNote&) = delete;
  ~LinkActivityNote() { NoteLinkActivity(); }
};
