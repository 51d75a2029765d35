// What the host driver reads of a PPD file, as plain data: its options with their choices, the
// defaults the PPD marks, its main-keyword attributes and its page sizes. The CUPS PPD API reads
// the file into this once (host/psdriver/ppd_reader.cpp, a library loaded only then); a copy is
// kept beside the PPD in a compact binary form, so that a job reads that instead of parsing the
// PPD and loading the CUPS library and everything it pulls in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct PpdChoice {
    std::string Name;  // the option keyword, "A4"
    std::string Text;  // its text for people, empty when it has none
    std::string Code;  // its PostScript code
};

struct PpdOption {
    std::string Keyword;
    std::string Text;
    int32_t Marked = -1;  // the choice the defaults mark, -1 for none
    std::vector<PpdChoice> Choices;
};

struct PpdAttribute {
    std::string Name;
    std::string Value;  // the first attribute of the name, as the CUPS API finds it
};

struct PpdPageSize {
    std::string Name;
    double Width = 0;
    double Length = 0;
};

struct PpdModel {
    std::string NickName;
    std::vector<PpdOption> Options;  // in the CUPS API's order
    std::vector<PpdAttribute> Attributes;
    std::vector<PpdPageSize> Sizes;
    std::string MarkedSize;  // the page size the defaults mark, empty for none
};

// The file a model was read from, as it stood: a kept copy is used only while this matches.
struct PpdSource {
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;
    uint64_t Inode = 0;
    std::string Language;  // the messages locale, which chooses the PPD's translations

    bool operator==(const PpdSource&) const = default;
};

// The source as it stands now; nullopt when the file cannot be examined.
std::optional<PpdSource> PpdSourceOf(const std::string& path);

// The binary form; Decode answers nullopt for anything it did not write (a foreign or damaged
// file reads as no copy at all, never past its end).
std::string EncodePpdModel(const PpdSource& source, const PpdModel& model);
std::optional<PpdModel> DecodePpdModel(std::string_view bytes, const PpdSource& expected);

// The kept copy beside the PPD: read when it matches the file, written when it does not (quietly
// skipped where the folder cannot be written, as for a print queue's PPD).
std::string KeptPpdPath(const std::string& ppdPath);
std::optional<PpdModel> ReadKeptPpd(const std::string& ppdPath, const PpdSource& source);
void KeepPpd(const std::string& ppdPath, const PpdSource& source, const PpdModel& model);

}  // namespace host
