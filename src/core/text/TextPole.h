#pragma once

#include <string>
#include <string_view>

// What a text box hands back for Windows-1250 bytes put into it, without a box: runs that never
// show their text (file in, file out) must read and write exactly what the box would.

// The bytes the box's text gives after these bytes were set into it: every line break (CR LF,
// a lone CR or a lone LF) becomes CR LF, undefined bytes become kUnmappableByte, and with
// `nbspJakoMezera` a no-break space becomes a space (the box's plain text does that; its
// characters, as the direction detection reads them, keep it).
std::string TextJakoVPoli(std::string_view bytes, bool nbspJakoMezera = true);
// The same for a text of which the caller has no further use: one already in that form (as the
// translators' results mostly are) is handed back without a copy.
std::string TextJakoVPoli(std::string&& bytes);

// The first `pocet` characters of the box's characters, line breaks as CR LF, for the direction
// detection; only the start of `bytes` is read.
std::string ZacatekJakoVPoli(std::string_view bytes, std::size_t pocet);
