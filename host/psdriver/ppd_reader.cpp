// The PPD reader library: the CUPS PPD API reads a file into the host driver's model. Loaded only
// when no kept copy of the PPD matches the file, so jobs do not load CUPS.
#include <cups/ppd.h>

#include <string>
#include <vector>

#include "host/psdriver/ppd_model.h"

namespace host {

namespace {

std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

PpdOption OptionOf(ppd_file_t* ppd, const ppd_option_t& option) {
    PpdOption model{Text(option.keyword), Text(option.text), -1, {}};
    const ppd_choice_t* marked = ppdFindMarkedChoice(ppd, option.keyword);
    for (int i = 0; i < option.num_choices; ++i) {
        const ppd_choice_t& choice = option.choices[i];
        model.Choices.push_back({Text(choice.choice), Text(choice.text), Text(choice.code)});
        if (&choice == marked) {
            model.Marked = i;
        }
    }
    return model;
}

// Each attribute name once, with the value the API's look-up answers for it.
void AddAttributes(ppd_file_t* ppd, PpdModel& model) {
    for (int i = 0; i < ppd->num_attrs; ++i) {
        const char* name = ppd->attrs[i]->name;
        bool seen = false;
        for (const PpdAttribute& attribute : model.Attributes) {
            seen = seen || attribute.Name == name;
        }
        const ppd_attr_t* found = seen ? nullptr : ppdFindAttr(ppd, name, nullptr);
        if (found != nullptr && found->value != nullptr) {
            model.Attributes.push_back({name, found->value});
        }
    }
}

void AddSizes(ppd_file_t* ppd, PpdModel& model) {
    for (int i = 0; i < ppd->num_sizes; ++i) {
        const ppd_size_t& size = ppd->sizes[i];
        model.Sizes.push_back({Text(size.name), size.width, size.length});
    }
    const ppd_size_t* marked = ppdPageSize(ppd, nullptr);
    model.MarkedSize = marked != nullptr ? Text(marked->name) : "";
}

}  // namespace

}  // namespace host

// The PPD with its defaults marked, or false with a one-line reason.
extern "C" __attribute__((visibility("default"))) bool QvReadPpd(const std::string& path,
                                                                 host::PpdModel& model,
                                                                 std::string& error) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (ppd == nullptr) {
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        error = "cannot read PPD " + path + ": " + ppdErrorString(status) +
                (line > 0 ? " (line " + std::to_string(line) + ")" : "");
        return false;
    }
    ppdMarkDefaults(ppd);
    model.NickName = host::Text(ppd->nickname);
    // Looking up the marked choices moves the API's option cursor: the options are taken first.
    std::vector<const ppd_option_t*> options;
    for (ppd_option_t* option = ppdFirstOption(ppd); option != nullptr;
         option = ppdNextOption(ppd)) {
        options.push_back(option);
    }
    for (const ppd_option_t* option : options) {
        model.Options.push_back(host::OptionOf(ppd, *option));
    }
    host::AddAttributes(ppd, model);
    host::AddSizes(ppd, model);
    ppdClose(ppd);
    return true;
}
