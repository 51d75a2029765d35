#include "host/psdriver/ppd.h"

#include <algorithm>
#include <cctype>

#include "host/psdriver/core_ps2.h"
#include "host/system/sibling_library.h"

namespace host {

namespace {

const std::vector<std::string> PagePerSheetOptions = {"1", "2", "4", "6", "9", "16", "Booklet"};

bool IsHostFeature(const std::string& keyword) {
    return !keyword.empty() && keyword[0] == '%';
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : ", ") + word;
    }
    return text;
}

// PPD keywords are compared without regard to ASCII case, as the CUPS API compares them.
bool SameKeyword(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

template <typename Items>
auto FindNamed(Items& items, std::string_view name) -> decltype(&items[0]) {
    for (auto& item : items) {
        if (SameKeyword(item.Name, name)) {
            return &item;
        }
    }
    return nullptr;
}

// The CUPS library is loaded only to read a PPD that has no kept copy yet.
std::variant<PpdModel, std::string> ReadWithCups(const std::string& path) {
    using Reader = bool (*)(const std::string&, PpdModel&, std::string&);
    std::string error;
    static const auto reader = reinterpret_cast<Reader>(LoadSiblingEntry(
        reinterpret_cast<const void*>(&IsHostFeature), "libqvppdreader.so", "QvReadPpd", error));
    if (reader == nullptr) {
        return "cannot read PPD " + path + ": the PPD reader is missing (" + error + ")";
    }
    PpdModel model;
    if (!reader(path, model, error)) {
        return error;
    }
    return model;
}

}  // namespace

Ppd::Ppd(PpdModel model) : model_(std::move(model)) {
    hostSelections_[PagePerSheetFeature] = "1";
}

std::variant<Ppd, std::string> Ppd::Open(const std::string& path, Keep keep) {
    const std::optional<PpdSource> source = PpdSourceOf(path);
    if (source) {
        if (std::optional<PpdModel> kept = ReadKeptPpd(path, *source)) {
            return Ppd(std::move(*kept));
        }
    }
    std::variant<PpdModel, std::string> read = ReadWithCups(path);
    if (auto* error = std::get_if<std::string>(&read)) {
        return std::move(*error);
    }
    PpdModel& model = std::get<PpdModel>(read);
    if (keep == Keep::Copy && source && PpdSourceOf(path) == source) {
        KeepPpd(path, *source, model);
    }
    return Ppd(std::move(model));
}

const PpdOption* Ppd::FindOption(const std::string& keyword) const {
    for (const PpdOption& option : model_.Options) {
        if (SameKeyword(option.Keyword, keyword)) {
            return &option;
        }
    }
    return nullptr;
}

PpdOption* Ppd::FindOption(const std::string& keyword) {
    return const_cast<PpdOption*>(std::as_const(*this).FindOption(keyword));
}

const PpdChoice* Ppd::MarkedChoice(const std::string& keyword) const {
    const PpdOption* option = FindOption(keyword);
    return option != nullptr && option->Marked >= 0
               ? &option->Choices[static_cast<size_t>(option->Marked)]
               : nullptr;
}

bool Ppd::HasFeature(const std::string& keyword) const {
    if (IsHostFeature(keyword)) {
        return hostSelections_.count(keyword) != 0;
    }
    return FindOption(keyword) != nullptr;
}

std::vector<std::string> Ppd::Options(const std::string& keyword) const {
    if (keyword == PagePerSheetFeature) {
        return PagePerSheetOptions;
    }
    std::vector<std::string> options;
    if (IsHostFeature(keyword)) {
        return options;
    }
    if (const PpdOption* option = FindOption(keyword)) {
        for (const PpdChoice& choice : option->Choices) {
            options.push_back(choice.Name);
        }
    }
    return options;
}

const std::optional<std::string>& Ppd::OptionList(const std::string& keyword) const {
    if (const auto cached = optionLists_.find(keyword); cached != optionLists_.end()) {
        return cached->second;
    }
    std::optional<std::string> list;
    if (HasFeature(keyword)) {
        list = MultiString(Options(keyword));
    }
    return optionLists_.emplace(keyword, std::move(list)).first->second;
}

