#pragma once

#include <string>
#include <string_view>

class OwnSettings;

// When the spoken answer comes: after the Morse (head copy: Morse, a pause, the answer) or before it.
enum class SpeechOrder
{
    AfterMorse,
    BeforeMorse,
};

// The trainers' spoken answers; off until the user turns them on.
struct SpeechSettings
{
    bool Enabled = false;
    std::string Voice;  // the voice's name; empty: the language's default voice
    int Rate = 0;       // -10 (slowest) .. 10 (fastest)
    int PauseMs = 800;  // between the Morse and the speech
    SpeechOrder Order = SpeechOrder::AfterMorse;
};

SpeechSettings ReadSpeechSettings(const OwnSettings& settings);
void WriteSpeechSettings(OwnSettings& settings, const SpeechSettings& s);

// What happens when, from the moment the trainer would start its Morse (milliseconds). Speech
// before the Morse has no known length: the Morse then starts the pause after the speech ends.
struct SpokenAnswerTiming
{
    int MorseAtMs = 0;  // after the answer: at once; before it: -1 (waits for the speech)
    int SpeechAtMs = 0; // after the answer: the Morse's length and the pause; before it: at once
};
SpokenAnswerTiming PlanSpokenAnswer(const SpeechSettings& s, int morseMs);

// The text as a voice should say it (Windows-1250 bytes): a word written in capitals, digits and
// signs (a call, a Koch group, a Q-code, a single character) is spelled out sign by sign, so that
// "OK1ABC" is read as six signs; words with small letters are read as words. Words are set apart
// by a comma, so the voice pauses between groups.
std::string SpokenForm(std::string_view text);
