#pragma once

#include <cstdint>
#include <functional>

class TToneGen;

// The straight key's tone on the output stream's clock. Each edge of the key is stamped when it
// happens and sounds one fixed moment later, on the sample that moment maps to, so that a tone is
// exactly as long as the key was held, whatever the sound device's buffer and callbacks do.
class KeyedTone
{
public:
    // What the stream may still be rendering beyond the device's own lead when an edge is handled.
    static constexpr int64_t kMarginMicros = 3000;

    explicit KeyedTone(TToneGen& generator);
    // Tests map their own clock straight onto the stream's.
    void setSampleAtForTesting(std::function<int64_t(int64_t)> sampleAt) { m_sampleAt = std::move(sampleAt); }

    // Times in µs of the steady clock (SteadyMicroseconds).
    void Down(int64_t micros);
    void Up(int64_t micros);
    // The key-up just handled was the key's auto-repeat: the tone goes on as if it had not come.
    void Resume(int64_t micros);

    // The stream samples of the last key-down and key-up.
    int64_t DownSample() const { return m_down; }
    int64_t UpSample() const { return m_up; }
    bool Sounding() const { return m_sounding; }

private:
    TToneGen& m_generator;
    std::function<int64_t(int64_t)> m_sampleAt;
    int64_t m_down = 0;
    int64_t m_downAt = 0;
    int64_t m_up = 0;
    bool m_sounding = false;
};
