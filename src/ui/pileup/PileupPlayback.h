#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/pileup/PileupMixer.h"

class SoundOutput;

// Streams the mixed band to a sound output a little ahead of the stream's clock, in short images
// placed end to end on the stream's samples. When the band changes (the runner sends, a station
// calls), what is not yet heard is dropped and rendered again from a moment after now.
class PileupPlayback
{
public:
    explicit PileupPlayback(std::unique_ptr<SoundOutput> output);
    ~PileupPlayback();

    // The run's time 0 is a moment from now; the mixer renders at the rate.
    void Start(int rate);
    void Stop();
    bool Running() const { return m_running; }

    // The run's time by the stream's clock, ms.
    double NowMs() const;
    // Renders what is on the air from now (or where the last fill ended) up to untilMs, run time,
    // and hands it over.
    void Fill(PileupMixer& mixer, const std::vector<Transmission>& air, double nowMs, double untilMs);
    // Drops what was handed over for after fromMs; the next fill starts there.
    void Restart(double fromMs);
    SoundOutput* Output() const { return m_output.get(); }

private:
    std::unique_ptr<SoundOutput> m_output;
    int64_t m_origin = 0;       // stream sample of the run's sample 0
    int64_t m_renderedTo = 0;   // run sample at the mixer's rate
    uint64_t m_nextId = 1;
    int m_rate = 48000;
    bool m_running = false;
    std::vector<float> m_block;
    std::vector<int16_t> m_pcm;
};
