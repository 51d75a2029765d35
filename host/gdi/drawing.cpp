#include "host/gdi/drawing.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

namespace host {

namespace {

constexpr const char* LibraryFile = "libqvdrawing.so";
constexpr const char* EntryName = "QvDrawingLibrary";

// Beside this library, wherever the host's libraries were put.
std::filesystem::path LibraryPath() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&Drawings), &self) == 0 || self.dli_fname == nullptr) {
        return LibraryFile;
    }
    return std::filesystem::path(self.dli_fname).parent_path() / LibraryFile;
}

Drawing* Load() {
    void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "qvhost: cannot load the drawing library: %s\n", dlerror());
        return nullptr;
    }
    using Entry = Drawing* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, EntryName));
    if (entry == nullptr) {
        std::fprintf(stderr, "qvhost: the drawing library has no %s\n", EntryName);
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
