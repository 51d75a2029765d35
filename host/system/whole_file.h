// A whole file read in one piece: sized from the file when it can be, so a large document is read
// with one allocation and no copying; pipes and the like are read to their end.
#pragma once

#include <optional>
#include <string>

namespace host {

// Nullopt when the file cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);
std::optional<std::string> ReadWholeFile(int descriptor);

}  // namespace host
