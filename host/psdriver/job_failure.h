// Why a print job failed, in words that name what to change: the spooler's reason for not
// starting it, and the settings that send its data to a file that cannot be written.
#pragma once

#include <cstdint>
#include <string>

#include "host/psdriver/device_mode.h"

namespace host {

// "the spooler could not start the job on TARGET (error N)", then what the error means there.
std::string StartFailure(const std::u16string& target, uint32_t reason);

// When the job's settings send its data to a file (OutputDestination File or EpsFile): what is
// wrong with that file and how to give another. Empty for every other destination.
std::string OutputFileFailure(const DeviceMode& deviceMode);

}  // namespace host
