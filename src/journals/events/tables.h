#pragma once
// The event tables of the variants; events/dispatch.cpp maps DeviceType codes
// to them.
#include "journals/events/engine.h"

namespace events {

extern const EventTable M5Events;  // DeviceType 0, 1, 3
extern const EventTable J3Events;  // DeviceType 2
extern const EventTable MN5EventTexts;  // DeviceType 8
extern const EventTable M7Events;  // DeviceType 9
extern const EventTable J7Events;  // DeviceType 4
extern const EventTable UXEvents;  // DeviceType 12
extern const EventTable FR5EventTexts;  // DeviceType 10
extern const EventTable M57EventTexts;  // DeviceType 11

}  // namespace events
