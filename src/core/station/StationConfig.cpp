/*
 * Reads and writes the station settings between a StationConfig and the kStationSection section of
 * OwnSettings, one named key per field. Both functions start from a default-constructed
 * StationConfig. Reading uses its fields as the fallback when a key is absent. Writing hands each
 * default to the setter next to the current value. A value survives a write and a later read only
 * while both functions use the same key for the same field.
 */
#include "core/station/StationConfig.h"

#include "core/settings/OwnSettings.h"

StationConfig ReadStationConfig(const OwnSettings& s)
{
    // The default-built config supplies every fallback, so changing a default in the header also
    // changes what an unset key reads as.
    const StationConfig d;
    const char* k = kStationSection;
    StationConfig c;
    c.keyOut = s.GetBool(k, "KlicovatLinku", d.keyOut);
    c.port = s.GetString(k, "Port", d.port);
    // Enums are stored as their position, so 0 reads as Dtr and 1 as Rts. The bounds 0..1 given to
    // GetInt cover exactly those two values.
    c.keyLine = static_cast<ModemLine>(s.GetInt(k, "LinkaKlice", static_cast<int>(d.keyLine), 0, 1));
    c.keyInverted = s.GetBool(k, "KlicObracene", d.keyInverted);
    c.ptt = s.GetBool(k, "Ptt", d.ptt);
    // The lead is bounded to 0..1000 ms, and the tail and hang just below to 0..5000 ms.
    c.pttLeadMs = s.GetInt(k, "PttPredstih", d.pttLeadMs, 0, 1000);
    c.pttTailMs = s.GetInt(k, "PttDobeh", d.pttTailMs, 0, 5000);
    c.pttHangMs = s.GetInt(k, "PttMeziSlovy", d.pttHangMs, 0, 5000);
    // The lower bound of 1 keeps the longest key-down in seconds from being zero.
    c.longestKeyDownS = s.GetInt(k, "NejdelsiKlic", d.longestKeyDownS, 1, 600);
    c.keyIn = s.GetBool(k, "KlicNaVstupu", d.keyIn);
    c.paddlesIn = s.GetBool(k, "PadlaNaVstupu", d.paddlesIn);
    // StatusLine has three values, hence the bounds 0..2: a stored 2 reads as Dcd and 0 as Cts.
    c.straightIn = static_cast<StatusLine>(s.GetInt(k, "LinkaRucnihoKlice", static_cast<int>(d.straightIn), 0, 2));
    c.dotIn = static_cast<StatusLine>(s.GetInt(k, "LinkaTecek", static_cast<int>(d.dotIn), 0, 2));
    c.dashIn = static_cast<StatusLine>(s.GetInt(k, "LinkaCarek", static_cast<int>(d.dashIn), 0, 2));
    c.midi = s.GetBool(k, "Midi", d.midi);
    c.midiPort = s.GetString(k, "MidiVstup", d.midiPort);
    // Note numbers are bounded to 0..127, the range of a MIDI note.
    c.midiStraightNote = s.GetInt(k, "MidiNotaKlice", d.midiStraightNote, 0, 127);
    c.midiDotNote = s.GetInt(k, "MidiNotaTecek", d.midiDotNote, 0, 127);
    c.midiDashNote = s.GetInt(k, "MidiNotaCarek", d.midiDashNote, 0, 127);
    c.server = s.GetBool(k, "Server", d.server);
    c.serverAddress = s.GetString(k, "AdresaServeru", d.serverAddress);
    // The bounds 1..65535 exclude port 0.
    c.serverPort = s.GetInt(k, "PortServeru", d.serverPort, 1, 65535);
    return c;
}

void WriteStationConfig(OwnSettings& s, const StationConfig& c)
{
    // Each key name here must match the one in ReadStationConfig exactly; a mismatch writes a
    // value that is never read back.
    const StationConfig d;
    const char* k = kStationSection;
    s.SetBool(k, "KlicovatLinku", c.keyOut, d.keyOut);
    s.Set(k, "Port", c.port, d.port);
    s.SetInt(k, "LinkaKlice", static_cast<int>(c.keyLine), static_cast<int>(d.keyLine));
    s.SetBool(k, "KlicObracene", c.keyInverted, d.keyInverted);
    s.SetBool(k, "Ptt", c.ptt, d.ptt);
    s.SetInt(k, "PttPredstih", c.pttLeadMs, d.pttLeadMs);
    s.SetInt(k, "PttDobeh", c.pttTailMs, d.pttTailMs);
    s.SetInt(k, "PttMeziSlovy", c.pttHangMs, d.pttHangMs);
    s.SetInt(k, "NejdelsiKlic", c.longestKeyDownS, d.longestKeyDownS);
    s.SetBool(k, "KlicNaVstupu", c.keyIn, d.keyIn);
    s.SetBool(k, "PadlaNaVstupu", c.paddlesIn, d.paddlesIn);
    s.SetInt(k, "LinkaRucnihoKlice", static_cast<int>(c.straightIn), static_cast<int>(d.straightIn));
    s.SetInt(k, "LinkaTecek", static_cast<int>(c.dotIn), static_cast<int>(d.dotIn));
    s.SetInt(k, "LinkaCarek", static_cast<int>(c.dashIn), static_cast<int>(d.dashIn));
    s.SetBool(k, "Midi", c.midi, d.midi);
    s.Set(k, "MidiVstup", c.midiPort, d.midiPort);
    s.SetInt(k, "MidiNotaKlice", c.midiStraightNote, d.midiStraightNote);
    s.SetInt(k, "MidiNotaTecek", c.midiDotNote, d.midiDotNote);
    s.SetInt(k, "MidiNotaCarek", c.midiDashNote, d.midiDashNote);
    s.SetBool(k, "Server", c.server, d.server);
    s.Set(k, "AdresaServeru", c.serverAddress, d.serverAddress);
    s.SetInt(k, "PortServeru", c.serverPort, d.serverPort);
}
