#pragma once

#include <optional>
#include <string>
#include <string_view>

// The UDP protocol that contest and logging programs speak to a keyer daemon. A datagram is either
// text to send, or one request: the escape character (27), a letter or digit naming the request,
// and its value right after it.

enum class CwRequestKind
{
    Text,
    Reset,        // ESC 0
    Speed,        // ESC 2 <wpm 4..60>
    Tone,         // ESC 3 <Hz 0..4000>; 0 silences the sidetone
    Abort,        // ESC 4
    Exit,         // ESC 5 (a datagram never ends the program: it is answered by nothing)
    WordMode,     // ESC 6
    Weight,       // ESC 7 <-50..50>
    Device,       // ESC 8 <device> (the user's settings choose the device: ignored)
    Port,         // ESC 9 (obsolete)
    Ptt,          // ESC a <0|1>
    SsbWay,       // ESC b <0|1> (no SSB path here: ignored)
    Tune,         // ESC c <seconds 0..10>
    PttDelay,     // ESC d <ms>, brought down to 50
    BandSwitch,   // ESC e (ignored)
    SoundSystem,  // ESC f (ignored)
    Volume,       // ESC g <percent 0..100>
    Reply,        // ESC h <text>: answer "h<text>" once the next text has been keyed
    Invalid       // an unknown request, or a value that is missing, malformed or out of range
};

struct CwRequest
{
    CwRequestKind kind = CwRequestKind::Invalid;
    int value = 0;
    std::string text;   // the text to send, the reply's text, or the device's name
};

CwRequest ParseCwRequest(std::string_view datagram);

// The parameters a message is keyed with, as the protocol sets them.
struct CwParameters
{
    int wpm = 24;
    int toneHz = 800;
    int volumePercent = 70;
    int weight = 0;
    bool wordMode = false;
    int pttDelayMs = 0;
    bool operator==(const CwParameters&) const = default;
};

// One text to key, with the parameters in force when it came and the reply to give when its last
// element has ended.
struct CwMessage
{
    std::string text;
    CwParameters parameters;
    std::optional<std::string> reply;
};

// What the station is to do after a request.
struct CwAction
{
    enum Kind
    {
        None,
        Send,       // queue `message` behind whatever is being keyed
        Abort,      // empty the queue and stop keying (in word mode: at the end of the current word)
        PttOn,
        PttOff,
        Tune,       // key down for `tuneMs`
        Parameters  // the sidetone's tone or volume changed
    };
    Kind kind = None;
    CwMessage message;
    int tuneMs = 0;
};

// The protocol's state between datagrams: the parameters and the reply waiting for the next text.
class CwDaemonSession
{
public:
    explicit CwDaemonSession(const CwParameters& defaults = {});

    CwAction Handle(const CwRequest& request);
    const CwParameters& Parameters() const { return m_parameters; }

private:
    CwParameters m_defaults;
    CwParameters m_parameters;
    std::optional<std::string> m_reply;
};

// The text of the reply datagram for a reply request's text.
std::string CwReplyDatagram(std::string_view replyText);
