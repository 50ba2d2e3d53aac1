/*
 * Parses keyer-daemon datagrams into requests and turns each request into an action, keeping the
 * keying parameters between datagrams. ParseCwRequest checks and bounds each numeric value, so
 * CwDaemonSession::Handle assigns values as they come. A Reply request is stored in the session
 * until the next Text request, which carries it away in its message. CwReplyDatagram builds the
 * text of the answer for that reply.
 */
#include "core/station/CwDaemonProtocol.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr char kEscape = 27;

// The value of a numeric request: digits with an optional sign; spaces and line ends around them
// are allowed, anything else is not.
std::optional<int> Number(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Blanks on both ends are trimmed first, so " 25\r\n" reads as 25.
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a leading minus but not a plus, so one plus is dropped here. A lone "+"
    // then becomes empty and is refused.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must reach the end, so "12x" is refused. A value too large for int sets the error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

CwRequest Ranged(CwRequestKind kind, std::string_view value, int min, int max)
{
    const std::optional<int> number = Number(value);
    // The default CwRequest has kind Invalid and value 0.
    if (!number || *number < min || *number > max)
        return {};
    return {kind, *number, {}};
}
} // namespace

CwRequest ParseCwRequest(std::string_view datagram)
{
    if (datagram.empty())
        return {};
    // Any datagram not starting with the escape is text, blanks and all.
    if (datagram.front() != kEscape)
        return {CwRequestKind::Text, 0, std::string(datagram)};
    // An escape on its own has no request letter.
    if (datagram.size() < 2)
        return {};
    // On a two-byte datagram substr(2) is empty, so every request that takes a value comes out
    // Invalid.
    const std::string_view value = datagram.substr(2);
    switch (datagram[1]) {
    case '0':
        return {CwRequestKind::Reset, 0, {}};
    case '2':
        return Ranged(CwRequestKind::Speed, value, 4, 60);
    case '3':
        return Ranged(CwRequestKind::Tone, value, 0, 4000);
    case '4':
        return {CwRequestKind::Abort, 0, {}};
    case '5':
        return {CwRequestKind::Exit, 0, {}};
    case '6':
        return {CwRequestKind::WordMode, 0, {}};
    case '7':
        return Ranged(CwRequestKind::Weight, value, -50, 50);
    case '8':
        return {CwRequestKind::Device, 0, std::string(value)};
    case '9':
        return {CwRequestKind::Port, 0, {}};
    case 'a':
        return Ranged(CwRequestKind::Ptt, value, 0, 1);
    case 'b':
        return Ranged(CwRequestKind::SsbWay, value, 0, 1);
    case 'c': {
        // Tuning is limited to 10 seconds; a longer request tunes for 10.
        CwRequest r = Ranged(CwRequestKind::Tune, value, 0, 1000000);
        r.value = std::min(r.value, 10);
        return r;
    }
    case 'd': {
        // A longer delay is brought down to the longest; a negative one is refused.
        CwRequest r = Ranged(CwRequestKind::PttDelay, value, 0, 1000000);
        // Example: "ESC d 200" gives a PttDelay of 50.
        r.value = std::min(r.value, 50);
        return r;
    }
    case 'e':
        return {CwRequestKind::BandSwitch, 0, {}};
    case 'f':
        return {CwRequestKind::SoundSystem, 0, {}};
    case 'g':
        return Ranged(CwRequestKind::Volume, value, 0, 100);
    case 'h':
        return {CwRequestKind::Reply, 0, std::string(value)};
    default:
        return {};
    }
}

CwDaemonSession::CwDaemonSession(const CwParameters& defaults)
    : m_defaults(defaults)
    , m_parameters(defaults)
{
}

CwAction CwDaemonSession::Handle(const CwRequest& request)
{
    // The action stays None for speed, word mode, weight, PTT delay and reply. These only change
    // the session's state, which the next Text request carries.
    CwAction action;
    switch (request.kind) {
    case CwRequestKind::Text:
        action.kind = CwAction::Send;
        // The message takes the parameters in force now and the pending reply. A moved-from
        // optional stays engaged, so the reset is needed to keep the reply from going out with the
        // following text as well.
        action.message = {request.text, m_parameters, std::move(m_reply)};
        m_reply.reset();
        break;
    case CwRequestKind::Reset:
        // Reset restores the constructor's defaults but keeps a pending reply.
        m_parameters = m_defaults;
        action.kind = CwAction::Parameters;
        break;
    case CwRequestKind::Speed:
        m_parameters.wpm = request.value;
        break;
    case CwRequestKind::Tone:
        // Tone 0 silences the sidetone; the pitch stays what it was.
        if (request.value == 0)
            m_parameters.volumePercent = 0;
        else
            m_parameters.toneHz = request.value;
        action.kind = CwAction::Parameters;
        break;
    case CwRequestKind::Volume:
        m_parameters.volumePercent = request.value;
        action.kind = CwAction::Parameters;
        break;
    case CwRequestKind::Abort:
        action.kind = CwAction::Abort;
        // An abort also drops a pending reply, so a later text does not answer it.
        m_reply.reset();
        break;
    case CwRequestKind::WordMode:
        m_parameters.wordMode = true;
        break;
    case CwRequestKind::Weight:
        m_parameters.weight = request.value;
        break;
    case CwRequestKind::Ptt:
        action.kind = request.value != 0 ? CwAction::PttOn : CwAction::PttOff;
        break;
    case CwRequestKind::Tune:
        action.kind = CwAction::Tune;
        // Seconds become milliseconds: 10 gives 10000.
        action.tuneMs = request.value * 1000;
        break;
    case CwRequestKind::PttDelay:
        m_parameters.pttDelayMs = request.value;
        break;
    case CwRequestKind::Reply:
        m_reply = request.text;
        break;
    case CwRequestKind::Exit:
    case CwRequestKind::Device:
    case CwRequestKind::Port:
    case CwRequestKind::SsbWay:
    case CwRequestKind::BandSwitch:
    case CwRequestKind::SoundSystem:
    // These requests, and invalid ones, leave the state unchanged and return None.
    case CwRequestKind::Invalid:
        break;
    }
    return action;
}

std::string CwReplyDatagram(std::string_view replyText)
{
    // Example: reply text "abc" gives "habc\r\n".
    return "h" + std::string(replyText) + "\r\n";
}
