#include "host/psdriver/job_failure.h"

#include <unistd.h>

#include <filesystem>

#include "host/system/machine.h"
#include "host/system/utf.h"
#include "platform/result.h"
#include "platform/spooler.h"
#include "settings/plugin_devmode.h"
#include "settings/text.h"

namespace host {

namespace {

using qv::settings::OutputDestination;
using qv::settings::PluginDevmode;

// The folder part of a path as the user wrote it (C:\... or /...).
std::u16string FolderOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string()
                                         : path.substr(0, slash == 0 ? 1 : slash);
}

// What stops a file being created or written, found on the file system; empty when nothing
// visible does.
std::string FileProblem(const std::u16string& name) {
    const std::filesystem::path file = MapPath(name);
    const std::u16string folder = FolderOf(name);
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(file.parent_path(), ignored)) {
        return "its folder " + ToUtf8(folder) + " does not exist";
    }
    if (std::filesystem::is_directory(file, ignored)) {
        return "it is a folder";
    }
    const bool exists = std::filesystem::exists(file, ignored);
    if (access((exists ? file : file.parent_path()).c_str(), W_OK) != 0) {
        return exists ? "the file may not be written" : "its folder may not be written";
    }
    return "";
}

std::string ReasonOf(const std::u16string& target, uint32_t reason) {
    if (reason == platform::ERROR_CONNECTION_REFUSED) {
        return "nothing accepts connections at that address; check that the printer is on";
    }
    if (reason == platform::ERROR_BAD_NETPATH) {
        return "the host name is not known";
    }
    if (reason == platform::ERROR_PATH_NOT_FOUND || reason == platform::ERROR_FILE_NOT_FOUND ||
        reason == platform::ERROR_ACCESS_DENIED) {
        return FileProblem(target);
    }
    return "";
}

}  // namespace

std::string StartFailure(const std::u16string& target, uint32_t reason) {
    std::string message = "the spooler could not start the job on " + ToUtf8(target) + " (error " +
                          std::to_string(reason) + ")";
    const std::string why = ReasonOf(target, reason);
    return why.empty() ? message : message + ": " + why;
}

std::string OutputFileFailure(const DeviceMode& deviceMode) {
    if (deviceMode.PluginSize() < sizeof(PluginDevmode)) {
        return "";
    }
    const auto& settings = *static_cast<const PluginDevmode*>(deviceMode.Plugin());
    const auto destination = static_cast<OutputDestination>(settings.OutputDestination);
    if (destination != OutputDestination::File && destination != OutputDestination::EpsFile) {
        return "";
    }
    const std::string chosen = "OutputDestination=" + std::to_string(settings.OutputDestination) +
                               (destination == OutputDestination::File ? ", File" : ", EpsFile");
    const std::u16string name(qv::settings::TextView(settings.OutputFileName));
    if (name.empty()) {
        return "the job goes to a file (" + chosen +
               ") but OutputFileName is empty: give the file's full path with --set "
               "OutputFileName=PATH, or print to the port with --set OutputDestination=0";
    }
    const std::string why = FileProblem(name);
    return "the job's output file " + ToUtf8(name) + " (OutputFileName, for " + chosen +
           ") could not be written" + (why.empty() ? "" : ": " + why) +
           "; give another with --set OutputFileName=PATH";
}

}  // namespace host
