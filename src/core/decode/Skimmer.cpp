#include "core/decode/Skimmer.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/calls/CallInText.h"
#include "core/decode/MorseDecoder.h"

namespace
{
constexpr double kStepSeconds = 0.1;     // the input is taken in steps of this, so a long block finds signals in time
constexpr double kSameSignalHz = 25;     // a keyed tone this near a followed one is that one
constexpr double kSidebandHz = 100;      // a keyed tone this near a much louder one is its keying's sideband
constexpr double kSidebandDb = 15;
constexpr double kFollowShare = 0.2;
// The channel moves once the signal has drifted this far from its centre (the decoder follows the
// tone inside the channel itself; each move is a small step for it).
constexpr double kRetuneHz = 10;
constexpr double kWithinKeying = 0.9;    // of the frames a copy of a signal is on, the signal is too
constexpr double kCopyBelowDb = 3;       // and it is this much weaker
constexpr double kYoungSeconds = 3;
const std::string kUnknown = "*";
constexpr float kSure = 0.6f;
constexpr float kLoudest = 1.0f;         // full scale
} // namespace

struct Skimmer::Track
{
    SkimmedSignal signal;
    int channel = 0;
    double hz = 0;
    std::unique_ptr<MorseDecoder> decoder;
    std::string code;                  // of the character being written
    int slashes = 0;                   // after the last code
    std::deque<float> confidences;     // of codes still to come in the notation
};

std::string SignalListText(std::vector<SkimmedSignal> heard)
{
    std::sort(heard.begin(), heard.end(),
              [](const SkimmedSignal& a, const SkimmedSignal& b) { return a.pitchHz < b.pitchHz; });
    std::string out;
    for (const SkimmedSignal& s : heard) {
        std::string text = s.text();
        text.erase(0, text.find_first_not_of(' '));
        out += std::to_string(std::lround(s.pitchHz)) + " Hz\t" + std::to_string(std::lround(s.wpm)) + " WPM\t" + text +
               "\r\n";
    }
    return out;
}

std::string SkimmedSignal::text() const
{
    std::string out;
    for (const SkimmedCharacter& c : characters)
        out += c.text;
    return out;
}

Skimmer::Skimmer(int sampleRate, char dot, char dash, std::vector<std::pair<std::string, std::string>> alphabet,
                 const Settings& settings)
    : m_rate(std::max(sampleRate, kMinRate))
    , m_dot(dot)
    , m_dash(dash)
    , m_settings(settings)
    , m_scanner(m_rate, settings.minHz, settings.maxHz)
    , m_bank(m_rate)
{
    for (auto& [code, text] : alphabet) {
        m_codes.push_back(code);
        m_text.emplace(code, text);
    }
}

Skimmer::~Skimmer() = default;

void Skimmer::process(const float* samples, size_t n)
{
    const auto step = static_cast<size_t>(kStepSeconds * m_rate);
    std::vector<float> clean;
    for (size_t at = 0; at < n; at += step) {
        const size_t take = std::min(step, n - at);
        // A damaged recording's samples that are no number, or beyond any level, are silence and
        // full scale: one of them would spoil every spectrum it reaches.
        clean.assign(samples + at, samples + at + take);
        for (float& x : clean)
            x = std::isnan(x) ? 0.0f : std::clamp(x, -kLoudest, kLoudest);
        m_scanner.process(clean.data(), take);
        m_bank.process(clean.data(), take);
        findNew();
        forgetCopies();
        for (auto& track : m_tracks) {
            if (!track->decoder)
                continue;
            // Slowly: a single frame's estimate strays when the signal fades into the noise.
            track->hz += kFollowShare * (m_scanner.follow(track->hz) - track->hz);
            if (std::abs(track->hz - m_bank.centreHz(track->channel)) > kRetuneHz)
                m_bank.retune(track->channel, track->hz);
            feed(*track);
            if (m_scanner.silentSeconds(track->hz) > m_settings.silenceSeconds)
                drop(*track);
        }
        // Two followed signals that drifted together are one: the later found goes.
        for (size_t i = 0; i < m_tracks.size(); ++i)
            for (size_t j = i + 1; j < m_tracks.size(); ++j)
                if (m_tracks[i]->decoder && m_tracks[j]->decoder &&
                    std::abs(m_tracks[i]->hz - m_tracks[j]->hz) < kSameSignalHz)
                    drop(*m_tracks[j]);
        std::erase_if(m_tracks, [](const auto& track) { return !track->decoder && track->signal.characters.empty(); });
    }
}

void Skimmer::finish()
{
    m_bank.flush();
    for (auto& track : m_tracks)
        if (track->decoder)
            drop(*track);
    std::erase_if(m_tracks, [](const auto& track) { return track->signal.characters.empty(); });
}

