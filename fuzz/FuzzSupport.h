// Shared by the fuzz targets: a failed invariant aborts with a message, so libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#define FUZZ_CHECK(condition)                                                                                     \
    do {                                                                                                          \
        if (!(condition)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);                \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (false)

// One file per process, for the parsers that only read files: in memory (/dev/shm) where there is
// one, else in TMPDIR. Removed at exit.
class FuzzFile
{
public:
    explicit FuzzFile(const char* name)
    {
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
            : tmp != nullptr && *tmp != '\0'                      ? tmp
                                                                   : "/tmp";
        m_path = folder + "/raviziv-fuzz-"
            + std::to_string(::getpid()) + "-" + name;
    }
    ~FuzzFile() { std::remove(m_path.c_str()); }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    const std::string& Path() const { return m_path; }
    void Write(std::string_view bytes) const
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        FUZZ_CHECK(file != nullptr);
        FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
        std::fclose(file);
    }
    void Remove() const { std::remove(m_path.c_str()); }

private:
    std::string m_path;
};

// The input cut at every `separator` byte (empty pieces kept).
inline std::vector<std::string> SplitAt(std::string_view bytes, char separator)
{
    std::vector<std::string> pieces(1);
    for (const char c : bytes) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

inline bool HasAny(std::string_view text, std::string_view bytes)
{
    return text.find_first_of(bytes) != std::string_view::npos;
}
