#include "host/psdriver/ppd_model.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace host {

namespace {

// Changes with every change of the layout below.
constexpr std::string_view Magic = "QVPPD 1\n";
// Far above any real PPD's counts; a damaged count cannot make the reader allocate much.
constexpr uint32_t MostItems = 1u << 16;

class Writer {
  public:
    void Number(uint64_t value) { Raw(&value, sizeof value); }
    void Real(double value) { Raw(&value, sizeof value); }
    void Text(std::string_view text) {
        Number(text.size());
        bytes_.append(text);
    }
    std::string Take() { return std::move(bytes_); }

  private:
    void Raw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
    std::string bytes_{Magic};
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {
        ok_ = bytes_.substr(0, Magic.size()) == Magic;
        at_ = Magic.size();
    }
    bool Ok() const { return ok_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

    uint64_t Number() {
        uint64_t value = 0;
        Raw(&value, sizeof value);
        return value;
    }
    int64_t Signed() { return static_cast<int64_t>(Number()); }
    double Real() {
        double value = 0;
        Raw(&value, sizeof value);
        return value;
    }
    std::string Text() {
        const uint64_t size = Number();
        if (!ok_ || size > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string text(bytes_.substr(at_, size));
        at_ += size;
        return text;
    }
    // A count of items that follow, each of at least `smallest` bytes.
    uint32_t Count(size_t smallest) {
        const uint64_t count = Number();
        if (!ok_ || count > MostItems || count * smallest > bytes_.size() - at_) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint32_t>(count);
    }

  private:
    void Raw(void* data, size_t size) {
        if (!ok_ || size > bytes_.size() - at_) {
            ok_ = false;
            std::memset(data, 0, size);
            return;
        }
        std::memcpy(data, bytes_.data() + at_, size);
        at_ += size;
    }

    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = false;
};

std::string MessagesLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

}  // namespace

std::optional<PpdSource> PpdSourceOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return PpdSource{
        static_cast<uint64_t>(status.st_size),
        static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec,
        static_cast<uint64_t>(status.st_ino), MessagesLanguage()};
}

std::string EncodePpdModel(const PpdSource& source, const PpdModel& model) {
    Writer out;
    out.Number(source.Size);
    out.Number(static_cast<uint64_t>(source.ChangedNs));
    out.Number(source.Inode);
    out.Text(source.Language);
    out.Text(model.NickName);
    out.Number(model.Options.size());
    for (const PpdOption& option : model.Options) {
        out.Text(option.Keyword);
        out.Text(option.Text);
        out.Number(static_cast<uint64_t>(static_cast<int64_t>(option.Marked)));
        out.Number(option.Choices.size());
        for (const PpdChoice& choice : option.Choices) {
            out.Text(choice.Name);
            out.Text(choice.Text);
            out.Text(choice.Code);
        }
    }
    out.Number(model.Attributes.size());
    for (const PpdAttribute& attribute : model.Attributes) {
        out.Text(attribute.Name);
        out.Text(attribute.Value);
    }
    out.Number(model.Sizes.size());
    for (const PpdPageSize& size : model.Sizes) {
        out.Text(size.Name);
        out.Real(size.Width);
        out.Real(size.Length);
    }
    out.Text(model.MarkedSize);
    return out.Take();
}

std::optional<PpdModel> DecodePpdModel(std::string_view bytes, const PpdSource& expected) {
    Reader in(bytes);
    PpdSource source;
    source.Size = in.Number();
    source.ChangedNs = in.Signed();
    source.Inode = in.Number();
    source.Language = in.Text();
    if (!in.Ok() || !(source == expected)) {
        return std::nullopt;
    }
    PpdModel model;
    model.NickName = in.Text();
    const size_t smallestText = sizeof(uint64_t);
    model.Options.resize(in.Count(4 * smallestText));
    for (PpdOption& option : model.Options) {
        option.Keyword = in.Text();
        option.Text = in.Text();
        const int64_t marked = in.Signed();
        option.Choices.resize(in.Count(3 * smallestText));
        for (PpdChoice& choice : option.Choices) {
            choice.Name = in.Text();
            choice.Text = in.Text();
            choice.Code = in.Text();
        }
        if (marked < -1 || marked >= static_cast<int64_t>(option.Choices.size())) {
            return std::nullopt;
        }
        option.Marked = static_cast<int32_t>(marked);
    }
    model.Attributes.resize(in.Count(2 * smallestText));
    for (PpdAttribute& attribute : model.Attributes) {
        attribute.Name = in.Text();
        attribute.Value = in.Text();
    }
    model.Sizes.resize(in.Count(smallestText + 2 * sizeof(double)));
    for (PpdPageSize& size : model.Sizes) {
        size.Name = in.Text();
        size.Width = in.Real();
        size.Length = in.Real();
    }
    model.MarkedSize = in.Text();
    if (!in.Ok() || !in.AtEnd()) {
        return std::nullopt;
    }
    return model;
}

std::string KeptPpdPath(const std::string& ppdPath) {
    return ppdPath + ".qvppd";
}

std::optional<PpdModel> ReadKeptPpd(const std::string& ppdPath, const PpdSource& source) {
    std::ifstream file(KeptPpdPath(ppdPath), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return DecodePpdModel(bytes, source);
}

void KeepPpd(const std::string& ppdPath, const PpdSource& source, const PpdModel& model) {
    // Written whole under another name and renamed, so a reader never sees half a copy.
    const std::string kept = KeptPpdPath(ppdPath);
    const std::string partial = kept + "." + std::to_string(getpid());
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!file) {
            return;
        }
        const std::string bytes = EncodePpdModel(source, model);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            file.close();
            std::remove(partial.c_str());
            return;
        }
    }
    if (std::rename(partial.c_str(), kept.c_str()) != 0) {
        std::remove(partial.c_str());
    }
}

}  // namespace host
