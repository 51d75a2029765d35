// The PPD as the host driver reads it through its kept copy: the same answers as the CUPS API
// gives for the file, with the job's selections marked by the API's rules, and a damaged, foreign
// or stale copy never used.
#include <gtest/gtest.h>

#include <cups/ppd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/psdriver/ppd.h"
#include "host/psdriver/ppd_model.h"

namespace {

namespace fs = std::filesystem;

const char* const SamplePpds[] = {"QV9000Z.PPD", "QV5000M.PPD", "QV3000.PPD", "KS2000.PPD"};

class PpdTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("qvppd-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A copy of the sample in a folder of the test's own, as the driver store holds it.
    std::string Installed(const char* name) {
        const fs::path target = folder_ / name;
        fs::copy_file(fs::path(QV_SAMPLES_DIR) / "ppd" / name, target,
                      fs::copy_options::overwrite_existing);
        return target.string();
    }

    static host::Ppd Open(const std::string& path, host::Ppd::Keep keep = host::Ppd::Keep::Copy) {
        auto opened = host::Ppd::Open(path, keep);
        EXPECT_TRUE(std::holds_alternative<host::Ppd>(opened));
        return std::get<host::Ppd>(std::move(opened));
    }

    fs::path folder_;
};

std::string MarkedByCups(ppd_file_t* ppd, const std::string& keyword) {
    const ppd_choice_t* choice = ppdFindMarkedChoice(ppd, keyword.c_str());
    return choice != nullptr ? choice->choice : "";
}

// Every selection a job can make, one at a time on a freshly opened PPD, marks what the CUPS
// API marks for it: the chosen option, the options it excludes, and the page size.
TEST_F(PpdTest, SelectionsMarkWhatTheCupsApiMarks) {
    for (const char* name : SamplePpds) {
        SCOPED_TRACE(name);
        const std::string path = Installed(name);
        Open(path);  // the first open keeps the copy the others read
        ASSERT_TRUE(fs::exists(host::KeptPpdPath(path)));
        const host::Ppd features = Open(path);
        for (const std::string& keyword : features.Features()) {
            for (const std::string& option : features.Options(keyword)) {
                SCOPED_TRACE(keyword + "=" + option);
                host::Ppd ours = Open(path);
                std::string error;
                ASSERT_TRUE(ours.Select(keyword, option, error)) << error;
                ppd_file_t* cups = ppdOpenFile(path.c_str());
                ASSERT_NE(cups, nullptr);
                ppdMarkDefaults(cups);
                ppdMarkOption(cups, keyword.c_str(), option.c_str());
                for (const std::string& other : features.Features()) {
                    EXPECT_EQ(ours.Selected(other).value_or("?"), MarkedByCups(cups, other))
                        << other;
                    const ppd_choice_t* marked = ppdFindMarkedChoice(cups, other.c_str());
                    EXPECT_EQ(ours.OptionCode(other),
                              marked != nullptr && marked->code ? marked->code : "");
                }
                const ppd_size_t* size = ppdPageSize(cups, nullptr);
                const auto expected = size != nullptr && size->width > 0 && size->length > 0
                                          ? std::pair<double, double>(size->width, size->length)
                                          : std::pair<double, double>(595.0, 842.0);
                EXPECT_EQ(ours.PageSize(), expected);
                ppdClose(cups);
            }
        }
    }
}

TEST_F(PpdTest, TheKeptCopyAnswersAsTheFileDoes) {
    for (const char* name : SamplePpds) {
        SCOPED_TRACE(name);
        const std::string path = Installed(name);
        const host::Ppd read = Open(path);
        const host::Ppd kept = Open(path);
        EXPECT_EQ(kept.NickName(), read.NickName());
        EXPECT_EQ(kept.Features(), read.Features());
        EXPECT_EQ(kept.PageSize(), read.PageSize());
        for (const char* attribute :
             {"NickName", "ModelName", "LanguageLevel", "Product", "nickname", "None"}) {
            EXPECT_EQ(kept.Attribute(attribute), read.Attribute(attribute)) << attribute;
        }
        for (const std::string& keyword : read.Features()) {
            EXPECT_EQ(kept.FeatureText(keyword), read.FeatureText(keyword));
            EXPECT_EQ(kept.OptionList(keyword), read.OptionList(keyword));
            for (const std::string& option : read.Options(keyword)) {
                EXPECT_EQ(kept.OptionText(keyword, option), read.OptionText(keyword, option));
            }
        }
    }
}

TEST_F(PpdTest, ADamagedForeignOrStaleCopyIsNeverUsed) {
    const std::string path = Installed("QV9000Z.PPD");
    const host::Ppd read = Open(path);
    const std::optional<host::PpdSource> source = host::PpdSourceOf(path);
    ASSERT_TRUE(source);
    std::ifstream file(host::KeptPpdPath(path), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(host::DecodePpdModel(bytes, *source));

    // Every shorter copy, and every copy with one byte changed in its counts and sizes' region.
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(host::DecodePpdModel(std::string_view(bytes).substr(0, size), *source))
            << size;
    }
    for (size_t at = 8; at < std::min<size_t>(bytes.size(), 400); ++at) {
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x80);
        host::DecodePpdModel(changed, *source);  // must not crash or read past the end
    }
    EXPECT_FALSE(host::DecodePpdModel(bytes + "x", *source));
    host::PpdSource other = *source;
    other.ModifiedNs += 1;
    EXPECT_FALSE(host::DecodePpdModel(bytes, other));

    // A copy that no longer matches is read past, and the file itself answers.
    std::ofstream(host::KeptPpdPath(path), std::ios::binary | std::ios::trunc)
        << "QVPPD 1\nnot a copy";
    const host::Ppd again = Open(path);
    EXPECT_EQ(again.Features(), read.Features());
    EXPECT_EQ(again.NickName(), read.NickName());
}

TEST_F(PpdTest, APpdOutsideTheDriverStoreGetsNoCopy) {
    const std::string path = Installed("QV3000.PPD");
    Open(path, host::Ppd::Keep::No);
    EXPECT_FALSE(fs::exists(host::KeptPpdPath(path)));
}

}  // namespace
