/*
 * Tests the callsign tools through their public functions: reading call lists, telling callsigns,
 * reading the shipped prefix table and generating calls from it, scoring a run of copied calls,
 * drawing calls, weighting the characters of the IcrDrill, and keeping the history file. The
 * generator takes a parsed table and a seed, and equal seeds give equal calls. A CallsignRun gets
 * its calls and RunSettings up front; Replay counts against the current call, and Answer scores
 * it, moves the speed and passes to the next call. History lines go through FormatRecord and
 * AppendRecord into one file that ReadCallsHistory reads back and the summary functions query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "core/calls/CallGenerator.h"
#include "core/calls/CallList.h"
#include "core/calls/CallsHistory.h"
#include "core/calls/CallsignRun.h"
#include "core/calls/IcrDrill.h"
#include "core/text/FileIO.h"

namespace
{
using Calls = std::vector<std::string>;
} // namespace

TEST(CallList, ReadsTheCommonFormat)
{
    struct Case
    {
        std::string text;
        Calls calls;
    };
    // In the fourth case the text after a call is dropped and "w1aw" is upper-cased and then left
    // out as a repeat, so each call keeps the place where it first appears; "/OK1A", "OK1A/" and
    // "OK//1A" show a slash needs call text on both sides.
    const Case cases[] = {
        {"", {}},
        {"OK1RAV\r\nDL1ABC\r\n", {"OK1RAV", "DL1ABC"}},
        // Comments of the usual kinds, blank lines, blanks around the call.
        {"# made 2026\n; old\n// too\n\n   \n  ok1rav  \n", {"OK1RAV"}},
        // The rest of a line after the call, and each call once.
        {"W1AW  fists\nK1ABC,John\nw1aw\n", {"W1AW", "K1ABC"}},
        // Calls with "/" kept; what is no call skipped.
        {"OK/DL1ABC\nOK1RAV/P\nG4ABC/QRP\nABC\n12345\n/OK1A\nOK1A/\nOK//1A\nOK1-RAV\nX1\n", {"OK/DL1ABC", "OK1RAV/P", "G4ABC/QRP"}},
        // No line break at the end; a lone CR; bytes that are not text.
        {"S51A\rOM2XY", {"S51A", "OM2XY"}},
        {std::string("9A1A\n\x01\xFF\xB7\n", 10), {"9A1A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCallList(c.text), c.calls) << c.text;
}

TEST(CallList, KnowsACallsign)
{
    // Lower case, a trailing slash, an inner blank and a 15-character string are all rejected, so
    // IsCallsign judges the text exactly as given; "K1A" passes where "A1" does not.
    const std::map<std::string, bool> cases = {
        {"OK1RAV", true}, {"K1A", true},    {"HB9/OK1RAV/P", true}, {"3DA0RU", true},
        {"OK", false},    {"123", false},   {"OK1RAV/", false},     {"OK1rav", false},
        {"A1", false},    {"OK1 RAV", false}, {"OK1RAVOK1RAVOK1", false},
    };
    for (const auto& [call, valid] : cases)
        EXPECT_EQ(IsCallsign(call), valid) << call;
}

TEST(CallGenerator, TheShippedTableReadsWhole)
{
    const std::optional<std::string> text = ReadFileBytes(std::string(RAVIZIV_DATA_DIR) + "/prefixy.dat");
    ASSERT_TRUE(text);
    size_t lines = 0;
    // A line that is not empty and does not start with ';' or '#' is a data line, and the table
    // must hold one entry per data line, so any unreadable row in the shipped file fails here.
    for (const std::string& line : SplitLines(*text))
        lines += !line.empty() && line[0] != ';' && line[0] != '#';
    const std::vector<PrefixEntry> table = ParsePrefixTable(*text);
    EXPECT_EQ(table.size(), lines);
    // Bad lines are skipped, good ones read.
    const std::vector<PrefixEntry> mixed = ParsePrefixTable("ok 5 1-2\nDL x 0-9\nF 3 9-1\nG 2\n!! 1 1\nHB9 1 -\nK 1 -\n");
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].prefix, "OK");
    EXPECT_EQ(mixed[0].digits, "12");
    EXPECT_EQ(mixed[1].prefix, "HB9");
    EXPECT_EQ(mixed[1].digits, "");
}

TEST(CallGenerator, MakesRealShapes)
{
    const std::optional<std::string> text = ReadFileBytes(std::string(RAVIZIV_DATA_DIR) + "/prefixy.dat");
    ASSERT_TRUE(text);
    const std::vector<PrefixEntry> table = ParsePrefixTable(*text);
    // Seed 7 fixes the sequence, so the counts checked below come out the same on every run.
    CallGenerator generator(table, 7);
    // The lazy first group takes as little as the whole match allows, so "OK1RAV" splits into
    // "OK", "1", "RAV" and is tallied as "2x3", and "G4ABC" as "1x3".
    const std::regex home("([A-Z0-9]{1,3}?)([0-9])([A-Z]{1,3})");
    std::map<std::string, int> shapes;
    for (int i = 0; i < 5000; ++i) {
        const std::string call = generator.Next();
        ASSERT_TRUE(IsCallsign(call)) << call;
        std::string base = call;
        for (const char* suffix : {"/P", "/M", "/QRP"}) {
            if (base.ends_with(suffix)) {
                ++shapes[suffix];
                base.resize(base.size() - std::string(suffix).size());
            }
        }
        // A slash still left marks a prefix in front of the home call, and only the part after it
        // is checked: "HB9/OK1RAV" leaves "OK1RAV".
        if (const size_t slash = base.find('/'); slash != std::string::npos) {
            ++shapes["prefixed"];
            base = base.substr(slash + 1);
        }
        // The home call is a prefix of the table, its digit (unless it holds one) and 1-3 letters.
        const bool known = std::any_of(table.begin(), table.end(), [&base](const PrefixEntry& e) {
            if (!base.starts_with(e.prefix))
                return false;
            std::string rest = base.substr(e.prefix.size());
            if (!e.digits.empty()) {
                if (rest.empty() || e.digits.find(rest[0]) == std::string::npos)
                    return false;
                rest.erase(0, 1);
            }
            return !rest.empty() && rest.size() <= 3
                && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        });
        EXPECT_TRUE(known) << call;
        std::smatch m;
        if (std::regex_match(base, m, home) && !m[1].str().empty() && std::isalpha(static_cast<unsigned char>(m[1].str().back()))) {
            ++shapes[std::to_string(m[1].length()) + "x" + std::to_string(m[3].length())];
        }
    }
    // Every ending, prefixed calls and each of the five shapes must come up more than 20 times in
    // 5000 calls.
    for (const char* shape : {"/P", "/M", "/QRP", "prefixed", "1x2", "1x3", "2x3", "2x2", "2x1"})
        EXPECT_GT(shapes[shape], 20) << shape;
    // The same seed, the same calls.
    CallGenerator a(table, 99), b(table, 99);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.Next(), b.Next());
}

// The scoring: a right copy earns characters x WPM / 2, a replay takes a quarter of it, a wrong
// copy nothing; the speed follows the copy.
TEST(CallsignRun, ScoresByTheTable)
{
    struct Case
    {
        const char* name;
        std::string call;
        int wpm;
        int replays;
        std::string copy;
        bool right;
        // For "OK1ABC" at 30 WPM: 6 x 30 / 2 = 90; one replay leaves 67, two 45, four nothing;
        // "OK1ABC/P" counts all 8 characters, 120.
        int points;
        int marked;      // characters marked wrong (changed, missing or extra)
        // With the default step a right copy adds 2 WPM and a wrong one takes 2 off; the last two
        // cases show the speed stopping at 80 and at 5.
        int nextWpm;
    };
    const Case cases[] = {
        {"exact copy", "OK1ABC", 30, 0, "OK1ABC", true, 90, 0, 32},
        {"case and blanks do not count", "OK1ABC", 30, 0, " ok1 abc ", true, 90, 0, 32},
        {"portable call, longer", "OK1ABC/P", 30, 0, "OK1ABC/P", true, 120, 0, 32},
        {"one wrong character", "OK1ABC", 30, 0, "OK1ABD", false, 0, 1, 28},
        {"two: one missing, one wrong", "DL2XYZ", 24, 0, "DL2YS", false, 0, 2, 22},
        {"three: swapped pair and an extra", "G4ABC", 24, 0, "G4BACX", false, 0, 3, 22},
        {"nothing typed", "W1AW", 20, 0, "", false, 0, 4, 18},
        {"one replay", "OK1ABC", 30, 1, "OK1ABC", true, 67, 0, 32},
        {"two replays", "OK1ABC", 30, 2, "OK1ABC", true, 45, 0, 32},
        {"four replays leave nothing", "OK1ABC", 30, 4, "OK1ABC", true, 0, 0, 32},
        {"a replay of a wrong copy", "OK1ABC", 30, 1, "OK1AB", false, 0, 1, 28},
        {"speed stops at the top", "K1A", 80, 0, "K1A", true, 120, 0, 80},
        {"and at the bottom", "K1A", 5, 0, "K1B", false, 0, 1, 5},
    };
    for (const Case& c : cases) {
        RunSettings s;
        s.startWpm = c.wpm;
        // A second call follows, so after one Answer the run stands at "OK2ZZ" with its replay
        // count back at 0.
        CallsignRun run({c.call, "OK2ZZ"}, s);
        for (int i = 0; i < c.replays; ++i)
            run.Replay();
        const CallResult& r = run.Answer(c.copy);
        EXPECT_EQ(r.right, c.right) << c.name;
        EXPECT_EQ(r.points, c.points) << c.name;
        // r.wpm is the speed this call was sent at, while run.Wpm() below is the speed for the
        // next one.
        EXPECT_EQ(r.wpm, c.wpm) << c.name;
        EXPECT_EQ(run.Score(), c.points) << c.name;
        // "G4ABC" copied as "G4BACX" gives three steps whose kind is not DruhKroku::Shoda.
        const auto marked = std::count_if(r.steps.begin(), r.steps.end(),
                                          [](const KrokZarovnani& k) { return k.Druh != DruhKroku::Shoda; });
        EXPECT_EQ(marked, c.marked) << c.name;
        EXPECT_EQ(run.Wpm(), c.nextWpm) << c.name;
        EXPECT_EQ(run.Current(), "OK2ZZ") << c.name;
        EXPECT_EQ(run.Replays(), 0) << c.name;
    }
}

TEST(CallsignRun, AWholeRunAddsUp)
{
    RunSettings s;
    s.startWpm = 20;
    s.stepWpm = 3;
    const Calls calls = {"OK1A", "DL2BC", "W1AW", "G4ABC"};
    CallsignRun run(calls, s);
    EXPECT_EQ(run.Count(), 4u);
    run.Answer("OK1A");     // 4 x 20 / 2 = 40, then 23 WPM
    run.Answer("DL2BC");    // 5 x 23 / 2 = 57, then 26
    run.Answer("W1AV");     // wrong, then 23
    run.Replay();
    run.Answer("g4abc");    // 5 x 23 / 2 = 57, a quarter off: 42
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.Current(), "");
    EXPECT_EQ(run.Score(), 40 + 57 + 42);
    EXPECT_EQ(run.RightCopies(), 3);
    // TopWpm is 23 though the third call went out at 26; that one was copied wrong, and the right
    // copies were sent at 20, 23 and 23.
    EXPECT_EQ(run.TopWpm(), 23);
    EXPECT_EQ(run.Wpm(), 26);
}

TEST(CallsignRun, DrawsWithoutRepeating)
{
    const Calls list = {"OK1A", "OK1B", "OK1C", "OK1D", "OK1E"};
    // Five out of five come out all different; the same third argument repeats the order and
    // another one changes it.
    const Calls drawn = DrawCalls(list, 5, 3);
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 5u);
    EXPECT_EQ(drawn, DrawCalls(list, 5, 3));
    EXPECT_NE(drawn, DrawCalls(list, 5, 4));
    // A short list is used again.
    EXPECT_EQ(DrawCalls(list, 12, 3).size(), 12u);
    EXPECT_TRUE(DrawCalls({}, 12, 3).empty());
}

TEST(IcrDrill, SlowAndWrongCharactersComeBackMoreOften)
{
    IcrDrill drill("ABCDEFGHKQ", 5);
    // Answer every character a few times: Q slowly, K wrongly, the rest quickly and right.
    for (int i = 0; i < 400; ++i) {
        const char c = drill.Next();
        if (c == 'Q')
            drill.Answer('Q', 1500);
        else if (c == 'K')
            drill.Answer('R', 400);
        else
            drill.Answer(static_cast<char>(c + ('a' - 'A')), 400);   // lower case counts as right
    }
    EXPECT_EQ(drill.Answers(), 400);
    std::map<char, int> drawn;
    for (int i = 0; i < 4000; ++i)
        ++drawn[drill.Next()];
    // others is the mean draw count of the eight remaining characters, against which Q and K are
    // measured.
    const double others = (4000.0 - drawn['Q'] - drawn['K']) / 8;
    EXPECT_GT(drawn['Q'], 2 * others);
    EXPECT_GT(drawn['K'], 3 * others);
    for (const IcrDrill::Stat& s : drill.Stats()) {
        if (s.character == 'K') {
            EXPECT_EQ(s.right, 0);
            EXPECT_GT(s.wrong, 0);
        } else {
            EXPECT_EQ(s.wrong, 0) << s.character;
            // Every right answer of a character took the same time, so its mean equals that time
            // to within 1e-9.
            EXPECT_NEAR(s.MeanMs(), s.character == 'Q' ? 1500 : 400, 1e-9) << s.character;
        }
    }
}

TEST(IcrDrill, UnaskedCharactersComeFirst)
{
    IcrDrill drill("EAT", 1);
    drill.Next();
    const char first = drill.Current();
    drill.Answer(first, 300);
    // After one right answer the character weighs 1.0, each unasked one of the set still 2.0 and
    // one outside the set 0.0.
    EXPECT_EQ(drill.Weight(first), 1.0);
    for (char c : std::string("EAT")) {
        if (c != first) {
            EXPECT_EQ(drill.Weight(c), 2.0);
        }
    }
    EXPECT_EQ(drill.Weight('X'), 0.0);
}

TEST(CallsHistory, RecordsReadBackAndStayByteForByte)
{
    TempDir dir;
    const std::string path = dir.File("volacky-historie.txt");
    // A missing file reads as no records.
    EXPECT_EQ(ReadCallsHistory(path).state, HistoryState::Read);
    const CallRunRecord first {"Jana", "2026-12-16T01:00:00", 1234, 32, 40, 50, 20};
    const CallRunRecord second {"Petr", "2026-12-16T02:00:00", 900, 28, 35, 50, 22};
    // A tab inside a user name would split the line's fields; it is read back as a blank, "Jana
    // K".
    const CallRunRecord third {"Jana\tK", "2026-12-16T03:00:00", 1500, 34, 44, 50, 20};
    const IcrRecord icr {"Jana", "2026-12-16T03:10:00", {{'A', 4, 0, 350}, {'=', 1, 2, 800}, {'/', 2, 1, 500}}};
    for (const std::string& line : {FormatRecord(first), FormatRecord(second), FormatRecord(icr)})
        ASSERT_EQ(AppendRecord(path, line), HistoryWrite::Written);
    const std::string before = *ReadFileBytes(path);
    ASSERT_EQ(AppendRecord(path, FormatRecord(third)), HistoryWrite::Written);
    const std::string after = *ReadFileBytes(path);
    // Appending may not touch earlier bytes: the file before must be a prefix of the file after.
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
    EXPECT_TRUE(after.starts_with(std::string(kCallsHistoryHeader) + "\r\n"));

    const HistoryRead read = ReadCallsHistory(path);
    ASSERT_EQ(read.state, HistoryState::Read);
    ASSERT_EQ(read.history.runs.size(), 3u);
    EXPECT_EQ(read.history.runs[0], first);
    EXPECT_EQ(read.history.runs[2].user, "Jana K");
    ASSERT_EQ(read.history.icr.size(), 1u);
    EXPECT_EQ(read.history.icr[0], icr);
    // "Jana K" is another user, so Jana's high score stays 1234 rather than the tab record's 1500,
    // and an unknown user gets 0.
    EXPECT_EQ(HighScore(read.history, "Jana"), 1234);
    EXPECT_EQ(HighScore(read.history, "Petr"), 900);
    EXPECT_EQ(HighScore(read.history, "Nobody"), 0);
    EXPECT_EQ(RunsOf(read.history, "Jana").size(), 1u);
    // Users are listed once each in the order they first appear; Jana's drill record adds no
    // second "Jana".
    EXPECT_EQ(HistoryUsers(read.history), (Calls {"Jana", "Petr", "Jana K"}));
}

TEST(CallsHistory, ACorruptFileIsNeverRewritten)
{
    TempDir dir;
    const std::string path = dir.File("volacky-historie.txt");
    // No header, a run one field short, more right copies than calls, a drill entry with two
    // numbers, a negative number, a NUL byte and an unknown record kind.
    const std::string cases[] = {
        "something else\r\n",
        std::string(kCallsHistoryHeader) + "\r\nrun\tJana\t2026\t10\t20\t30\t40\r\n",          // a field short
        std::string(kCallsHistoryHeader) + "\r\nrun\tJana\t2026\t10\t20\t41\t40\t20\r\n",      // more right than calls
        std::string(kCallsHistoryHeader) + "\r\nicr\tJana\t2026\tA=1/2\r\n",
        std::string(kCallsHistoryHeader) + "\r\nicr\tJana\t2026\tA=1/2/-5\r\n",
        std::string(kCallsHistoryHeader) + "\r\nicr\tJana\t2026\t" + std::string(1, '\0') + "=1/2/300\r\n",   // a NUL character
        std::string(kCallsHistoryHeader) + "\r\nqso\tJana\t2026\r\n",
    };
    for (const std::string& content : cases) {
        ASSERT_TRUE(WriteFileAtomic(path, content));
        const HistoryRead read = ReadCallsHistory(path);
        EXPECT_EQ(read.state, HistoryState::Corrupt) << content;
        EXPECT_GE(read.faultLine, 1);
        EXPECT_EQ(AppendRecord(path, FormatRecord(CallRunRecord {"Jana", "2026", 1, 1, 1, 1, 1})),
                  HistoryWrite::Corrupt);
        // The refused append must leave the file byte for byte as written.
        EXPECT_EQ(*ReadFileBytes(path), content);
    }
}

TEST(CallsHistory, IcrSummaryWeighsTimesByRightAnswers)
{
    CallsHistory h;
    h.icr.push_back({"Jana", "1", {{'A', 1, 0, 300}, {'B', 0, 2, 0}}});
    h.icr.push_back({"Petr", "2", {{'A', 5, 0, 900}}});
    h.icr.push_back({"Jana", "3", {{'A', 3, 1, 500}, {'B', 1, 0, 700}}});
    const std::vector<IcrCharacter> s = IcrSummary(h, "Jana");
    ASSERT_EQ(s.size(), 2u);
    // Jana's A counts add up to 1 + 3 right and 0 + 1 wrong, and its time is (1 x 300 + 3 x 500) /
    // 4 = 450; B's first entry has no right answers and so no weight, leaving 700; Petr's record
    // is not counted.
    EXPECT_EQ(s[0], (IcrCharacter {'A', 4, 1, 450}));
    EXPECT_EQ(s[1], (IcrCharacter {'B', 1, 2, 700}));
}
