#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A live mono input. The device's thread appends samples; the window takes them on its own timer.
class AudioCapture
{
public:
    virtual ~AudioCapture() = default;
    // False with a reason when there is no input to listen to.
    virtual bool Start(std::string& error) = 0;
    virtual void Stop() = 0;
    virtual int Rate() const = 0;
    // Moves what arrived since the last call into `out` (replacing its contents).
    virtual void Take(std::vector<float>& out) = 0;
    // The input went away and could not be opened again.
    virtual bool Lost() const { return false; }
};

// The default recording device through SDL2, mono floats at 16 000 Hz (SDL converts).
class SdlCapture : public AudioCapture
{
public:
    ~SdlCapture() override;
    bool Start(std::string& error) override;
    void Stop() override;
    int Rate() const override { return m_rate; }
    // A device that the sound server dropped (or whose callbacks stopped) is opened again.
    void Take(std::vector<float>& out) override;
    bool Lost() const override { return m_lost; }

private:
    static void Callback(void* self, unsigned char* stream, int length);
    bool Open(std::string& error);
    void Close();

    unsigned m_device = 0;
    bool m_lost = false;
    std::chrono::steady_clock::time_point m_lastData;   // a callback last came, or the device opened
    std::chrono::steady_clock::time_point m_lostSince;  // the first failed reopening
    std::chrono::steady_clock::time_point m_nextAttempt;
    bool m_reopening = false;
    int m_rate = 16000;
    std::mutex m_mutex;
    std::vector<float> m_pending;
};

// Plays samples given in advance as if they were heard, a block at each Take: for tests and for
// checking the live path without a microphone.
class BufferCapture : public AudioCapture
{
public:
    BufferCapture(std::vector<float> samples, int rate, size_t block);
    bool Start(std::string&) override;
    void Stop() override { m_running = false; }
    int Rate() const override { return m_rate; }
    void Take(std::vector<float>& out) override;
    bool Finished() const { return m_next >= m_samples.size(); }

private:
    std::vector<float> m_samples;
    int m_rate;
    size_t m_block;
    size_t m_next = 0;
    bool m_running = false;
};

// Which input the program listens to; tests replace it.
using CaptureFactory = std::function<std::unique_ptr<AudioCapture>()>;
void SetCaptureFactory(CaptureFactory factory);
std::unique_ptr<AudioCapture> CreateCapture();
