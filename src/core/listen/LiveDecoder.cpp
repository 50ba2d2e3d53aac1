/*
 * Turns audio into Morse notation in real time, one transmission at a time, with a fresh
 * MorseDecoder for each. Decoded characters are held back until one of them reaches kSure. Then
 * the whole held batch, including earlier uncertain characters, goes to the output. A transmission
 * ends after a stretch of samples with no confident character; its held leftovers are dropped, and
 * the last confident tone and speed are kept for reporting.
 */
#include "core/listen/LiveDecoder.h"

#include <algorithm>
#include <utility>

namespace
{
// Characters read from noise come out below this; Morse, even near the noise, well above it.
constexpr float kSure = 0.4f;
// Nothing confident for this long ends a transmission: longer than a word gap at any speed the
// decoder reads, and at least this many seconds.
constexpr double kEndUnits = 30;
// For example, at 20 WPM a unit is 0.06 s, so 30 units is 1.8 s and the 3 s floor applies. At 5
// WPM, 30 units is 7.2 s.
constexpr double kEndSeconds = 3;
} // namespace

LiveDecoder::LiveDecoder(int sampleRate, char dot, char dash, std::vector<std::string> codes)
    : m_rate(sampleRate)
    , m_dot(dot)
    , m_dash(dash)
    , m_codes(std::move(codes))
{
    startTransmission();
}

LiveDecoder::~LiveDecoder() = default;

void LiveDecoder::startTransmission()
{
    m_decoder = std::make_unique<MorseDecoder>(m_rate, m_dot, m_dash);
    m_decoder->setCodes(m_codes);
    m_sure = false;
    m_sinceSure = 0;
    m_heldNotation.clear();
    m_heldConfidences.clear();
}

void LiveDecoder::collect()
{
    const std::string notation = m_decoder->takeNotation();
    bool sure = false;
    for (const DecodedCharacter& c : m_decoder->takeCharacters()) {
        m_heldConfidences.push_back(c.confidence);
        sure = sure || c.confidence >= kSure;
    }
    // Notation keeps piling up across calls until a confident character releases it; a
    // transmission that never reaches kSure contributes nothing.
    m_heldNotation += notation;
    if (!sure)
        return;
    m_sure = true;
    m_sinceSure = 0;
    m_lastToneHz = m_decoder->toneHz();
    m_lastWpm = m_decoder->wpm();
    m_notation += m_heldNotation;
    m_confidences.insert(m_confidences.end(), m_heldConfidences.begin(), m_heldConfidences.end());
    m_heldNotation.clear();
    m_heldConfidences.clear();
}

void LiveDecoder::endTransmission()
{
    m_decoder->finish();
    collect();
    // The pause after the transmission is a word gap before the next one.
    const size_t end = m_notation.find_last_not_of('/');
    if (end != std::string::npos && m_notation.size() - end - 1 < 2)
        m_notation.append(2 - (m_notation.size() - end - 1), '/');
    startTransmission();
}

void LiveDecoder::process(const float* samples, size_t n)
{
    m_decoder->process(samples, n);
    collect();
    // No timeout runs before the first confident character, so noise alone never ends a
    // transmission.
    if (!m_sure)
        return;
    m_sinceSure += static_cast<long long>(n);
    // 1.2 / WPM is the length of one unit in seconds. The threshold is converted to samples; for
    // example, 3 s at 8000 Hz is 24000 samples.
    const double unitSeconds = m_lastWpm > 0 ? 1.2 / m_lastWpm : 0;
    if (static_cast<double>(m_sinceSure) >= std::max(kEndSeconds, kEndUnits * unitSeconds) * m_rate)
        endTransmission();
}

void LiveDecoder::finish()
{
    m_decoder->finish();
    collect();
    // Unlike endTransmission, this keeps the current decoder and adds no word gap. Unconfident
    // leftovers are still discarded.
    m_heldNotation.clear();
    m_heldConfidences.clear();
}

std::string LiveDecoder::takeNotation()
{
    return std::exchange(m_notation, std::string());
}

std::vector<float> LiveDecoder::takeConfidences()
{
    return std::exchange(m_confidences, std::vector<float>());
}

double LiveDecoder::toneHz() const
{
    const double now = m_decoder->toneHz();
    // Falls back to the last confident tone while the decoder reports none, for example just after
    // a new transmission has started.
    return now > 0 ? now : m_lastToneHz;
}

double LiveDecoder::wpm() const
{
    // The live speed is reported only after this transmission has had a confident character;
    // before that, the last confident speed is used, or the decoder's own value when there is
    // none.
    return m_decoder->wpm() > 0 && m_sure ? m_decoder->wpm() : (m_lastWpm > 0 ? m_lastWpm : m_decoder->wpm());
}

float LiveDecoder::inputLevel() const
{
    return m_decoder->inputLevel();
}

bool LiveDecoder::keyDown() const
{
    return m_decoder->keyDown();
}
