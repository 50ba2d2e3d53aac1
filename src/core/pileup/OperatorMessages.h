#pragma once

#include <array>
#include <string>
#include <string_view>

// The runner's messages: the keys of a contest logger, what each sends, what Enter sends in each
// state of a QSO, and how the stations read what they hear.

enum class MessageKey
{
    F1,      // CQ
    F2,      // the exchange
    F3,      // TU
    F4,      // my call
    F5,      // the other station's call
    F6,      // QSO before
    F7,      // "?"
    F8,      // AGN
    Insert   // the other station's call and the exchange
};

struct MessageFields
{
    std::string myCall;
    std::string call;       // the call field
    std::string exchange;   // my exchange as sent after the report ("001", "15", "MA", "JAN")
};

// The message texts; {MY}, {CALL} and {EXCH} are filled in.
struct MessageTemplates
{
    std::array<std::string, 9> texts = { "CQ TEST {MY}", "5NN {EXCH}", "TU", "{MY}", "{CALL}", "QSO B4",
                                         "?",            "AGN",        "{CALL} 5NN {EXCH}" };
};

std::string MessageText(MessageKey key, const MessageFields& fields, const MessageTemplates& templates = {});

// What Enter sends (Enter Sends Message): CQ with an empty call field; the call and the exchange
// once a call is typed (only the call while it holds a '?'); AGN while the exchange received is
// missing; TU (and the QSO is logged) when it is there. A call already in the log gets "QSO B4".
struct EnterState
{
    bool callEmpty = true;
    bool exchangeSent = false;
    bool exchangeReceived = false;
    bool workedBefore = false;
    bool callIsPartial = false;   // a '?' in the call asks for it again
};
MessageKey EnterSendsMessage(const EnterState& state);

// What a station hears in the runner's text.
struct OperatorMeaning
{
    bool cq = false;
    bool query = false;       // "?" alone
    bool again = false;       // AGN, NR?
    bool thanks = false;      // TU
    bool before = false;      // QSO B4
    bool myCall = false;      // the runner's own call, alone or after TU
    bool report = false;      // a report: the exchange follows
    std::string call;         // a call or part of one ('?' stands for unknown characters)
    std::string exchange;     // what follows the report
};
OperatorMeaning ReadOperatorText(std::string_view text, std::string_view myCall);

enum class CallMatch
{
    None,
    Partial,   // a part of the call, or a pattern with '?' it fits
    Close,     // one or two characters off: the station is meant but corrects it
    Exact
};
CallMatch MatchCall(std::string_view sent, std::string_view call);

// Characters to change, insert or delete to turn a into b.
int EditDistance(std::string_view a, std::string_view b);

// Upper-cased, with runs of blanks folded into one and none at the ends.
std::string NormalizeText(std::string_view text);
