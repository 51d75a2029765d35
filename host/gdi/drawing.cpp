#include "host/gdi/drawing.h"

#include <cstdio>

#include "host/system/sibling_library.h"

namespace host {

namespace {

Drawing* Load() {
    std::string error;
    using Entry = Drawing* (*)();
    const auto entry = reinterpret_cast<Entry>(LoadSiblingEntry(
        reinterpret_cast<const void*>(&Drawings), "libqvdrawing.so", "QvDrawingLibrary", error));
    if (entry == nullptr) {
        std::fprintf(stderr, "qvhost: the drawing library is missing: %s\n", error.c_str());
        return nullptr;
    }
    return entry();
}

}  // namespace

Drawing* Drawings() {
    static Drawing* const drawing = Load();
    return drawing;
}

std::unique_ptr<ImageDC> MakeImage(int width, int height, int dpi) {
    Drawing* drawing = Drawings();
    return drawing != nullptr ? drawing->Image(width, height, dpi) : nullptr;
}

}  // namespace host
