// The quiz statistics file: any file lists its users, and adding an entry keeps every other one.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/quiz/Zkouseni.h"
#include "core/settings/IniFile.h"
#include "core/text/Cp1250.h"

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Trimmed(std::string_view text) { return text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back())); }

bool Listed(const std::vector<std::string>& users, std::string_view user)
{
    for (const std::string& u : users) {
        if (AsciiEqualsIgnoreCase(u, user)) {
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("stats.ini");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A user name and a start time before NUL bytes, then the file.
    const std::vector<std::string> pieces = SplitAt(bytes, '\0');
    if (pieces.size() < 3) {
        file.Write(bytes);
        FUZZ_CHECK(UzivateleStatistiky(file.Path()) == IniFile::FromBytes(bytes).Sections());
        return 0;
    }
    const std::string& user = pieces[0];
    const std::string& start = pieces[1];
    const std::string_view content = bytes.substr(user.size() + start.size() + 2);
    file.Write(content);
    const std::vector<std::string> before = UzivateleStatistiky(file.Path());
    // The quiz page gives one line of text for each, and the start is a time, never a section header.
    if (HasAny(user, "\r\n") || HasAny(start, "\r\n") || start.find_first_not_of(" \t") == start.find('[')) {
        return 0;
    }

    const std::string entry = ZaznamStatistiky(static_cast<int>(size), static_cast<int>(user.size()), start, user);
    FUZZ_CHECK(ZapisStatistiku(file.Path(), user, start, entry));
    const std::vector<std::string> after = UzivateleStatistiky(file.Path());
    // Users of the file stay in their order; at most the new one is added at the end.
    FUZZ_CHECK(after.size() >= before.size() && after.size() <= before.size() + 1);
    FUZZ_CHECK(std::equal(before.begin(), before.end(), after.begin()));

    // Names and start times the file can hold read back as written.
    const bool holdable = !HasAny(user, "]") && Trimmed(user) && !HasAny(start, "=")
        && Trimmed(start) && !start.empty() && start.front() != ';' && Trimmed(entry) && entry.size() <= IniFile::kMaxValueLength;
    if (holdable) {
        FUZZ_CHECK(Listed(after, user));
        IniFile ini;
        FUZZ_CHECK(ini.Load(file.Path()));
        FUZZ_CHECK(ini.ReadString(user, start, "") == entry);
    }
    return 0;
}
