#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

// The stations that answer a CQ: each with its own call, pitch, speed, strength, patience and
// habits, and the exchange it really sends.

enum class ExchangeKind
{
    Serial,   // a serial number, counting up from 1 per station
    Zone,     // a CQ zone, 1 to 40
    State,    // a US state or Canadian province
    Name      // the operator's first name
};

struct StationHabits
{
    bool callsTwice = false;    // sends its call twice
    bool slowToAnswer = false;  // answers a second or two late
    bool partialCall = false;   // the first answer has only the end of its call
    bool needsRepeat = false;   // asks for the exchange again once
    bool lid = false;           // calls while another station is being worked
    bool returnsAsDupe = false; // calls again after the QSO
};

struct SimStation
{
    int id = 0;
    std::string call;
    int pitchOffsetHz = 0;   // from the receiver's centre, -300 to 300
    int wpm = 25;
    double strengthDb = 20;  // over the band noise in 3 kHz
    int patience = 4;        // calls without an answer before it leaves
    StationHabits habits;
    std::string exchange;    // what it sends after the report, as it sends it ("123", "14", "MA", "JOE")
};

// What the station mix looks like: ranges and how often each habit shows.
struct StationMix
{
    int minWpm = 22;
    int maxWpm = 32;
    double minStrengthDb = 6;
    double maxStrengthDb = 30;
    int minPatience = 2;
    int maxPatience = 6;
    double callsTwice = 0.15;
    double slowToAnswer = 0.15;
    double partialCall = 0.10;
    double needsRepeat = 0.10;
    double lid = 0.05;
    double returnsAsDupe = 0.05;
};

// Where the callers' calls come from.
class CallSource
{
public:
    virtual ~CallSource() = default;
    // A call to put on the air; empty when there is none left.
    virtual std::string NextCall(std::mt19937& random) = 0;
};

// Draws from a fixed list, each call once, in a random order.
class ListCallSource : public CallSource
{
public:
    explicit ListCallSource(std::vector<std::string> calls, bool shuffle = true);
    std::string NextCall(std::mt19937& random) override;

private:
    std::vector<std::string> m_calls;
    bool m_shuffle;
    size_t m_next = 0;
    bool m_shuffled = false;
};

// A new station with the call, its traits drawn from the mix.
SimStation MakeStation(int id, const std::string& call, ExchangeKind kind, const StationMix& mix,
                       std::mt19937& random);

// The exchange a station of this kind sends; serial numbers start at `serialBase`.
std::string DrawExchange(ExchangeKind kind, std::mt19937& random, int serialBase = 1);

// A uniform draw in [lo, hi].
int DrawInt(std::mt19937& random, int lo, int hi);
double DrawReal(std::mt19937& random, double lo, double hi);
bool DrawChance(std::mt19937& random, double p);
