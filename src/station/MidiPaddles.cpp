/*
 * Opens a MIDI input through RtMidi and turns note-on and note-off messages into key element
 * events for a KeyInputHandler. Open walks the ports of each chosen backend and builds the object
 * around the first matching input. It registers a callback that forwards raw messages to Message,
 * and tries to switch a same-named output port into MIDI mode. Inputs lists port names the same
 * way without opening anything. The destructor cancels the callback before the RtMidiIn goes away.
 */
#include "station/MidiPaddles.h"

#include <RtMidi.h>

namespace
{
constexpr const char* kClientName = "Raviziv";

// Any tries ALSA first, then JACK; Open and Inputs both walk the list in this order.
std::vector<RtMidi::Api> Apis(MidiPaddles::Api api)
{
    switch (api) {
    case MidiPaddles::Api::Alsa:
        return {RtMidi::LINUX_ALSA};
    case MidiPaddles::Api::Jack:
        return {RtMidi::UNIX_JACK};
    case MidiPaddles::Api::Any:
        break;
    }
    return {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};
}

// RtMidi reports errors through this as well as by exceptions; the messages are ours to give.
void Quiet(RtMidiError::Type, const std::string&, void*)
{
}
} // namespace

MidiPaddles::MidiPaddles(const StationConfig& config, KeyInputHandler handler)
    : m_straightNote(config.midiStraightNote)
    , m_dotNote(config.midiDotNote)
    , m_dashNote(config.midiDashNote)
    , m_handler(std::move(handler))
{
}

// Cancelling the callback keeps RtMidi from calling Message on an object whose members are being
// destroyed; m_in is null when Open gave up before storing it.
MidiPaddles::~MidiPaddles()
{
    if (m_in)
        m_in->cancelCallback();
}

// A backend that throws is skipped, so the list may hold names from only one backend, or be empty.
std::vector<std::string> MidiPaddles::Inputs(Api api)
{
    std::vector<std::string> names;
    for (const RtMidi::Api a : Apis(api)) {
        try {
            RtMidiIn in(a, kClientName);
            in.setErrorCallback(&Quiet);
            for (unsigned i = 0; i < in.getPortCount(); ++i)
                names.push_back(in.getPortName(i));
        } catch (const RtMidiError&) {
        }
    }
    return names;
}

std::unique_ptr<MidiPaddles> MidiPaddles::Open(const std::string& port, const StationConfig& config,
                                               KeyInputHandler handler, std::string& error, Api api)
{
    // The error stays "no input" when the backends are reachable but no name matches. A backend
    // that throws overwrites it with its message, and success clears it.
    error = "no input";
    for (const RtMidi::Api a : Apis(api)) {
        try {
            auto in = std::make_unique<RtMidiIn>(a, kClientName);
            in->setErrorCallback(&Quiet);
            for (unsigned i = 0; i < in->getPortCount(); ++i) {
                const std::string name = in->getPortName(i);
                // Substring match in port order: with port "USB", the first input whose name
                // contains it is taken.
                if (!port.empty() && name.find(port) == std::string::npos)
                    continue;
                // The handler is moved only here, and the function returns right after this match,
                // so it is moved at most once.
                std::unique_ptr<MidiPaddles> paddles(new MidiPaddles(config, std::move(handler)));
                in->setCallback(
                    [](double, std::vector<unsigned char>* message, void* self) {
                        if (message != nullptr)
                            static_cast<MidiPaddles*>(self)->Message(*message);
                    },
                    paddles.get());
                // Ignoring SysEx, timing and active-sensing messages leaves only channel messages
                // for the callback.
                in->ignoreTypes(true, true, true);
                in->openPort(i, "Raviziv paddles");
                paddles->m_in = std::move(in);
                paddles->m_portName = name;
                // The adapter's own output, when it has one of the same name, is switched to MIDI mode.
                try {
                    auto out = std::make_unique<RtMidiOut>(a, kClientName);
                    out->setErrorCallback(&Quiet);
                    // The device part is the name up to the first colon, or the whole name when
                    // there is none; an output starting with it counts as the same adapter.
                    const std::string device = name.substr(0, name.find(':'));
                    for (unsigned o = 0; o < out->getPortCount(); ++o) {
                        if (out->getPortName(o).rfind(device, 0) == 0) {
                            out->openPort(o, "Raviziv mode");
                            // These two messages are the switch to MIDI mode described with the
                            // class. If the output part throws, m_out stays empty and the input
                            // still opens.
                            const unsigned char midiMode[] {0xB0, 0x00, 0x7F};
                            const unsigned char passThrough[] {0xC0, 0x00};
                            out->sendMessage(midiMode, sizeof midiMode);
                            out->sendMessage(passThrough, sizeof passThrough);
                            paddles->m_out = std::move(out);
                            break;
                        }
                    }
                } catch (const RtMidiError&) {
                }
                error.clear();
                return paddles;
            }
        } catch (const RtMidiError& e) {
            error = e.getMessage();
        }
    }
    return nullptr;
}

void MidiPaddles::Message(const std::vector<unsigned char>& message)
{
    if (message.size() < 3)
        return;
    // The high nibble is the message kind and the low nibble the channel, so every channel is
    // accepted; 0x90 is note on, 0x80 note off.
    const int kind = message[0] & 0xF0;
    if (kind != 0x90 && kind != 0x80)
        return;
    // Example: 0x90 0x01 0x00 is a note on with velocity 0, so if note 1 is the dot note, the dot
    // is reported up.
    const bool down = kind == 0x90 && message[2] != 0;
    const int note = message[1];
    // Notes are checked straight, dot, dash in that order, so when two settings share a note only
    // the first is reported.
    if (note == m_straightNote)
        m_handler(KeyElement::Straight, down);
    else if (note == m_dotNote)
        m_handler(KeyElement::Dot, down);
    else if (note == m_dashNote)
        m_handler(KeyElement::Dash, down);
}
