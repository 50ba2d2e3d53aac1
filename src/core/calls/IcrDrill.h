#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Instant character recognition: single characters, each answered with one key; the time from the
// end of the character's sound to the key is the reaction time. Characters answered slowly or
// wrongly come back more often: each is drawn with the weight
//   (1 + 4 x its recent error share) x (its recent reaction time / the median of all, kept in 0.5 .. 3),
// and a character not yet asked weighs 2, so every one comes soon.
class IcrDrill
{
public:
    struct Stat
    {
        char character = 0;
        int right = 0;
        int wrong = 0;
        double recentMs = 0;      // moving average of the reaction time of right answers
        double recentErrors = 0;  // moving share of wrong answers
        double totalMs = 0;       // sum over right answers, for the mean
        double MeanMs() const { return right > 0 ? totalMs / right : 0; }
    };

    IcrDrill(std::string characters, uint64_t seed);

    // Draws the next character.
    char Next();
    char Current() const { return m_current; }
    // The answer to the current character; true when right.
    bool Answer(char typed, double reactionMs);

    const std::vector<Stat>& Stats() const { return m_stats; }
    double Weight(char c) const;
    int Answers() const { return m_answers; }

private:
    Stat* Find(char c);
    double MedianMs() const;

    std::vector<Stat> m_stats;
    std::mt19937_64 m_engine;
    char m_current = 0;
    int m_answers = 0;
};

// The characters the drill uses by default: letters, digits and the common signs.
inline constexpr const char* kIcrCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?=.,";
