// The profile store over profiles written by others: keys of any name below the user's
// "Profiles" key holding values of every type and size, named as the host's items are found or
// not, and "CustomDevData" of any size, header and content; then listing, matching, loading,
// saving, renaming and deleting with a sheet's host items of every kind.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/ui_machine.h"
#include "platform/registry.h"
#include "settings/plugin_devmode.h"
#include "settings/settings.h"
#include "settings/text.h"
#include "tests/ui/profile_items.h"
#include "ui/profiles/profile_store.h"

using namespace platform;
using qv::settings::PluginDevmode;

namespace {

const std::u16string ProfilesKey = u"Software\\Quorvel\\PSPlugIn\\Quorvel QV9000Z PS\\Profiles";

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void DeleteProfiles() {
    HKEY container = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProfilesKey.c_str(), 0, KEY_ALL_ACCESS, &container) !=
        ERROR_SUCCESS) {
        return;
    }
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
        char16_t name[1024];
        uint32_t length = 1024;
        const LSTATUS status =
            RegEnumKeyExW(container, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status == ERROR_SUCCESS) {
            names.emplace_back(name, length);
        }
    }
    for (const std::u16string& name : names) {
        RegDeleteKeyW(container, name.c_str());
    }
    RegCloseKey(container);
    RegDeleteKeyW(HKEY_CURRENT_USER, ProfilesKey.c_str());
}

std::u16string FuzzedName(qvfuzz::FuzzInput& input, size_t longest) {
    const size_t length = input.Take<uint8_t>() % (longest + 1);
    std::u16string name;
    for (size_t i = 0; i < length; ++i) {
        // Letters, digits and a few of the characters names must not hold.
        name.push_back(static_cast<char16_t>(u'#' + input.Take<uint8_t>() % 90));
    }
    return name;
}

std::u16string ProfileName(qvfuzz::FuzzInput& input) {
    switch (input.Take<uint8_t>() % 4) {
        case 0:
            return u"Work";
        case 1:
            return std::u16string(qv::ui::ProfileNameLimit, u'p');  // the longest listed
        case 2:
            return std::u16string(qv::ui::ProfileNameLimit + 1, u'q');  // one too long
        default:
            return FuzzedName(input, 200);
    }
}

// The names the host's items below are found by, "CustomDevData" in another case, or any.
std::u16string ValueName(qvfuzz::FuzzInput& input) {
    static const char16_t* const known[] = {u"7",    u"1",    u"Paper",         u"Copies",
                                            u"Note", u"1100", u"CustomDevData", u"customdevdata"};
    const uint8_t pick = input.Take<uint8_t>();
    return pick % 10 < 8 ? std::u16string(known[pick % 10]) : FuzzedName(input, 140);
}

// "CustomDevData": a whole record (header kept or spoiled) with fuzzed bytes laid over it, or
// bytes of any size.
std::vector<uint8_t> RecordImage(qvfuzz::FuzzInput& input) {
    const uint8_t shape = input.Take<uint8_t>();
    if (shape % 3 == 0) {
        return input.Bytes(input.Take<uint16_t>() % (2 * sizeof(PluginDevmode)));
    }
    PluginDevmode record;
    qv::settings::ApplyDefaults(&record);
    std::vector<uint8_t> image(sizeof record);
    std::memcpy(image.data(), &record, sizeof record);
    for (int patch = input.Take<uint8_t>() % 16; patch > 0 && !input.Empty(); --patch) {
        const size_t offset = input.Take<uint16_t>() % image.size();
        const std::vector<uint8_t> bytes = input.Bytes(input.Take<uint8_t>() % 64);
        if (!bytes.empty()) {
            std::memcpy(image.data() + offset, bytes.data(),
                        std::min(bytes.size(), image.size() - offset));
        }
    }
    if (shape % 3 == 2) {
        image.resize(image.size() - 1 - input.Take<uint8_t>());  // a record cut short
    }
    return image;
}

void WriteProfiles(qvfuzz::FuzzInput& input, std::vector<std::u16string>& names) {
    for (int i = 0; i < 12 && !input.Empty(); ++i) {
        const std::u16string profile = ProfileName(input);
        const std::u16string value = ValueName(input);
        const uint8_t typeByte = input.Take<uint8_t>();
        const uint32_t type = typeByte < 240 ? typeByte % 12 : input.Take<uint32_t>();
        const std::vector<uint8_t> data = qv::settings::TextEqualsNoCase(value, u"CustomDevData")
                                              ? RecordImage(input)
                                              : input.Bytes(input.Take<uint16_t>() % 9000);
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (ProfilesKey + u"\\" + profile).c_str(), 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(key, value.c_str(), 0, type, data.empty() ? nullptr : data.data(),
                           static_cast<uint32_t>(data.size()));
            RegCloseKey(key);
        }
        names.push_back(profile);
    }
}

// Every kind of host item the store meets: found by public id, by name, by resource id; lists,
// a numeric item with its range, an edit box.
void AddItems(testing_support::TestItems& items) {
    items.Add(TVOT_2STATES, 7, u"", 2, 0);
    items.Add(TVOT_LISTBOX, 1, u"", 3, 1);
    items.Add(TVOT_LISTBOX, 0, u"Paper", 5, 2, "PageSize");
    OPTITEM& copies = items.Add(TVOT_UDARROW, 0, u"Copies", 2, 1);
    copies.pOptType->pOptParam[1].IconID = 1;
    copies.pOptType->pOptParam[1].lParam = 99;
    OPTITEM& byResource = items.Add(TVOT_COMBOBOX, 0, u"", 4, 0);
    byResource.pName = reinterpret_cast<char16_t*>(static_cast<uintptr_t>(1100));
    items.AddEdit(u"Note", u"draft");
}

void CheckWorkingCopy(const PluginDevmode& working) {
    Check(qv::settings::TextView(working.FirstWatermark.Name).size() <
          std::size(working.FirstWatermark.Name));
    Check(working.OutputFileName[std::size(working.OutputFileName) - 1] == u'\0');
    Check(working.Fax.FaxNotes[std::size(working.Fax.FaxNotes) - 1] == u'\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HANDLE printer =
        qvfuzz::OpenFuzzPrinter(reinterpret_cast<const void*>(&LLVMFuzzerTestOneInput));
    DeleteProfiles();
    qvfuzz::FuzzInput input(data, size);
    std::vector<std::u16string> names;
    WriteProfiles(input, names);

    testing_support::TestItems items;
    AddItems(items);
    const auto state = testing_support::StateWith(items);
    const qv::ui::ProfileList list = qv::ui::ListProfiles(printer);
    Check(list.LongestName <= qv::ui::ProfileNameLimit);
    names.insert(names.end(), list.Names.begin(), list.Names.end());
    for (const std::u16string& name : names) {
        qv::ui::ProfileMatchesSettings(name, printer, *state);
        qv::ui::LoadProfile(*state, name, printer);
        CheckWorkingCopy(state->Working);
        qv::ui::IsProfileNameFree(name, printer);
    }
    qv::ui::FactoryProfileExists(printer);
    qv::ui::SeedFactoryProfile(*state, printer);
    if (!names.empty()) {
        qv::ui::SaveProfile(items.Items(), names.front(), printer, *state);
        qv::ui::RenameProfile(names.front(), u"Renamed", printer);
        qv::ui::DeleteProfile(u"Renamed", printer);
        qv::ui::DeleteProfile(names.back(), printer);
    }
    return 0;
}
