#pragma once

#include <complex>
#include <cstddef>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "core/decode/SlidingFrames.h"

// Cuts narrow channels out of a wide band, streaming: fast convolution by overlap-save. Each block
// of the input is transformed once; a channel takes the bins around its centre, weights them with a
// low-pass of about +-35 Hz and turns them back with a small transform, which mixes the channel
// down, filters it and lowers the rate in one step. What comes out of a channel is a real signal at
// outputRate() with the channel's tone placed at outputToneHz(), so a single-signal decoder hears it
// alone, as if the receiver had been tuned to it.
//
// The latest blocks' spectra are kept for a few seconds, so a channel opened for a signal found
// just now starts with the audio before it was found.
class ChannelFilterBank
{
public:
    explicit ChannelFilterBank(int sampleRate, double historySeconds = 6);
    ~ChannelFilterBank();
    ChannelFilterBank(const ChannelFilterBank&) = delete;
    ChannelFilterBank& operator=(const ChannelFilterBank&) = delete;

    // Feeds samples; every complete block is transformed and handed to the open channels.
    void process(const float* samples, size_t n);

    // End of the input: the samples still in the last block reach the channels.
    void flush();

    // Opens a channel centred on `hz`, filled first with the kept history. Returns its id.
    int open(double hz);
    void close(int id);
    // Moves the channel's centre (a drifting signal); the tone it gives moves by what is left over.
    void retune(int id, double hz);
    double centreHz(int id) const;
    // Samples the channel has produced since the last take.
    std::vector<float> take(int id);

    double outputRate() const { return m_outputRate; }
    double outputToneHz() const { return static_cast<double>(m_toneBin) * m_binHz; }
    // Seconds of input the bank has been given.
    double seconds() const { return static_cast<double>(m_position) / m_rate; }

private:
    struct Channel
    {
        int id = 0;
        long centreBin = 0;
        std::vector<float> out;
        std::mt19937 random;
        std::normal_distribution<float> noise;
    };
    struct Block
    {
        long long start = 0;      // input sample of its first sample
        std::vector<std::complex<float>> spectrum;
        float noise = 0;          // mean power of a bin of noise
    };
    struct Plans;
    Channel* find(int id);
    const Channel* find(int id) const;
    void transformBlock(const std::vector<float>& input);
    void extract(Channel& channel, const Block& block);

    double m_rate;
    size_t m_size;          // the wide transform
    size_t m_small;         // the channel's transform
    size_t m_decimation;
    size_t m_overlap;       // filter length - 1
    size_t m_hop;
    double m_binHz;
    double m_outputRate;
    long m_toneBin;
    std::vector<float> m_response;   // the low-pass's gain at bin offsets -m_halfWidth..m_halfWidth
    long m_halfWidth;
    std::unique_ptr<SlidingFrames> m_framer;
    long long m_position = 0;
    long long m_blockStart = 0;      // input sample of the first sample of the next block
    std::deque<Block> m_history;
    size_t m_historyBlocks;
    std::vector<Channel> m_channels;
    int m_nextId = 1;
    std::unique_ptr<Plans> m_plans;
};
