// The machine's printers and drivers named for a message that says which ones exist, e.g.
// "the printers are "Office", "Lab"".
#pragma once

#include <string>

namespace host {

std::string KnownPrinters();
std::string KnownDrivers();

}  // namespace host
