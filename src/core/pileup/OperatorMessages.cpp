/*
 * Handles the text of the runner's messages. NormalizeText gives every text one upper-case,
 * single-blank form, and the other functions depend on it. MessageText fills a key's template from
 * the fields, and EnterSendsMessage picks a key from the state of the QSO. ReadOperatorText turns
 * what the runner sent into flags, a call and an exchange. MatchCall uses EditDistance and a '?'
 * pattern matcher to rate how well a sent call fits a station's call.
 */
#include "core/pileup/OperatorMessages.h"

#include <algorithm>
#include <vector>

namespace
{
void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    // The search resumes after the inserted text, so a replacement that contains the token itself
    // is not expanded again.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : NormalizeText(text)) {
        if (c == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool HasDigit(std::string_view w) { return std::any_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }); }
bool HasLetter(std::string_view w) { return std::any_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; }); }

// '?' stands for any run of characters, possibly none.
bool FitsPattern(std::string_view pattern, std::string_view text)
{
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern[0] == '?') {
        // A '?' tries every length from none up to the whole rest of the text, so "K?C" fits both
        // "KC" and "K1ABC".
        for (size_t skip = 0; skip <= text.size(); ++skip) {
            if (FitsPattern(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !text.empty() && pattern[0] == text[0] && FitsPattern(pattern.substr(1), text.substr(1));
}
} // namespace

std::string NormalizeText(std::string_view text)
{
    std::string out;
    for (const char raw : text) {
        // Only ASCII letters are upper-cased, and tab, CR and LF count as blanks. A blank is added
        // only after a non-blank, which drops leading blanks and folds runs, so "  k1abc  5nn"
        // gives "K1ABC 5NN".
        const char c = raw >= 'a' && raw <= 'z' ? static_cast<char>(raw - 'a' + 'A') : raw;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

std::string MessageText(MessageKey key, const MessageFields& fields, const MessageTemplates& templates)
{
    // The key's enumerator order indexes the template array, so the nine keys and the nine texts
    // must stay in the same order.
    std::string text = templates.texts[static_cast<size_t>(key)];
    ReplaceAll(text, "{MY}", fields.myCall);
    ReplaceAll(text, "{CALL}", fields.call);
    ReplaceAll(text, "{EXCH}", fields.exchange);
    // Normalizing after the replacement removes blanks left by empty fields: "{CALL} 5NN {EXCH}"
    // with no call and exchange 001 gives "5NN 001".
    return NormalizeText(text);
}

MessageKey EnterSendsMessage(const EnterState& state)
{
    // The checks run in order, so an empty call field wins over everything and a '?' in the call
    // wins over the exchange state. A typed call that was worked before, with no exchange sent
    // yet, gets F6.
    if (state.callEmpty) {
        return MessageKey::F1;
    }
    if (state.callIsPartial) {
        return MessageKey::F5;
    }
    if (!state.exchangeSent) {
        return state.workedBefore ? MessageKey::F6 : MessageKey::Insert;
    }
    return state.exchangeReceived ? MessageKey::F3 : MessageKey::F8;
}

int EditDistance(std::string_view a, std::string_view b)
{
    // Keeps a single row of the Levenshtein table, where diagonal holds the previous row's row[j -
    // 1]. For example, "K1ABD" to "K1ABC" gives 1.
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = static_cast<int>(j);
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[b.size()];
}

CallMatch MatchCall(std::string_view sent, std::string_view call)
{
    if (sent.empty() || call.empty()) {
        return CallMatch::None;
    }
    if (sent == call) {
        return CallMatch::Exact;
    }
    if (sent.find('?') != std::string_view::npos) {
        // A pattern needs at least two known characters to pick anyone out.
        const auto known = std::count_if(sent.begin(), sent.end(), [](char c) { return c != '?'; });
        // The known characters may stand anywhere in the call.
        const std::string pattern = "?" + std::string(sent) + "?";
        // "K1?C" has three known characters and "?K1?C?" fits "K1ABC", so the result is Partial.
        // "?K?" has only one known character and gives None.
        return known >= 2 && FitsPattern(pattern, call) ? CallMatch::Partial : CallMatch::None;
    }
    // A typo in a full call is close; a fragment of the call is a partial.
    const int allowed = call.size() >= 6 ? 2 : 1;
    // A close call may be at most one character shorter than the call. This test runs before the
    // fragment test, so "K1AB" (distance 1) is Close while "1AB" is Partial.
    if (sent.size() + 1 >= call.size() && EditDistance(sent, call) <= allowed) {
        return CallMatch::Close;
    }
    if (sent.size() >= 2 && call.find(sent) != std::string_view::npos) {
        return CallMatch::Partial;
    }
    return CallMatch::None;
}

OperatorMeaning ReadOperatorText(std::string_view text, std::string_view myCall)
{
    OperatorMeaning m;
    const std::vector<std::string> words = Words(text);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Once a report has been heard, every later word, even CQ or TU, goes to the exchange:
        // "K1ABC 5NN 001" gives call K1ABC, report set and exchange "001".
        if (m.report) {
            if (!m.exchange.empty()) {
                m.exchange += ' ';
            }
            m.exchange += w;
        } else if (w == "CQ" || w == "TEST") {
            // TEST is recognised, but only CQ sets cq. In the same way, R and QSO are consumed
            // without setting thanks or before.
            m.cq = m.cq || w == "CQ";
        } else if (w == "TU" || w == "TNX" || w == "R") {
            m.thanks = m.thanks || w != "R";
        } else if (w == "AGN" || w == "NR?" || w == "AGN?") {
            m.again = true;
        } else if (w == "QSO" || w == "B4") {
            m.before = m.before || w == "B4";
        } else if (w == "5NN" || w == "599" || w == "55N" || w == "5N9") {
            m.report = true;
        } else if (w == myCall) {
            // The comparison is exact, so myCall must already be upper-case to match the
            // normalized words.
            m.myCall = true;
        } else if (std::all_of(w.begin(), w.end(), [](char c) { return c == '?'; })) {
            m.query = m.call.empty();
        } else if (m.call.empty() && (HasLetter(w) || HasDigit(w))) {
            // Only the first word with a letter or digit becomes the call. Words made only of '?'
            // were caught by the test above.
            m.call = w;
        }
    }
    // A "?" after a call asks that call to repeat, as a partial does.
    if (!m.call.empty() && m.query) {
        m.query = false;
    }
    return m;
}
