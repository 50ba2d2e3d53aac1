// Call lists as users give them (any bytes): every call read is a callsign and read once; reading
// the calls back as a list gives them again. The prefix table and the trainer's history file too:
// a table reads as prefixes a generator can use, and a history either reads back record for record
// or is corrupt.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "core/calls/CallGenerator.h"
#include "core/calls/CallList.h"
#include "core/calls/CallsHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> calls = ParseCallList(text);
    std::set<std::string> unique;
    std::string again;
    for (const std::string& call : calls) {
        FUZZ_CHECK(IsCallsign(call));
        FUZZ_CHECK(unique.insert(call).second);
        again += call + "\r\n";
    }
    FUZZ_CHECK(ParseCallList(again) == calls);

    const std::vector<PrefixEntry> table = ParsePrefixTable(text);
    if (!table.empty()) {
        CallGenerator generator(table, size);
        for (int i = 0; i < 4; ++i)
            FUZZ_CHECK(!generator.Next().empty());
    }

    const HistoryRead history = ParseCallsHistory(text);
    if (history.state == HistoryState::Read) {
        std::string written = std::string(kCallsHistoryHeader) + "\r\n";
        for (const CallRunRecord& r : history.history.runs)
            written += FormatRecord(r) + "\r\n";
        for (const IcrRecord& r : history.history.icr)
            written += FormatRecord(r) + "\r\n";
        const HistoryRead back = ParseCallsHistory(written);
        FUZZ_CHECK(back.state == HistoryState::Read);
        FUZZ_CHECK(back.history.runs == history.history.runs);
        FUZZ_CHECK(back.history.icr == history.history.icr);
    } else {
        FUZZ_CHECK(history.faultLine >= 1 && history.history.runs.empty() && history.history.icr.empty());
    }
    return 0;
}
