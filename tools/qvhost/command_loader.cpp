// Loads the command modules: the commands that drive the plug-ins, and the sheets' commands with
// the window system and the HTTP server, so that printing loads neither.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "tools/qvhost/command.h"

namespace qvhost {

namespace {

using Entry = const std::vector<const Command*>* (*)();

struct CommandModule {
    const char* file;
    const char* entry;
    // The first words of its commands; empty for the module of every other word.
    std::vector<std::string_view> words;
};

const std::vector<CommandModule>& Modules() {
    static const std::vector<CommandModule> modules = {
        {"qvhostcommands.so", "QvhostCommandModule", {}},
        {"qvhostsheets.so", "QvhostSheetModule", {"sheet", "serve"}},
    };
    return modules;
}

// In lib/ beside the executable's bin/, in the build tree and when installed.
std::filesystem::path ModulePath(const char* file) {
    std::error_code failure;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        return file;
    }
    return executable.parent_path().parent_path() / "lib" / file;
}

const std::vector<const Command*>* Load(const CommandModule& module, std::string& error) {
    void* handle = dlopen(ModulePath(module.file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = std::string("cannot load the command module: ") + dlerror();
        return nullptr;
    }
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, module.entry));
    if (entry == nullptr) {
        error = std::string("the command module ") + module.file + " has no " + module.entry;
        return nullptr;
    }
    return entry();
}

bool Serves(const CommandModule& module, std::string_view firstWord) {
    if (firstWord.empty()) {
        return true;
    }
    const auto& words = module.words;
    const bool own = std::find(words.begin(), words.end(), firstWord) != words.end();
    if (own) {
        return true;
    }
    // The module of every other word serves what no other module claims.
    return words.empty() &&
           std::none_of(Modules().begin(), Modules().end(), [&](const CommandModule& other) {
               return std::find(other.words.begin(), other.words.end(), firstWord) !=
                      other.words.end();
           });
}

}  // namespace

const std::vector<const Command*>* LoadCommandModule(std::string& error,
                                                     std::string_view firstWord) {
    static std::vector<const Command*> commands;
    static std::vector<const CommandModule*> loaded;
    for (const CommandModule& module : Modules()) {
        if (!Serves(module, firstWord) ||
            std::find(loaded.begin(), loaded.end(), &module) != loaded.end()) {
            continue;
        }
        const auto* table = Load(module, error);
        if (table == nullptr) {
            return nullptr;
        }
        loaded.push_back(&module);
        commands.insert(commands.end(), table->begin(), table->end());
    }
    return &commands;
}

}  // namespace qvhost
