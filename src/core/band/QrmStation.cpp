/*
 * Generates another station's traffic. Message picks a text, PlainToNotation turns it into Morse
 * notation, BuildSchedule times it at the station's speed, and Queue keys the tones into a
 * KeyedCarrier after a random pause. Mix keeps messages queued ahead of the block and lets the
 * carrier add them, with fading gains when fading is active.
 */
#include "core/band/QrmStation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"

namespace
{
// The international codes of what the traffic uses.
const char* Code(char c)
{
    static const char* const kLetters[26] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",  "....", "..",
                                             ".---", "-.-",  ".-..", "--",   "-.",   "---",  ".--.", "--.-", ".-.",
                                             "...",  "-",    "..-",  "...-", ".--",  "-..-", "-.--", "--.."};
    static const char* const kDigits[10] = {"-----", ".----", "..---", "...--", "....-",
                                            ".....", "-....", "--...", "---..", "----."};
    if (c >= 'A' && c <= 'Z')
        return kLetters[c - 'A'];
    if (c >= '0' && c <= '9')
        return kDigits[c - '0'];
    switch (c) {
    case '/': return "-..-.";
    case '?': return "..--..";
    case '.': return ".-.-.-";
    case ',': return "--..--";
    case '=': return "-...-";
    default: return nullptr;
    }
}

// A serial number or a report as contest operators send them: cut numbers (T for 0, N for 9) now and then.
std::string Serial(CallGenerator& calls)
{
    std::string number = std::to_string(calls.Range(1, 1999));
    // Padded to three digits and, one time in three, sent with zeros as T: 7 becomes 007, then
    // TT7.
    while (number.size() < 3)
        number.insert(number.begin(), '0');
    if (calls.Range(0, 2) == 0)
        std::replace(number.begin(), number.end(), '0', 'T');
    return number;
}
} // namespace

std::string PlainToNotation(std::string_view text, char dot, char dash)
{
    std::string out;
    bool gap = false;
    for (char c : text) {
        if (c == ' ') {
            // Leading blanks are dropped and runs of blanks count as one, and a trailing blank
            // adds nothing. The word gap's extra '/' goes in before the next character, so "E T"
            // gives "./", then "/-/", trimmed to ".//-".
            gap = !out.empty();
            continue;
        }
        const char* code = Code(c);
        if (code == nullptr)
            continue;
        if (gap)
            out += '/';
        gap = false;
        for (const char* e = code; *e != '\0'; ++e)
            out += *e == '.' ? dot : dash;
        out += '/';
    }
    // As the translator writes it: no separator after the last character.
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string QrmStation::Message(CallGenerator& calls, const std::string& own)
{
    // Drawn on every call, though only two messages use it, so the generator's numbers advance
    // alike whatever is picked.
    const std::string other = calls.Next();
    switch (calls.Range(0, 8)) {
    case 0: return "CQ CQ DE " + own + " " + own + " K";
    case 1: return "CQ TEST " + own + " " + own;
    case 2: return "CQ " + own + " " + own + " TEST";
    case 3: return own;
    case 4: return other + " 5NN " + Serial(calls);
    case 5: return "TU " + own;
    case 6: return other + " DE " + own + " UR RST 579 579 = NAME JAN QTH PRAHA = " + other + " DE " + own + " KN";
    case 7: return "QRZ? " + own;
    default: return "R 599 " + Serial(calls) + " TU";
    }
}

// Members are built in declaration order, so the call generator forks from m_random before the
// fading does, and m_own is the first call it makes.
QrmStation::QrmStation(const Setup& setup)
    : m_setup(setup)
    , m_random(setup.seed)
    , m_calls(BuiltInPrefixes(), m_random.Fork())
    , m_own(m_calls.Next())
    , m_carrier(setup.rate, 4, setup.chirpHz)
    , m_fading(setup.rate, setup.qsbDepthDb, setup.qsbRate, m_random.Fork())
{
    // Its first message starts within the first few seconds.
    m_free = static_cast<int64_t>(m_random.Uniform(-0.5, 1.5) * setup.rate);
    Queue();
}

void QrmStation::Queue()
{
    const std::string text = Message(m_calls, m_own);
    if (m_sent.size() > 4096)
        m_sent.erase(0, m_sent.size() - 2048);
    m_sent += text + " ";
    TNastaveniProgramu n;
    // This is 1200 / wpm, at least 1: 25 wpm gives 48, and speeds under 5 are held at 5, giving
    // 240.
    n.DelkaTecky = std::max(1, static_cast<int>(std::lround(1200.0 / std::max(5.0, m_setup.wpm))));
    n.VyskaTonu = static_cast<int>(std::lround(m_setup.pitchHz));
    const std::string notation = PlainToNotation(text, n.StandardniTecka, n.StandardniCarka);
    // After a pause of half a second to three seconds from the end of what it sent before.
    const int64_t start = m_free + static_cast<int64_t>(m_random.Uniform(0.5, 3.0) * m_setup.rate);
    const PlaybackSchedule schedule = BuildSchedule(notation, n, m_setup.rate);
    for (const ScheduledTone& tone : schedule.tones) {
        // Only tones with a positive frequency key the carrier, each at the station's own pitch.
        if (tone.frequency > 0)
            m_carrier.Key(start + tone.start, tone.length, m_setup.pitchHz);
    }
    // At least one sample past the start, so Mix's loop always moves on.
    m_free = start + std::max<int64_t>(schedule.totalLength, 1);
}

void QrmStation::Mix(float* out, size_t n)
{
    const int64_t end = m_position + static_cast<int64_t>(n);
    // Keys whole messages at least rate samples past this block, so the carrier has its elements,
    // in order, before it reaches them.
    while (m_free < end + m_setup.rate)
        Queue();
    if (m_fading.Active()) {
        float gains[512];
        // Gains pass through a 512-sample buffer, so a long block is faded and mixed in pieces, in
        // order.
        for (size_t done = 0; done < n;) {
            const size_t part = std::min<size_t>(512, n - done);
            m_fading.Gains(gains, part);
            m_carrier.Mix(out + done, part, static_cast<float>(m_setup.amplitude), gains);
            done += part;
        }
    } else {
        m_carrier.Mix(out, n, static_cast<float>(m_setup.amplitude));
    }
    m_position = end;
}
