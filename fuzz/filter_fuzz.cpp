// The CUPS filter's outside input: a job's option string, as CUPS hands it in argv[5], parsed
// and mapped for the queue's PPD, and the `$PPD` file itself, read by the host's PPD reader and
// turned into a queue PPD. The PPD is fuzzed bytes or the sample driver's queue PPD.
//
// Input: a 16-bit length, that many bytes of options, then the PPD's bytes (none: the sample's).
#include <cups/cups.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "fuzz/fuzz_input.h"
#include "host/psdriver/ppd.h"
#include "host/psdriver/record_text.h"
#include "settings/plugin_devmode.h"
#include "settings/settings.h"
#include "tools/qvfilter/job_options.h"
#include "tools/qvfilter/queue_ppd.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/qvfilterfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string& SampleQueuePpd() {
    static const std::string path = [] {
        std::string error;
        const auto made = qvfilter::MakeQueuePpd(QV_SAMPLES_DIR "/ppd/QV9000Z.PPD", error);
        if (!made) {
            std::abort();
        }
        const std::string file = Folder() + "/sample.ppd";
        WriteFile(file, *made);
        return file;
    }();
    return path;
}

std::map<std::string, std::string> ParseOptions(const std::string& text) {
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(text.c_str(), 0, &parsed);
    std::map<std::string, std::string> options;
    for (int i = 0; i < count; ++i) {
        options[parsed[i].name] = parsed[i].value != nullptr ? parsed[i].value : "";
    }
    cupsFreeOptions(count, parsed);
    return options;
}

}  // namespace

// The system's CUPS library keeps a copy of a repeated header line's text (*NickName and the like)
// for good when it reads a PPD (libcups 2.4, _ppdOpen); that is its own, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_ppdOpen\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::FuzzInput input(data, size);
    const uint16_t optionLength = input.Take<uint16_t>();
    const std::vector<uint8_t> optionBytes = input.Bytes(optionLength);
    const std::string options(optionBytes.begin(), optionBytes.end());
    const std::vector<uint8_t> ppdBytes = input.Rest();

    std::string ppdPath = SampleQueuePpd();
    if (!ppdBytes.empty()) {
        ppdPath = Folder() + "/fuzzed.ppd";
        WriteFile(ppdPath, std::string(ppdBytes.begin(), ppdBytes.end()));
        std::string error;
        qvfilter::MakeQueuePpd(ppdPath, error);
    }
    auto opened = host::Ppd::Open(ppdPath);
    if (!std::holds_alternative<host::Ppd>(opened)) {
        return 0;
    }
    host::Ppd& ppd = std::get<host::Ppd>(opened);
    std::string error;
    const auto settings = qvfilter::MapJobOptions(ParseOptions(options), {"fuzz", 1}, ppd, error);
    if (!settings) {
        Check(error.rfind("ERROR: ", 0) == 0 && error.find('\n') == std::string::npos);
        return 0;
    }
    // What the mapping gives, the host takes: every field and every feature's choice.
    qv::settings::PluginDevmode record;
    qv::settings::ApplyDefaults(&record);
    Check(host::SetRecordFields(&record, settings->RecordFields, error));
    for (const auto& [feature, choice] : settings->PpdOptions) {
        Check(ppd.Select(feature, choice, error));
    }
    return 0;
}
