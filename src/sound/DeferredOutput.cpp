/*
 * Puts off creating the real sound output until something needs it. Play, Ready and KeepOpen(true)
 * create it through Opened, while queries, stops, scheduling and Preload forward only to an output
 * that already exists, or answer defaults. The volume is kept in m_volume and applied when the
 * output is created, so a volume set earlier is not lost.
 */
#include "sound/DeferredOutput.h"

#include <utility>

#include "sound/SdlPlayer.h"

DeferredOutput::DeferredOutput(SoundOutputFactory open)
    : m_open(std::move(open))
{
}

SoundOutput& DeferredOutput::Opened()
{
    if (!m_output) {
        m_output = m_open();
        // The new output takes the volume set so far.
        m_output->SetVolume(m_volume);
    }
    return *m_output;
}

void DeferredOutput::Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start)
{
    Opened().Play(image, size, id, loop, wait, start);
}

int64_t DeferredOutput::SampleAt(int64_t steadyMicros) const
{
    // Before any output exists nothing has played, so this returns 0.
    return m_output ? m_output->SampleAt(steadyMicros) : 0;
}

void DeferredOutput::StopAt(int64_t sample)
{
    if (m_output)
        m_output->StopAt(sample);
}

void DeferredOutput::KeepOpen(bool keep)
{
    // Keeping open needs a device, so true creates one; false has nothing to release when none
    // exists.
    if (keep)
        Opened().KeepOpen(true);
    else if (m_output)
        m_output->KeepOpen(false);
}

void DeferredOutput::Preload(const uint8_t* image, size_t size, uint64_t id)
{
    // Readying alone opens nothing: an output not yet made converts at its first play.
    if (m_output)
        m_output->Preload(image, size, id);
}

bool DeferredOutput::Ready()
{
    // Asking whether it is ready creates the output.
    return Opened().Ready();
}

void DeferredOutput::Stop()
{
    if (m_output) {
        m_output->Stop();
    }
}

void DeferredOutput::DropScheduled()
{
    if (m_output) {
        m_output->DropScheduled();
    }
}

int64_t DeferredOutput::Position() const
{
    return m_output ? m_output->Position() : 0;
}

bool DeferredOutput::ReadVolume(uint32_t& word, bool& separate)
{
    if (m_output) {
        return m_output->ReadVolume(word, separate);
    }
    // With no output yet, the stored word is reported with separate set.
    word = m_volume;
    separate = true;
    return true;
}

void DeferredOutput::SetVolume(uint32_t word)
{
    m_volume = word;
    if (m_output) {
        m_output->SetVolume(word);
    }
}

std::unique_ptr<SoundOutput> CreateDeferredSoundOutput()
{
    return std::make_unique<DeferredOutput>(&CreateSoundOutput);
}
