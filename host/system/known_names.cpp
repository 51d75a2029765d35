#include "host/system/known_names.h"

#include <vector>

#include "host/system/printer_store.h"
#include "host/system/utf.h"

namespace host {

namespace {

// A message stays one readable line on a machine with many printers.
constexpr size_t MostNamed = 8;

std::string Listed(const std::vector<std::u16string>& names, const std::string& kind,
                   const std::string& none) {
    if (names.empty()) {
        return none;
    }
    std::string text = "the " + kind + (names.size() == 1 ? " is " : "s are ");
    for (size_t i = 0; i < names.size() && i < MostNamed; ++i) {
        text += (i == 0 ? "\"" : ", \"") + ToUtf8(names[i]) + "\"";
    }
    return names.size() > MostNamed
               ? text + " and " + std::to_string(names.size() - MostNamed) + " more"
               : text;
}

}  // namespace

std::string KnownPrinters() {
    return Listed(PrinterStore::PrinterNames(), "printer",
                  "the machine has no printer yet: add one with qvhost printer add");
}

std::string KnownDrivers() {
    return Listed(PrinterStore::DriverNames(), "installed driver",
                  "no driver is installed yet: install one with qvhost driver add");
}

}  // namespace host
