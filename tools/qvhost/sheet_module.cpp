// The entry of the module of the sheets' commands: its commands in one list.
#include "tools/qvhost/command.h"

extern "C" __attribute__((visibility("default"))) const std::vector<const qvhost::Command*>*
QvhostSheetModule() {
    static const std::vector<const qvhost::Command*> commands = [] {
        std::vector<const qvhost::Command*> all;
        for (const auto table : {qvhost::SheetCommands(), qvhost::ServeCommands()}) {
            for (const qvhost::Command& command : table) {
                all.push_back(&command);
            }
        }
        return all;
    }();
    return &commands;
}
