#include "host/system/sibling_library.h"

#include <dlfcn.h>

#include <filesystem>

namespace host {

void* LoadSiblingEntry(const void* anchor, const char* file, const char* entry,
                       std::string& error) {
    std::filesystem::path path = file;
    Dl_info holder{};
    if (dladdr(anchor, &holder) != 0 && holder.dli_fname != nullptr) {
        path = std::filesystem::path(holder.dli_fname).parent_path() / file;
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = std::string("cannot load ") + file + ": " + dlerror();
        return nullptr;
    }
    void* found = dlsym(library, entry);
    if (found == nullptr) {
        error = std::string(file) + " has no " + entry;
    }
    return found;
}

}  // namespace host
