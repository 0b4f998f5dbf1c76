#pragma once
// The splash picture: a JPEG carried inside the program, decoded by the
// image layer's JPEG reader.
#include <cstddef>
#include <cstdint>

class TPicture;

extern const uint8_t SplashJpeg[];
extern const size_t SplashJpegSize;

// False (picture left empty) when the JPEG cannot be decoded.
bool LoadSplashPicture(TPicture* picture);
