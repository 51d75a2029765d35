// What the output options page remembers, as others may have left it: "FaxInfo" and
// "LastUserName" of any type and size under the user's driver settings key, then both reads.
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/ui_machine.h"
#include "platform/registry.h"
#include "settings/plugin_devmode.h"
#include "settings/text.h"
#include "ui/output/remembered_output.h"
#include "ui/watermarks/driver_settings_key.h"

using namespace platform;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <size_t N>
void CheckTerminated(const char16_t (&text)[N]) {
    Check(text[N - 1] == u'\0');
}

// Every text of a fax block read back ends inside its field.
void CheckFax(const qv::settings::FaxSettings& fax) {
    CheckTerminated(fax.FaxNumber);
    CheckTerminated(fax.FaxStationId);
    CheckTerminated(fax.FaxRecipientName);
    CheckTerminated(fax.FaxSenderName);
    CheckTerminated(fax.FaxSenderCompany);
    CheckTerminated(fax.FaxSenderAddress);
    CheckTerminated(fax.FaxReservedText);
    CheckTerminated(fax.FaxSenderFaxNumber);
    CheckTerminated(fax.FaxSenderVoiceNumber);
    CheckTerminated(fax.FaxSenderEmail);
    CheckTerminated(fax.FaxNotes);
    Check(qv::settings::TextLength(fax.FaxNumber) > 0 ||
          qv::settings::TextLength(fax.FaxRecipientName) > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HANDLE printer =
        qvfuzz::OpenFuzzPrinter(reinterpret_cast<const void*>(&LLVMFuzzerTestOneInput));
    qv::ui::RegistryKey key;
    if (!qv::ui::OpenDriverSettingsKey(printer, qv::ui::KeyMode::Create, key)) {
        std::abort();
    }
    RegDeleteValueW(key.Get(), qv::ui::FaxInfoValue);
    RegDeleteValueW(key.Get(), qv::ui::LastUserNameValue);

    qvfuzz::FuzzInput input(data, size);
    for (const char16_t* name : {qv::ui::FaxInfoValue, qv::ui::LastUserNameValue}) {
        const uint8_t shape = input.Take<uint8_t>();
        if (shape % 8 == 0) {
            continue;  // no value at all
        }
        const uint32_t type = shape % 8 == 1 ? input.Take<uint32_t>() : (shape >> 3) % 12;
        const std::vector<uint8_t> value = input.Bytes(input.Take<uint16_t>() % 12000);
        RegSetValueExW(key.Get(), name, 0, type, value.empty() ? nullptr : value.data(),
                       static_cast<uint32_t>(value.size()));
    }
    if (const auto fax = qv::ui::ReadRememberedFax(printer)) {
        CheckFax(*fax);
    }
    if (const auto name = qv::ui::ReadLastUserName(printer)) {
        Check(name->size() <= 24 && name->find(u'\0') == std::u16string::npos);
    }
    return 0;
}
