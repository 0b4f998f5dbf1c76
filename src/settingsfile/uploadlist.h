#pragma once
// The registers a settings-file upload offers to the write queue, per
// variant code, in the order they are written.
#include <cstdint>
#include <vector>

namespace ustfile {

// Each register at most once; empty for codes 5, 6 and above 12.
std::vector<uint16_t> UploadRegisters(int deviceType);

}  // namespace ustfile
