#pragma once
// The heap the main window is built in.

namespace platform {

// The main window builds some thousands of widgets at start, some megabytes
// of small blocks. Taken from the system a 4 KiB page at a time, each first
// touch of a page is a fault, and those faults cost more than the building
// itself. This grows the heap once by a large pad and asks the kernel to back
// it with 2 MiB pages where it can: a handful of faults instead of thousands.
// Call it first thing in main(), and EndStartHeap() once the main window is
// built. Where the kernel or the C library offers neither, they do nothing.
void PrepareStartHeap();

// Back to the C library's pad: memory freed later goes back to the system as
// before.
void EndStartHeap();

}  // namespace platform
