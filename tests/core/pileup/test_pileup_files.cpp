/*
 * Checks the contest log export and the pileup results file. The ADIF text from WriteAdif is read
 * back by ParseAdif, a strict reader written here, so every field is compared by name. The
 * Cabrillo text from WriteCabrillo is split into tag lines and QSO lines, and the QSO words and
 * column positions are compared. The results file is appended to and read back, then damaged by
 * hand to check that reads report it and appends leave it alone. SampleLog and Info give both
 * export tests the same QSOs and station data.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "core/pileup/LogExport.h"
#include "core/pileup/PileupResults.h"
#include "core/text/FileIO.h"

namespace
{
// ADIF as published: optional header text ended by <EOH> (none when the file starts with "<"),
// then records of data specifiers <NAME:LENGTH[:TYPE]>DATA, each record ended by <EOR>. Names and
// markers are case-insensitive; anything but "<" may stand between specifiers. The length counts
// the data's characters exactly.
struct Adif
{
    // Fields that come before <EOH>, keyed by the upper-cased name. It stays empty when the text
    // starts with "<".
    std::map<std::string, std::string> header;
    // One map per <EOR>, in file order. Keys are upper-cased and the data is kept exactly as
    // written.
    std::vector<std::map<std::string, std::string>> records;
};

// The cast to unsigned char is needed because std::toupper is undefined for negative values, and
// bytes above 127 are negative in a signed char.
std::string Upper(std::string s)
{
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Walks the text from one "<" to the next. It returns nullopt on any broken structure: a tag with
// no ">", an <EOH> outside the header, an <EOR> inside it, a specifier with no length or with a
// non-digit length, data that runs past the end or contains "<", a name repeated within one
// record, or unfinished fields or header at the end. An empty text gives an empty Adif.
std::optional<Adif> ParseAdif(const std::string& text)
{
    Adif adif;
    size_t at = 0;
    // Text before the first "<" means a header is present, so fields up to <EOH> go to it. A text
    // that opens with "<" starts directly with records.
    bool inHeader = !text.empty() && text[0] != '<';
    std::map<std::string, std::string> fields;
    while (true) {
        const size_t open = text.find('<', at);
        if (open == std::string::npos) {
            break;
        }
        const size_t close = text.find('>', open);
        if (close == std::string::npos) {
            return std::nullopt;
        }
        // The name is taken before the first colon, so "eor", "EOR" and "EOR:0" all end a record.
        const std::string tag = text.substr(open + 1, close - open - 1);
        const std::string name = Upper(tag.substr(0, tag.find(':')));
        if (name == "EOH") {
            if (!inHeader) {
                return std::nullopt;
            }
            // The collected fields become the header and are cleared so they do not leak into the
            // first record.
            adif.header = fields;
            fields.clear();
            inHeader = false;
            at = close + 1;
            continue;
        }
        if (name == "EOR") {
            if (inHeader) {
                return std::nullopt;
            }
            adif.records.push_back(fields);
            fields.clear();
            at = close + 1;
            continue;
        }
        const size_t colon = tag.find(':');
        // This rejects "<CALL>", which has no length, and "<:5>", which has no name.
        if (colon == std::string::npos || name.empty()) {
            return std::nullopt;
        }
        // The length lies between the first and second colon, so the type in "<CALL:5:S>" is
        // dropped. With no second colon, find gives npos and substr takes the rest of the tag.
        const std::string lengthText = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
        if (lengthText.empty() || lengthText.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const size_t length = std::stoul(lengthText);
        // The data must fit before the end of the text. Trace for "<CALL:6>K1ABC<EOR>": close is
        // 7, and 8 + 6 = 14 fits in 18 characters, but the data "K1ABC<" holds a "<" and is
        // refused on the next check.
        if (close + 1 + length > text.size()) {
            return std::nullopt;
        }
        const std::string data = text.substr(close + 1, length);
        // The data must not swallow the next specifier: a wrong length shows up here.
        if (data.find('<') != std::string::npos || !fields.emplace(name, data).second) {
            return std::nullopt;
        }
        // Jumping only past the data lets anything between specifiers, such as CR/LF, be skipped
        // by the next find.
        at = close + 1 + length;
    }
    if (!fields.empty() || inHeader) {
        return std::nullopt;   // a record without <EOR>, or a header without <EOH>
    }
    return adif;
}

// The first member is an offset in milliseconds from the start. With the start used by Info, 61000
// gives TIME_ON 222101 and 3725000 gives 232205. The lower-case call checks that the export
// upper-cases it.
std::vector<LogQso> SampleLog()
{
    return { { 61000, "K1ABC", "599", "001", "599", "123" },
             { 3600000 + 125000, "dl2xyz/p", "599", "002", "599", "45" } };
}

// claimedScore 4 is what the Cabrillo test expects as CLAIMED-SCORE.
LogExportInfo Info(ExchangeKind kind)
{
    LogExportInfo info;
    info.myCall = "OK1RAV";
    info.startUtcSeconds = 1797459600;   // 2026-12-16 22:20:00 UTC
    info.exchange = kind;
    info.claimedScore = 4;
    return info;
}

// Splits on any run of whitespace, so column padding does not matter, but an empty field would
// leave no word.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}
} // namespace

// An offset of 3599 seconds checks the last second of an hour. AdifBand gives an empty string for
// 12000, which matches no band.
TEST(LogExport, UtcDateAndTime)
{
    EXPECT_EQ(UtcDate(0), "19700101");
    EXPECT_EQ(UtcTime(0), "000000");
    EXPECT_EQ(UtcDate(1797459600), "20261216");
    EXPECT_EQ(UtcTime(1797459600 + 3599), "231959");
    EXPECT_EQ(UtcDate(951782400), "20000229");   // a leap day
    EXPECT_EQ(AdifBand(14025), "20m");
    EXPECT_EQ(AdifBand(7010), "40m");
    EXPECT_EQ(AdifBand(12000), "");
}

// Each exchange kind is exported and parsed back. Serial kind puts the exchanges in STX/SRX; the
// other kinds use STX_STRING/SRX_STRING plus a field named after the kind that repeats the
// received exchange.
TEST(LogExport, AdifReadsBackFieldByField)
{
    struct Case
    {
        ExchangeKind kind;
        const char* sentField;
        const char* receivedField;
        const char* extra;   // a field of the received exchange's kind, or ""
    };
    const Case cases[] = {
        { ExchangeKind::Serial, "STX", "SRX", "" },
        { ExchangeKind::Zone, "STX_STRING", "SRX_STRING", "CQZ" },
        { ExchangeKind::State, "STX_STRING", "SRX_STRING", "STATE" },
        { ExchangeKind::Name, "STX_STRING", "SRX_STRING", "NAME" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentField + std::string(" ") + c.extra);
        const std::string text = WriteAdif(SampleLog(), Info(c.kind));
        const std::optional<Adif> adif = ParseAdif(text);
        ASSERT_TRUE(adif.has_value()) << text;
        EXPECT_EQ(adif->header.at("ADIF_VER"), "3.1.4");
        EXPECT_EQ(adif->header.at("PROGRAMID"), "Raviziv");
        ASSERT_EQ(adif->records.size(), 2u);
        const auto& first = adif->records[0];
        EXPECT_EQ(first.at("CALL"), "K1ABC");
        EXPECT_EQ(first.at("QSO_DATE"), "20261216");
        EXPECT_EQ(first.at("TIME_ON"), "222101");
        EXPECT_EQ(first.at("BAND"), "20m");
        EXPECT_EQ(first.at("FREQ"), "14.025");
        EXPECT_EQ(first.at("MODE"), "CW");
        EXPECT_EQ(first.at("RST_SENT"), "599");
        EXPECT_EQ(first.at("RST_RCVD"), "599");
        EXPECT_EQ(first.at(c.sentField), "001");
        EXPECT_EQ(first.at(c.receivedField), "123");
        // extra is empty only for the serial kind, which has no such field.
        if (*c.extra != '\0') {
            EXPECT_EQ(first.at(c.extra), "123");
        }
        EXPECT_EQ(first.at("STATION_CALLSIGN"), "OK1RAV");
        const auto& second = adif->records[1];
        EXPECT_EQ(second.at("CALL"), "DL2XYZ/P");
        EXPECT_EQ(second.at("QSO_DATE"), "20261216");
        EXPECT_EQ(second.at("TIME_ON"), "232205");
    }
    // The parser itself refuses a length that does not fit the data.
    EXPECT_FALSE(ParseAdif("<EOH><CALL:4>K1ABC<EOR>").has_value());
    // The length of 6 takes in the "<" of <EOR>, so the data check refuses it.
    EXPECT_FALSE(ParseAdif("<CALL:6>K1ABC<EOR>").has_value());
    // With no <EOR>, fields are left over at the end.
    EXPECT_FALSE(ParseAdif("<CALL:5>K1ABC").has_value());
    // Lower-case names and markers, a type after the length, and CR/LF between specifiers are all
    // accepted.
    EXPECT_TRUE(ParseAdif("<call:5:s>K1ABC\r\n<eor>").has_value());
}

// A third QSO with an empty received exchange is added to check that column counts stay fixed.
TEST(LogExport, CabrilloHasTheHeaderAndAQsoLinePerQso)
{
    std::vector<LogQso> log = SampleLog();
    log.push_back({ 7200000, "W1AW", "599", "003", "599", "" });   // nothing copied
    const std::string text = WriteCabrillo(log, Info(ExchangeKind::Serial));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the "\n", so each line must still end in "\r" before it is dropped.
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.front(), "START-OF-LOG: 3.0");
    EXPECT_EQ(lines.back(), "END-OF-LOG:");
    std::map<std::string, std::string> tags;
    std::vector<std::vector<std::string>> qsos;
    for (const std::string& line : lines) {
        const size_t colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        if (line.compare(0, 4, "QSO:") == 0) {
            qsos.push_back(Words(line.substr(4)));
        } else {
            // The value starts after the colon and one following space. A bare tag such as
            // "END-OF-LOG:" gives an empty value.
            tags[line.substr(0, colon)] = line.substr(colon + 1 + (colon + 1 < line.size() ? 1 : 0));
        }
    }
    EXPECT_EQ(tags["CALLSIGN"], "OK1RAV");
    EXPECT_EQ(tags["CONTEST"], "CQ-WPX-CW");
    EXPECT_EQ(tags["CATEGORY-MODE"], "CW");
    EXPECT_EQ(tags["CLAIMED-SCORE"], "4");
    ASSERT_EQ(qsos.size(), 3u);
    // freq mode date time my-call rst exch his-call rst exch
    const std::vector<std::string> first = { "14025", "CW", "2026-12-16", "2221", "OK1RAV", "599", "001",
                                             "K1ABC", "599", "123" };
    EXPECT_EQ(qsos[0], first);
    EXPECT_EQ(qsos[1][7], "DL2XYZ/P");
    EXPECT_EQ(qsos[1][3], "2322");
    EXPECT_EQ(qsos[2].size(), 10u);   // an empty exchange keeps its column
    // The fixed columns of the published example: the call sent starts at the same place on each line.
    const size_t column = lines[7].find("OK1RAV");
    for (size_t i = 8; i < 10; ++i) {
        EXPECT_EQ(lines[i].find("OK1RAV"), column);
    }
}

// A missing file reads as Loaded with no results. Results appended with a user name in non-UTF-8
// bytes must come back byte for byte, and the file must use CRLF line ends.
TEST(PileupResults, AppendsReadsAndKeepsADamagedFile)
{
    TempDir dir;
    const std::string path = dir.Path() + "/pileup-results.txt";
    EXPECT_EQ(ReadResults(path).status, ResultsStatus::Loaded);
    PileupResult a { "Jana", "2026-12-16T01:00:00", "run", 10, 25, 20, 15, 300, 2, 1, 1, 1, 150.0 };
    PileupResult b { "Petr Šťastný", "2026-12-16T02:00:00", "pileup", 5, 8, 8, 7, 56, 0, 0, 0, 0, 96.4 };
    // The raw bytes replace the UTF-8 literal, so the name must be stored and read without any
    // conversion.
    b.user = "Petr \x8A\x9D" "astn\xFD";   // Windows-1250
    ASSERT_EQ(AppendResult(path, a), ResultsWrite::Written);
    ASSERT_EQ(AppendResult(path, b), ResultsWrite::Written);
    const ResultsFile read = ReadResults(path);
    ASSERT_EQ(read.status, ResultsStatus::Loaded);
    ASSERT_EQ(read.results.size(), 2u);
    EXPECT_EQ(read.results[1].user, b.user);
    EXPECT_EQ(read.results[1].score, 56);
    EXPECT_DOUBLE_EQ(read.results[1].rate, 96.4);
    EXPECT_EQ(read.results[0].minutes, 10);
    EXPECT_EQ(ResultsOf(read.results, "Jana").size(), 1u);
    EXPECT_NE(ReadFileBytes(path)->find("\r\n"), std::string::npos);

    // A line that does not read: the file is reported and left alone.
    const std::string damaged = *ReadFileBytes(path) + "Jana\tbroken\r\n";
    ASSERT_TRUE(WriteFileAtomic(path, damaged));
    const ResultsFile bad = ReadResults(path);
    EXPECT_EQ(bad.status, ResultsStatus::Damaged);
    EXPECT_EQ(bad.damagedLine, 4);
    EXPECT_EQ(AppendResult(path, a), ResultsWrite::Damaged);
    // Comparing bytes proves the refused append did not touch the damaged file.
    EXPECT_EQ(*ReadFileBytes(path), damaged);

    // A folder that cannot hold the file.
    EXPECT_EQ(AppendResult(dir.Path() + "/missing/folder/results.txt", a), ResultsWrite::Failed);
}
