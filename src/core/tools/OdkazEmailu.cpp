/*
 * Builds a mailto link to kAdresatEmailu whose body is the text, converted from Windows-1250 to
 * UTF-8 when needed, with each byte outside the unreserved set written as % and two uppercase hex
 * digits.
 */
#include "core/tools/OdkazEmailu.h"

#include "core/text/Cp1250.h"

namespace {
bool JeNerezervovany(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}
} // namespace

std::string OdkazEmailu(std::string_view text)
{
    return OdkazEmailuUtf8(Cp1250ToUtf8(text));
}

std::string OdkazEmailuUtf8(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string odkaz = "mailto:";
    odkaz += kAdresatEmailu;
    odkaz += "?Subject=Raviziv&Body=";
    for (char c : utf8) {
        const auto bajt = static_cast<unsigned char>(c);
        if (JeNerezervovany(bajt)) {
            odkaz += c;
        } else {
            odkaz += '%';
            // A space (0x20) becomes %20.
            odkaz += kHex[bajt >> 4];
            odkaz += kHex[bajt & 0x0F];
        }
    }
    return odkaz;
}
