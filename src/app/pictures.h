#pragma once
// The program's pictures, drawn in code and registered under their resource
// names ("LEDON", "RELEOFF", "DIAGR", ...) so that any bitmap or glyph can
// take one with LoadFromResourceName. "COM_OPEN" and "COM_CLOSE" are the
// link's own.
#include <cstdint>

#include "platform/text.h"

class TBitmap;

// Registers every picture name (once; later calls do nothing).
void RegisterProgramPictures();

// The 20 shared pictures of the measurement and KPDN pages (ResourceBitmaps):
// created empty by CreateSharedBitmaps, filled by LoadSharedBitmap, never
// released. Null for any other name.
void CreateSharedBitmaps();
TBitmap* ResourceBitmap(const String& name);
// Loads the named resource into its shared bitmap and returns it.
TBitmap* LoadSharedBitmap(const String& name);

// The angle marks of the phasor diagram background "DIAGR" (375 x 375, grid
// centred at (189, 189)): text and top-left corner.
struct DiagramMark {
  const char* text;
  int left, top;
};
extern const DiagramMark kDiagramMarks[4];
// The colours of its grid: rings and radial lines, then the axes.
extern const uint32_t kDiagramGridColors[2];
