// Shared by the pileup tests: the program's alphabet, the keying on it, and stations of our own.
#pragma once

#include <string>

#include "core/pileup/PileupKeying.h"
#include "core/pileup/PileupSimulator.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/SouboryTabulek.h"

namespace pileup_fixture
{
inline const Tabulka& Alphabet()
{
    static const Tabulka table = [] {
        Tabulka t;
        NactiAbecedu(t, std::string(RAVIZIV_DATA_DIR) + "/abeceda.dat", false, TNastaveniProgramu {});
        return t;
    }();
    return table;
}

inline const PileupKeying& Keying()
{
    static const PileupKeying keying(Alphabet(), TNastaveniProgramu {});
    return keying;
}

inline MessageTimer Timer()
{
    return [](std::string_view text, int wpm) { return Keying().DurationMs(text, wpm); };
}

// A station with plain habits, unless told otherwise.
inline SimStation Station(const std::string& call, const std::string& exchange, StationHabits habits = {},
                          int pitchOffsetHz = 0, int wpm = 25, double strengthDb = 20)
{
    SimStation s;
    s.call = call;
    s.exchange = exchange;
    s.habits = habits;
    s.pitchOffsetHz = pitchOffsetHz;
    s.wpm = wpm;
    s.strengthDb = strengthDb;
    s.patience = 3;
    return s;
}
} // namespace pileup_fixture
