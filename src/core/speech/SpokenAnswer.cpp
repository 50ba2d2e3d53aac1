/*
 * Loads and stores the speech settings, plans when the spoken answer and the Morse start, and
 * rewrites a text into the form a voice reads. The plan depends only on the settings and the Morse
 * length. SpokenForm splits the text on blanks, spells out every word that has no small letter,
 * and joins the words with commas.
 */
#include "core/speech/SpokenAnswer.h"

#include <algorithm>

#include "core/settings/OwnSettings.h"

namespace
{
constexpr const char* kSection = "Speech";
const SpeechSettings kDefaults;

bool IsSmallLetter(unsigned char c)
{
    // ASCII a-z and the Windows-1250 small letters with diacritics (0xB9.. and 0xDF..0xFE).
    return (c >= 'a' && c <= 'z') || c == 0x9A || c == 0x9C || c == 0x9D || c == 0x9E || c == 0x9F || c == 0xB3
        || c == 0xB9 || c == 0xBE || (c >= 0xDF && c != 0xF7 && c != 0xFF);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

SpeechSettings ReadSpeechSettings(const OwnSettings& settings)
{
    SpeechSettings s;
    s.Enabled = settings.GetBool(kSection, "Enabled", kDefaults.Enabled);
    s.Voice = settings.GetString(kSection, "Voice", kDefaults.Voice);
    s.Rate = settings.GetInt(kSection, "Rate", kDefaults.Rate, -10, 10);
    s.PauseMs = settings.GetInt(kSection, "PauseMs", kDefaults.PauseMs, 0, 10000);
    // Any stored value other than "before", including an unknown one, reads as AfterMorse.
    s.Order = settings.GetString(kSection, "Order", "after") == "before" ? SpeechOrder::BeforeMorse
                                                                         : SpeechOrder::AfterMorse;
    return s;
}

void WriteSpeechSettings(OwnSettings& settings, const SpeechSettings& s)
{
    settings.SetBool(kSection, "Enabled", s.Enabled, kDefaults.Enabled);
    settings.Set(kSection, "Voice", s.Voice, kDefaults.Voice);
    // Rate and PauseMs are clamped on writing as well, to the same bounds that reading passes to
    // GetInt.
    settings.SetInt(kSection, "Rate", std::clamp(s.Rate, -10, 10), kDefaults.Rate);
    settings.SetInt(kSection, "PauseMs", std::clamp(s.PauseMs, 0, 10000), kDefaults.PauseMs);
    settings.Set(kSection, "Order", s.Order == SpeechOrder::BeforeMorse ? "before" : "after", "after");
}

SpokenAnswerTiming PlanSpokenAnswer(const SpeechSettings& s, int morseMs)
{
    // Speech comes first here. The -1 tells the caller that the Morse waits for the speech, and
    // the speech starts at once.
    if (s.Order == SpeechOrder::BeforeMorse) {
        return {-1, 0};
    }
    // Example: morseMs 3000 and PauseMs 800 put the speech at 3800. Negative inputs count as 0, so
    // the speech never starts before the Morse.
    return {0, std::max(0, morseMs) + std::max(0, s.PauseMs)};
}

std::string SpokenForm(std::string_view text)
{
    std::string spoken;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        // Only trailing blanks were left, so the text is done.
        if (end == at) {
            break;
        }
        const std::string_view word = text.substr(at, end - at);
        if (!spoken.empty()) {
            spoken += ", ";
        }
        // A word with no small letter is spelled out: "OK1ABC" becomes "O K 1 A B C", while "qsl"
        // stays as it is. So "qsl OK1ABC" becomes "qsl, O K 1 A B C". A one-character word gets no
        // spaces.
        const bool spell = std::none_of(word.begin(), word.end(),
                                        [](char c) { return IsSmallLetter(static_cast<unsigned char>(c)); });
        for (size_t i = 0; i < word.size(); ++i) {
            if (spell && i > 0) {
                spoken += ' ';
            }
            spoken += word[i];
        }
        at = end;
    }
    return spoken;
}
