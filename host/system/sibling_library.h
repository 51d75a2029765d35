// Libraries of the host that are loaded only when they are needed (drawing, PPD reading): each
// lies beside the library that loads it, wherever the host's libraries were put.
#pragma once

#include <string>

namespace host {

// Loads `file` from the folder of the library that holds `anchor` (any address inside it) and
// finds its `entry`; null with a one-line reason when either fails. A library is loaded once.
void* LoadSiblingEntry(const void* anchor, const char* file, const char* entry, std::string& error);

}  // namespace host
