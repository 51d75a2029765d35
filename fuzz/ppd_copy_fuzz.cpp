// The kept copy of a PPD beside the driver store's file: any bytes after a header that matches
// the file, as a damaged or foreign copy would be. A copy read back must encode to what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/psdriver/ppd_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const host::PpdSource source{5471, 1797000000123456789, 42, "zh_CN.UTF-8"};
    // The header of a copy made from this source: what any copy of the file starts with.
    const std::string empty = host::EncodePpdModel(source, host::PpdModel{});
    const size_t header = empty.size() - 4 * sizeof(uint64_t);  // up to the nickname's length
    std::string bytes = empty.substr(0, header);
    bytes.append(reinterpret_cast<const char*>(data), size);
    const auto model = host::DecodePpdModel(bytes, source);
    if (model && host::EncodePpdModel(source, *model) != bytes) {
        std::abort();
    }
    return 0;
}