std::vector<std::string> Ppd::Features() const {
    std::vector<std::string> features;
    for (const PpdOption& option : model_.Options) {
        features.push_back(option.Keyword);
    }
    return features;
}

std::string Ppd::FeatureText(const std::string& keyword) const {
    const PpdOption* option = IsHostFeature(keyword) ? nullptr : FindOption(keyword);
    return option != nullptr && !option->Text.empty() ? option->Text : keyword;
}

std::string Ppd::OptionText(const std::string& keyword, const std::string& option) const {
    const PpdOption* feature = IsHostFeature(keyword) ? nullptr : FindOption(keyword);
    const PpdChoice* choice = feature != nullptr ? FindNamed(feature->Choices, option) : nullptr;
    return choice != nullptr && !choice->Text.empty() ? choice->Text : option;
}

std::optional<std::string> Ppd::Selected(const std::string& keyword) const {
    if (IsHostFeature(keyword)) {
        const auto found = hostSelections_.find(keyword);
        return found != hostSelections_.end() ? std::optional(found->second) : std::nullopt;
    }
    if (FindOption(keyword) == nullptr) {
        return std::nullopt;
    }
    const PpdChoice* choice = MarkedChoice(keyword);
    return choice != nullptr ? choice->Name : std::string();
}

bool Ppd::Select(const std::string& keyword, const std::string& option, std::string& error) {
    const std::vector<std::string> options = Options(keyword);
    if (!HasFeature(keyword)) {
        std::vector<std::string> features = Features();
        for (const auto& [host, selected] : hostSelections_) {
            features.push_back(host);
        }
        error =
            "the printer has no feature " + keyword + " (its features: " + Joined(features) + ")";
        return false;
    }
    if (std::find(options.begin(), options.end(), option) == options.end()) {
        error = "feature " + keyword + " has no option " + option +
                " (its options: " + Joined(options) + ")";
        return false;
    }
    if (IsHostFeature(keyword)) {
        hostSelections_[keyword] = option;
        optionLists_.clear();
    } else {
        Mark(keyword, option);
    }
    return true;
}

void Ppd::Mark(const std::string& keyword, const std::string& choice) {
    PpdOption* option = FindOption(keyword);
    const PpdChoice* chosen = option != nullptr ? FindNamed(option->Choices, choice) : nullptr;
    if (chosen == nullptr) {
        return;
    }
    option->Marked = static_cast<int32_t>(chosen - option->Choices.data());
    if (SameKeyword(keyword, "PageSize") || SameKeyword(keyword, "PageRegion")) {
        const PpdPageSize* size = FindNamed(model_.Sizes, choice);
        model_.MarkedSize = size != nullptr ? size->Name : "";
        Unmark(SameKeyword(keyword, "PageSize") ? "PageRegion" : "PageSize");
    } else if (SameKeyword(keyword, "InputSlot")) {
        Unmark("ManualFeed");
    } else if (SameKeyword(keyword, "ManualFeed") && SameKeyword(choice, "True")) {
        Unmark("InputSlot");
    }
}

void Ppd::Unmark(const std::string& keyword) {
    if (PpdOption* option = FindOption(keyword)) {
        option->Marked = -1;
    }
}

std::optional<std::string> Ppd::Attribute(const std::string& name) const {
    const PpdAttribute* attribute = FindNamed(model_.Attributes, name);
    return attribute != nullptr ? std::optional(attribute->Value) : std::nullopt;
}

std::string Ppd::NickName() const {
    return model_.NickName;
}

std::string Ppd::OptionCode(const std::string& keyword) const {
    if (IsHostFeature(keyword)) {
        return {};
    }
    const PpdChoice* choice = MarkedChoice(keyword);
    return choice != nullptr ? choice->Code : "";
}

std::pair<double, double> Ppd::PageSize() const {
    // The marked PageSize names the size; without one, the size PageRegion or the defaults marked.
    const PpdChoice* pageSize = MarkedChoice("PageSize");
    const PpdPageSize* size =
        FindNamed(model_.Sizes, pageSize != nullptr ? pageSize->Name : model_.MarkedSize);
    if (size == nullptr || size->Width <= 0 || size->Length <= 0) {
        return {595.0, 842.0};
    }
    return {size->Width, size->Length};
}

}  // namespace host
