#include "core/text/TextPole.h"

#include <algorithm>
#include <array>

#include "core/text/Cp1250.h"
#include "core/text/VelkeStranky.h"

namespace
{
// Line breaks, the no-break space and the bytes the code page leaves undefined.
const std::array<bool, 256> kZvlastni = [] {
    std::array<bool, 256> zvlastni{};
    for (int byte = 0x80; byte < 0x100; ++byte) {
        zvlastni[static_cast<size_t>(byte)] = Cp1250ToUnicode(static_cast<unsigned char>(byte)) == U'\uFFFD';
    }
    zvlastni['\r'] = zvlastni['\n'] = zvlastni[0xA0] = true;
    return zvlastni;
}();
} // namespace

std::string TextJakoVPoli(std::string_view bytes, bool nbspJakoMezera)
{
    // Two passes, as the text travels: CR LF is first made LF on the way into the box, and the box
    // then takes CR LF, CR and LF each as one line break. So CR CR LF is one break, not two.
    const size_t n = bytes.size();
    // Only a line break can grow, by one byte at most: the result is written into room made once,
    // byte by byte, since the runs between line breaks are short in Morse code.
    const auto zalomeni = std::count(bytes.begin(), bytes.end(), '\r') + std::count(bytes.begin(), bytes.end(), '\n');
    std::string out;
    out.reserve(n + static_cast<size_t>(zalomeni));
    VelkeStranky(out);
    out.resize(out.capacity());
    char* o = out.data();
    const char* const in = bytes.data();
    size_t i = 0;
    const auto jednotka = [in, n](size_t at, size_t& delka) {
        // One character of the first pass: CR LF reads as LF.
        if (in[at] == '\r' && at + 1 < n && in[at + 1] == '\n') {
            delka = 2;
            return '\n';
        }
        delka = 1;
        return in[at];
    };
    while (i < n) {
        // Bytes that stay as they are, and the usual line breaks (LF, CR LF) here too.
        for (; i < n; ++i) {
            const char c = in[i];
            if (!kZvlastni[static_cast<unsigned char>(c)]) {
                *o++ = c;
            } else if (c == '\n' || (c == '\r' && i + 1 < n && in[i + 1] == '\n')) {
                i += c == '\r' ? 1 : 0;
                *o++ = '\r';
                *o++ = '\n';
            } else {
                break;
            }
        }
        if (i >= n) {
            break;
        }
        size_t delka = 0;
        const char c = jednotka(i, delka);
        i += delka;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < n) {
                size_t dalsi = 0;
                if (jednotka(i, dalsi) == '\n') {
                    i += dalsi;
                }
            }
            *o++ = '\r';
            *o++ = '\n';
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && Cp1250ToUnicode(byte) == U'\uFFFD') {
            *o++ = kUnmappableByte;
        } else if (byte == 0xA0 && nbspJakoMezera) {
            *o++ = ' ';
        } else {
            *o++ = c;
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

std::string TextJakoVPoli(std::string&& bytes)
{
    const size_t n = bytes.size();
    bool bezeZmen = true;
    for (size_t i = 0; i < n && bezeZmen; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!kZvlastni[byte]) {
            continue;
        }
        if (byte == '\r') {
            // CR LF stays, unless another LF follows (CR LF LF is two breaks, written CR LF CR LF).
            bezeZmen = i + 1 < n && bytes[i + 1] == '\n' && (i + 2 >= n || bytes[i + 2] != '\n');
            ++i;
        } else {
            bezeZmen = byte == static_cast<unsigned char>(kUnmappableByte);
        }
    }
    if (bezeZmen) {
        return std::move(bytes);
    }
    return TextJakoVPoli(std::string_view(bytes));
}

std::string ZacatekJakoVPoli(std::string_view bytes, std::size_t pocet)
{
    // A character of the box costs at most three bytes (CR CR LF gives CR LF), and one more byte
    // of look-ahead settles the last line break.
    std::string text = TextJakoVPoli(bytes.substr(0, std::min(bytes.size(), pocet * 3 + 3)), false);
    if (text.size() > pocet) {
        text.resize(pocet);
    }
    return text;
}
