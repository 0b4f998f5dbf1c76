/*
 * Maps a variant code to its event table by a linear scan of a fixed list; several codes may share
 * one table.
 */
#include "journals/events/tables.h"

namespace events {

namespace {

struct Dispatch {
  int deviceType;
  const EventTable* table;
};

// One line per variant code with event texts.
constexpr Dispatch DispatchTable[] = {
    {0, &M5Events},
    {1, &M5Events},
    {3, &M5Events},
    {2, &J3Events},
    {8, &MN5EventTexts},
    {9, &M7Events},
    {4, &J7Events},
    {12, &UXEvents},
    {10, &FR5EventTexts},
    {11, &M57EventTexts},
};

}  // namespace

const EventTable* EventTableFor(int deviceType) {
  // The first matching line wins; an unlisted code gives nullptr.
  for (const Dispatch& d : DispatchTable)
    if (d.deviceType == deviceType) return d.table;
  return nullptr;
}

}  // namespace events
