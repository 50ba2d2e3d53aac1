#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

// The random numbers of the band model: xoshiro256** seeded through splitmix64, and Gaussian
// numbers by Box-Muller. Written out here rather than taken from <random>, whose distributions
// differ between standard libraries: the same seed gives the same audio on every build.
class BandRandom
{
public:
    explicit BandRandom(uint64_t seed)
    {
        for (uint64_t& word : m_state) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    uint64_t Next()
    {
        const uint64_t result = Rotate(m_state[1] * 5, 7) * 9;
        const uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = Rotate(m_state[3], 45);
        return result;
    }

    // [0, 1)
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // An integer in [low, high].
    int Range(int low, int high)
    {
        if (high <= low)
            return low;
        return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
    }
    bool Chance(double p) { return Uniform() < p; }

    // Mean 0, variance 1.
    double Gaussian()
    {
        if (m_haveSpare) {
            m_haveSpare = false;
            return m_spare;
        }
        const double u = 1.0 - Uniform();   // (0, 1]
        const double v = Uniform();
        const double r = std::sqrt(-2.0 * std::log(u));
        m_spare = r * std::sin(2 * std::numbers::pi * v);
        m_haveSpare = true;
        return r * std::cos(2 * std::numbers::pi * v);
    }

    // A seed for a part of the model of its own, so that adding a part never shifts another's numbers.
    uint64_t Fork() { return Next() ^ 0x5851F42D4C957F2Dull; }

private:
    static uint64_t Rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t m_state[4] {};
    double m_spare = 0;
    bool m_haveSpare = false;
};