void Skimmer::findNew()
{
    for (const KeyedToneScanner::Tone& tone : m_scanner.keyedTones()) {
        bool known = false;
        for (const auto& track : m_tracks) {
            if (!track->decoder)
                continue;
            const double apart = std::abs(track->hz - tone.hz);
            if (apart < kSameSignalHz ||
                (apart < kSidebandHz && m_scanner.levelDb(track->hz) > tone.levelDb + kSidebandDb))
                known = true;
            if (copyOf(tone.hz, track->hz))
                known = true;
        }
        if (known)
            continue;
        auto track = std::make_unique<Track>();
        track->signal.id = m_nextId++;
        track->signal.pitchHz = tone.hz;
        track->signal.startSeconds = m_scanner.seconds();
        track->signal.lastSeconds = m_scanner.seconds();
        track->hz = tone.hz;
        track->channel = m_bank.open(tone.hz);
        track->decoder = std::make_unique<MorseDecoder>(static_cast<int>(std::lround(m_bank.outputRate())), m_dot, m_dash);
        track->decoder->setCodes(m_codes);
        m_tracks.push_back(std::move(track));
    }
}

bool Skimmer::copyOf(double hz, double louderHz) const
{
    // Keyed only while a louder signal is: its harmonic, a product of it or its clicks, not a station.
    return m_scanner.levelDb(louderHz) > m_scanner.levelDb(hz) + kCopyBelowDb &&
           m_scanner.keyingWithin(hz, louderHz) > kWithinKeying;
}

void Skimmer::forgetCopies()
{
    // A copy may be found a moment before its signal: while young, a track keyed only while a
    // louder one is goes, with what it read. (Later the likeness of two stations' keying over a
    // few seconds is left alone: a long QSO would now and then show it by chance.)
    for (auto& young : m_tracks) {
        if (!young->decoder || m_scanner.seconds() - young->signal.startSeconds > kYoungSeconds)
            continue;
        for (const auto& other : m_tracks) {
            if (other == young || !other->decoder || !copyOf(young->hz, other->hz))
                continue;
            m_bank.close(young->channel);
            young->decoder.reset();
            young->signal.characters.clear();
            break;
        }
    }
}

void Skimmer::feed(Track& track)
{
    const std::vector<float> samples = m_bank.take(track.channel);
    if (!samples.empty())
        track.decoder->process(samples.data(), samples.size());
    collect(track);
    if (m_scanner.silentSeconds(track.hz) < kStepSeconds * 2)
        track.signal.lastSeconds = m_scanner.seconds();
}

void Skimmer::drop(Track& track)
{
    if (!track.decoder)
        return;
    feed(track);
    track.decoder->finish();
    collect(track);
    writeCode(track);   // the last code, which no slash ends
    // What came after the last sure character was read from the noise after the signal.
    auto& characters = track.signal.characters;
    while (!characters.empty() && (characters.back().text == " " || characters.back().confidence < kSure))
        characters.pop_back();
    m_bank.close(track.channel);
    track.decoder.reset();
    track.signal.active = false;
}

void Skimmer::collect(Track& track)
{
    MorseDecoder& decoder = *track.decoder;
    for (const DecodedCharacter& c : decoder.takeCharacters())
        track.confidences.push_back(c.confidence);
    const std::string notation = decoder.takeNotation();
    SkimmedSignal& signal = track.signal;
    const size_t before = signal.characters.size();
    for (char c : notation) {
        if (c != '/') {
            if (track.slashes >= 2 && !signal.characters.empty() && signal.characters.back().text != " ")
                signal.characters.push_back({" ", 1.0f});
            track.slashes = 0;
            track.code += c;
            continue;
        }
        ++track.slashes;
        writeCode(track);
    }
    // Pitch and speed as they stood when the signal last sent a sure character: what the decoder
    // makes of the noise after the signal ends is not the signal's.
    const bool sure = std::any_of(signal.characters.begin() + static_cast<std::ptrdiff_t>(before),
                                  signal.characters.end(),
                                  [](const SkimmedCharacter& c) { return c.text != " " && c.confidence >= kSure; });
    if (sure && decoder.toneHz() > 0)
        signal.pitchHz = m_bank.centreHz(track.channel) + decoder.toneHz() - m_bank.outputToneHz();
    if (sure && decoder.wpm() > 0)
        signal.wpm = decoder.wpm();
    if (signal.characters.size() > before)
        signal.call = CallInText(signal.text());
}

void Skimmer::writeCode(Track& track)
{
    if (track.code.empty())
        return;
    const auto text = m_text.find(track.code);
    float confidence = 1;
    if (!track.confidences.empty()) {
        confidence = track.confidences.front();
        track.confidences.pop_front();
    }
    track.signal.characters.push_back({text != m_text.end() ? text->second : kUnknown, confidence});
    track.code.clear();
}

std::vector<SkimmedSignal> Skimmer::heardSignals() const
{
    std::vector<SkimmedSignal> out;
    for (const auto& track : m_tracks)
        if (!track->signal.characters.empty())
            out.push_back(track->signal);
    return out;
}
