/*
 * Turns a list of logged QSOs into the text of an ADIF file or a Cabrillo 3.0 log, with CR LF line
 * ends. Each QSO's time is its millisecond offset added to the run's UTC start, formatted by
 * UtcDate and UtcTime. WriteAdif builds length-prefixed fields with Field and chooses the exchange
 * fields by the exchange kind. WriteCabrillo builds fixed-width QSO lines with Pad and Column.
 * Calls and exchanges pass through NormalizeText before they are written.
 */
#include "core/pileup/LogExport.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "core/pileup/OperatorMessages.h"

namespace
{
constexpr const char* kEol = "\r\n";

// One data specifier: <NAME:length>data.
std::string Field(const char* name, const std::string& value)
{
    // The length is the value's size in bytes: Field("CALL", "K1ABC") gives "<CALL:5>K1ABC", and
    // an empty value gives "<CALL:0>".
    return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value;
}

int64_t QsoSeconds(const LogQso& q, const LogExportInfo& info)
{
    // The division and the cast truncate toward zero, so a QSO 61500 ms into the run is stamped 61
    // seconds after the start.
    return info.startUtcSeconds + static_cast<int64_t>(q.timeMs / 1000.0);
}

// Blanks would split a Cabrillo column; an empty field still needs a placeholder.
std::string Column(const std::string& text)
{
    std::string out;
    // After normalizing, inner blanks become dashes, so "john smith" gives "JOHN-SMITH" and a text
    // of only blanks gives "-".
    for (const char c : NormalizeText(text)) {
        out += c == ' ' ? '-' : c;
    }
    return out.empty() ? "-" : out;
}

std::string Pad(const std::string& text, size_t width)
{
    // Pads on the right but never cuts, so a text longer than the width is kept whole and pushes
    // the later columns along.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

bool Numeric(const std::string& text)
{
    // Only ASCII digits count, and an empty string is not numeric, so an empty exchange never goes
    // into a numeric ADIF field.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}
} // namespace

std::string UtcDate(int64_t seconds)
{
    using namespace std::chrono;
    // floor rounds toward negative infinity, so a time one second before the epoch falls on the
    // previous day rather than the epoch day.
    const sys_days day = floor<days>(sys_seconds(std::chrono::seconds(seconds)));
    const year_month_day ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

std::string UtcTime(int64_t seconds)
{
    // The double modulo keeps the time of day in 0..86399 even for negative input, so -1 second
    // gives 86399, printed as "235959".
    const int64_t inDay = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return text;
}

std::string AdifBand(int khz)
{
    struct Band
    {
        int from;
        int to;
        const char* name;
    };
    // Ranges are in kHz, inclusive at both ends and checked in order. 14025 lies in 14000..14350
    // and gives "20m"; 11000 matches no range and gives an empty name.
    static constexpr std::array kBands = { Band { 1800, 2000, "160m" },   Band { 3500, 4000, "80m" },
                                           Band { 5060, 5450, "60m" },    Band { 7000, 7300, "40m" },
                                           Band { 10100, 10150, "30m" },  Band { 14000, 14350, "20m" },
                                           Band { 18068, 18168, "17m" },  Band { 21000, 21450, "15m" },
                                           Band { 24890, 24990, "12m" },  Band { 28000, 29700, "10m" },
                                           Band { 50000, 54000, "6m" } };
    for (const Band& b : kBands) {
        if (khz >= b.from && khz <= b.to) {
            return b.name;
        }
    }
    return {};
}

std::string WriteAdif(const std::vector<LogQso>& log, const LogExportInfo& info)
{
    std::string out = "Contest log exported by " + info.program + kEol;
    out += Field("ADIF_VER", "3.1.4") + kEol;
    out += Field("PROGRAMID", info.program) + kEol;
    out += Field("CREATED_TIMESTAMP", UtcDate(info.startUtcSeconds) + " " + UtcTime(info.startUtcSeconds)) + kEol;
    out += "<EOH>";
    out += kEol;
    char frequency[32];
    // The kHz value is printed as MHz with three decimals: 14025 gives "14.025" and 7005 gives
    // "7.005". The frequency and band are worked out once because every QSO shares them.
    std::snprintf(frequency, sizeof frequency, "%d.%03d", info.frequencyKhz / 1000, info.frequencyKhz % 1000);
    const std::string band = AdifBand(info.frequencyKhz);
    for (const LogQso& q : log) {
        const int64_t at = QsoSeconds(q, info);
        std::string record = Field("CALL", NormalizeText(q.call)) + Field("QSO_DATE", UtcDate(at))
            + Field("TIME_ON", UtcTime(at));
        // For a frequency outside AdifBand's table the BAND field is left out rather than written
        // empty.
        if (!band.empty()) {
            record += Field("BAND", band);
        }
        record += Field("FREQ", frequency) + Field("MODE", "CW") + Field("RST_SENT", q.rstSent)
            + Field("RST_RCVD", q.rstReceived);
        const std::string sent = NormalizeText(q.exchangeSent);
        const std::string received = NormalizeText(q.exchangeReceived);
        // A serial exchange goes into STX or SRX only when it is all digits, otherwise into the
        // _STRING forms. The other kinds always use the _STRING forms and also copy the received
        // exchange into the field that matches its meaning.
        switch (info.exchange) {
        case ExchangeKind::Serial:
            record += Numeric(sent) ? Field("STX", sent) : Field("STX_STRING", sent);
            record += Numeric(received) ? Field("SRX", received) : Field("SRX_STRING", received);
            break;
        case ExchangeKind::Zone:
            record += Field("STX_STRING", sent) + Field("SRX_STRING", received);
            // A received zone becomes CQZ only when it is numeric, so a garbled zone stays only in
            // SRX_STRING.
            if (Numeric(received)) {
                record += Field("CQZ", received);
            }
            break;
        case ExchangeKind::State:
            record += Field("STX_STRING", sent) + Field("SRX_STRING", received) + Field("STATE", received);
            break;
        case ExchangeKind::Name:
            record += Field("STX_STRING", sent) + Field("SRX_STRING", received) + Field("NAME", received);
            break;
        }
        record += Field("CONTEST_ID", info.contest) + Field("STATION_CALLSIGN", NormalizeText(info.myCall));
        out += record + "<EOR>" + kEol;
    }
    return out;
}

std::string WriteCabrillo(const std::vector<LogQso>& log, const LogExportInfo& info)
{
    const std::string myCall = NormalizeText(info.myCall);
    std::string out;
    out += std::string("START-OF-LOG: 3.0") + kEol;
    out += "CREATED-BY: " + info.program + kEol;
    out += "CONTEST: " + info.contest + kEol;
    out += "CALLSIGN: " + myCall + kEol;
    out += std::string("CATEGORY-OPERATOR: SINGLE-OP") + kEol;
    out += std::string("CATEGORY-MODE: CW") + kEol;
    out += "CLAIMED-SCORE: " + std::to_string(info.claimedScore) + kEol;
    for (const LogQso& q : log) {
        const int64_t at = QsoSeconds(q, info);
        const std::string date = UtcDate(at);
        // Column turns each value into one blank-free token so the columns stay apart. The date is
        // reshaped from YYYYMMDD to YYYY-MM-DD, the time is cut to HHMM, and the last column gets
        // no padding.
        const std::string line = "QSO: " + Pad(std::to_string(info.frequencyKhz), 5) + " CW "
            + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " + UtcTime(at).substr(0, 4)
            + " " + Pad(myCall, 13) + " " + Pad(Column(q.rstSent), 3) + " " + Pad(Column(q.exchangeSent), 6) + " "
            + Pad(Column(q.call), 13) + " " + Pad(Column(q.rstReceived), 3) + " " + Column(q.exchangeReceived);
        out += line + kEol;
    }
    out += std::string("END-OF-LOG:") + kEol;
    return out;
}
