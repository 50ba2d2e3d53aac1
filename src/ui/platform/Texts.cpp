/*
 * Converts text between Windows-1250 bytes and Qt strings, with or without turning CR LF into LF,
 * and routes shown messages through the global translator. Each direction maps one character to
 * one unit through a 256-entry table or UnicodeToCp1250, so only line breaks and surrogate pairs
 * change the length. TranslateString sends its Czech key to the translator and back by raw
 * conversion, and FormatMessage fills the result.
 */
#include "platform/Texts.h"

#include <array>

#include <QFile>

#include "core/lang/TSETranslator.h"
#include "core/text/Cp1250.h"
#include "core/text/VelkeStranky.h"

TSETranslator* Prekladac = nullptr;

namespace
{
// One pass from bytes to characters; every Windows-1250 character is a single UTF-16 unit.
QString ZBajtu(std::string_view bytes, bool crlfNaLf)
{
    // Built once, on first use, from Cp1250ToUnicode of every byte value.
    static const std::array<char16_t, 256> kZnaky = [] {
        std::array<char16_t, 256> znaky {};
        for (int byte = 0; byte < 256; ++byte) {
            znaky[static_cast<size_t>(byte)] = static_cast<char16_t>(Cp1250ToUnicode(static_cast<unsigned char>(byte)));
        }
        return znaky;
    }();
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    VelkeStranky(text.data(), bytes.size() * sizeof(QChar));
    QChar* out = text.data();
    qsizetype length = 0;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (crlfNaLf && byte == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            continue; // the LF that follows stands for the pair
        }
        out[length++] = QChar(kZnaky[byte]);
    }
    // Skipped CRs leave unused room at the end: "a\r\nb" fills 3 of 4 characters and is cut to
    // "a\nb".
    text.truncate(length);
    return text;
}

// One pass back; what the code page cannot hold becomes kUnmappableByte, a lone surrogate "?"
// (as the toolkit's UTF-8 encoder writes it).
std::string DoBajtu(const QString& text, bool lfNaCrlf)
{
    // Written into room made once: only an LF grows, by its CR.
    const qsizetype n = text.size();
    const QChar* in = text.constData();
    // With "a\nb", n is 3 and lf is 1, so 4 bytes hold "a\r\nb"; fewer are used when a CR LF pair
    // was already there.
    const qsizetype lf = lfNaCrlf ? text.count(QLatin1Char('\n')) : 0;
    std::string out;
    out.reserve(static_cast<size_t>(n + lf));
    VelkeStranky(out);
    out.resize(static_cast<size_t>(n + lf));
    char* o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80) {
            // A CR already standing before an LF is dropped, because the LF writes the pair, so
            // "\r\n" stays a single CR LF.
            if (lfNaCrlf && u == '\r' && i + 1 < n && in[i + 1] == QLatin1Char('\n')) {
                continue;
            }
            if (lfNaCrlf && u == '\n') {
                *o++ = '\r';
            }
            *o++ = static_cast<char>(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1].unicode())) {
            *o++ = kUnmappableByte;
            // A surrogate pair is one character outside the code page: one byte is written and
            // both units are consumed.
            ++i;
        } else if (QChar::isSurrogate(u)) {
            *o++ = '?';
        } else {
            *o++ = UnicodeToCp1250(u);
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}
} // namespace

QString FromCp1250Raw(std::string_view bytes)
{
    return ZBajtu(bytes, false);
}

std::string ToCp1250Raw(const QString& text)
{
    return DoBajtu(text, false);
}

QString FromCp1250(std::string_view bytes)
{
    return ZBajtu(bytes, true);
}

std::string ToCp1250(const QString& text)
{
    return DoBajtu(text, true);
}

QString TranslateString(const QString& czech)
{
    if (Prekladac == nullptr) {
        // With no translator yet, the Czech text itself is shown.
        return czech;
    }
    return FromCp1250Raw(Prekladac->TranslateString(ToCp1250Raw(czech)));
}

QString FormatMessage(const QString& czechTemplate, const QString& value)
{
    QString text = TranslateString(czechTemplate);
    // Only the first "%s" is filled, after translation, so the value itself is never translated; a
    // translation without "%s" drops the value.
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string NativePath(const QString& path)
{
    // encodeName uses the file system's own encoding, not Windows-1250.
    return QFile::encodeName(path).toStdString();
}

QString FromNativePath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
