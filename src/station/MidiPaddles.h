#pragma once

#include <memory>
#include <string>
#include <vector>

#include "station/KeyInput.h"

class RtMidiIn;
class RtMidiOut;

// Paddles or a straight key on a MIDI adapter. The common open adapters type left and right Ctrl
// until the host switches them to MIDI mode (control change 0 to 127, and program 0 for plain
// paddles); then a note on or off tells a key: by default note 0 the straight key, 1 the dot and 2 the
// dash paddle. A note on with velocity 0 counts as a note off. Over ALSA or JACK, whichever has the
// named input.
class MidiPaddles : public KeyInputSource
{
public:
    enum class Api
    {
        Any,
        Alsa,
        Jack
    };

    ~MidiPaddles() override;
    // Opens the first input whose name contains `port` (any input when empty). Null when there is
    // none or the MIDI system cannot be reached; error then says which.
    static std::unique_ptr<MidiPaddles> Open(const std::string& port, const StationConfig& config,
                                             KeyInputHandler handler, std::string& error, Api api = Api::Any);
    // The inputs there are, by name.
    static std::vector<std::string> Inputs(Api api = Api::Any);

    // A MIDI message as the adapter sends it.
    void Message(const std::vector<unsigned char>& message);
    const std::string& PortName() const { return m_portName; }

private:
    MidiPaddles(const StationConfig& config, KeyInputHandler handler);

    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    std::string m_portName;
    int m_straightNote;
    int m_dotNote;
    int m_dashNote;
    KeyInputHandler m_handler;
};
