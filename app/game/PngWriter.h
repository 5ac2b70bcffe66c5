// Writes a Picture as a PNG file (8-bit RGBA, zlib-compressed), for script screenshots under
// any backend. Written to a temporary file and renamed, so a reader never sees half a picture.
#pragma once

#include <string>
#include <vector>

#include "platform/Picture.h"

namespace plimsy {

// The PNG bytes of a picture.
std::vector<unsigned char> EncodePng(const Picture& picture);
// Returns an error text, empty on success.
std::string WritePng(const Picture& picture, const std::string& path);

}  // namespace plimsy
