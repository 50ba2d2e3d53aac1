// Saving a long practice text as audio: 10 kB of plain English at 20 WPM (about an hour and a half
// of Morse) as 8 kHz mono WAV and as 22 050 Hz MP3, next to ebook2cw making the same MP3 from the
// same text at the same rate and speed, in one run. The counter "x_realtime" is the length of the
// audio divided by the wall time of one export.
#include <benchmark/benchmark.h>
#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tone/TToneGen.h"
#include "sound/AudioExport.h"

namespace
{
constexpr int kWpm = 20;

// Plain English practice text, the same every run: common words drawn by a fixed generator, with a
// full stop ending every twelfth word.
const std::string& PlainText()
{
    static const std::string text = [] {
        static const char* const kWords[] = {
            "the",   "and",   "that",  "have",  "for",   "not",   "with",  "you",   "this",  "but",   "his",
            "from",  "they",  "say",   "her",   "she",   "will",  "one",   "all",   "would", "there", "their",
            "what",  "out",   "about", "who",   "get",   "which", "when",  "make",  "can",   "like",  "time",
            "just",  "him",   "know",  "take",  "people", "into", "year",  "your",  "good",  "some",  "could",
            "them",  "see",   "other", "than",  "then",  "now",   "look",  "only",  "come",  "its",   "over",
            "think", "also",  "back",  "after", "use",   "two",   "how",   "our",   "work",  "first", "well",
            "way",   "even",  "new",   "want",  "because", "any", "these", "give",  "day",   "most",  "radio",
            "antenna", "signal", "power", "weather", "name", "report", "station", "rig", "copy"};
        uint32_t state = 12345;
        std::string s;
        int count = 0;
        while (s.size() < 10 * 1024) {
            state = state * 1664525u + 1013904223u;
            s += kWords[(state >> 8) % (sizeof kWords / sizeof kWords[0])];
            s += ++count % 12 == 0 ? ". " : " ";
        }
        s.resize(10 * 1024);
        return s;
    }();
    return text;
}

// The text in Morse code as the translator writes it: "/" after every character, one more for a
// space, so a full stop and a space give a sentence gap.
const std::string& MorseText()
{
    static const std::string morse = [] {
        static const std::map<char, const char*> kCodes = {
            {'a', ".-"},   {'b', "-..."}, {'c', "-.-."}, {'d', "-.."},  {'e', "."},    {'f', "..-."}, {'g', "--."},
            {'h', "...."}, {'i', ".."},   {'j', ".---"}, {'k', "-.-"},  {'l', ".-.."}, {'m', "--"},   {'n', "-."},
            {'o', "---"},  {'p', ".--."}, {'q', "--.-"}, {'r', ".-."},  {'s', "..."},  {'t', "-"},    {'u', "..-"},
            {'v', "...-"}, {'w', ".--"},  {'x', "-..-"}, {'y', "-.--"}, {'z', "--.."}, {'.', ".-.-.-"}};
        std::string m;
        for (const char c : PlainText()) {
            if (c == ' ') {
                m += '/';
                continue;
            }
            m += kCodes.at(c);
            m += '/';
        }
        return m;
    }();
    return morse;
}

// 20 WPM by the PARIS word; the word gap of seven units, as ebook2cw keys it.
TNastaveniProgramu Settings()
{
    TNastaveniProgramu n;
    n.DelkaTecky = static_cast<int32_t>(DotMsFromWpm(kWpm));
    n.MezeraMeziSlovy = 7;
    n.VyskaTonu = 600;
    return n;
}

// The file's bytes counted and dropped: the rendering and encoding alone, without the disk.
class CountingTarget : public AudioFileTarget
{
public:
    int64_t Write(const void* data, int64_t bytes) override
    {
        benchmark::DoNotOptimize(data);
        m_position += bytes;
        m_length = std::max(m_length, m_position);
        return bytes;
    }
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, int whence) override
    {
        m_position = offset + (whence == SEEK_CUR ? m_position : whence == SEEK_END ? m_length : 0);
        return m_position;
    }
    int64_t Tell() override { return m_position; }
    int64_t Length() override { return m_length; }

private:
    int64_t m_position = 0;
    int64_t m_length = 0;
};

void Export(benchmark::State& state, AudioFormat format, int rate)
{
    const TNastaveniProgramu settings = Settings();
    TToneGen generator;
    const AudioExportOptions options {rate, 1, 50, 0};
    const double seconds = static_cast<double>(BuildSchedule(MorseText(), settings, 1000).totalLength) / 1000.0;
    int64_t bytes = 0;
    for (auto _ : state) {
        CountingTarget target;
        if (EncodeAudio(MorseText(), settings, generator, format, options, target) != AudioExportResult::Ok) {
            state.SkipWithError("the export failed");
            break;
        }
        bytes = target.Length();
    }
    state.counters["audio_s"] = seconds;
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Wav8kMono(benchmark::State& state)
{
    Export(state, AudioFormat::Wav, 8000);
}

void BM_Mp3At22050(benchmark::State& state)
{
    Export(state, AudioFormat::Mp3, 22050);
}

// The whole command as the user runs it, the write of the file (and its flush) included.
void BM_Wav8kMonoToFile(benchmark::State& state)
{
    const TNastaveniProgramu settings = Settings();
    TToneGen generator;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench_export_" + std::to_string(::getpid()) + ".wav")).string();
    const double seconds = static_cast<double>(BuildSchedule(MorseText(), settings, 1000).totalLength) / 1000.0;
    for (auto _ : state) {
        if (ExportAudio(MorseText(), settings, generator, file, {8000, 1, 50, 0}) != AudioExportResult::Ok) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(file.c_str());
}

// ebook2cw on the same plain text: 20 WPM, 600 Hz, 22 050 Hz, MP3, in a folder of its own (it
// writes its files and its configuration there).
void BM_Ebook2cwMp3At22050(benchmark::State& state)
{
    if (std::system("command -v ebook2cw >/dev/null 2>&1") != 0) {
        state.SkipWithError("ebook2cw is not installed");
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_ebook2cw_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "text.txt", std::ios::binary) << PlainText();
    const std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() + "' ebook2cw -w " +
                                std::to_string(kWpm) + " -f 600 -s 22050 -o out text.txt >/dev/null 2>&1";
    const double seconds =
        static_cast<double>(BuildSchedule(MorseText(), Settings(), 1000).totalLength) / 1000.0;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ebook2cw failed");
            break;
        }
    }
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
} // namespace

// Wall time throughout: ebook2cw runs in a process of its own.
BENCHMARK(BM_Wav8kMono)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Wav8kMonoToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mp3At22050)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Ebook2cwMp3At22050)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_MAIN();
