#include "platform/Texts.h"

#include <QFile>

#include "core/lang/TSETranslator.h"
#include "core/text/Cp1250.h"

TSETranslator* Prekladac = nullptr;

namespace
{
// One pass from bytes to characters; every Windows-1250 character is a single UTF-16 unit.
QString ZBajtu(std::string_view bytes, bool crlfNaLf)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype length = 0;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (crlfNaLf && byte == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            continue; // the LF that follows stands for the pair
        }
        out[length++] = QChar(static_cast<char16_t>(Cp1250ToUnicode(byte)));
    }
    text.truncate(length);
    return text;
}

// One pass back; what the code page cannot hold becomes kUnmappableByte, a lone surrogate "?"
// (as the toolkit's UTF-8 encoder writes it).
std::string DoBajtu(const QString& text, bool lfNaCrlf)
{
    std::string out;
    const qsizetype n = text.size();
    out.reserve(static_cast<size_t>(n) + (lfNaCrlf ? static_cast<size_t>(n) / 32 : 0));
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80) {
            if (lfNaCrlf && u == '\r' && i + 1 < n && in[i + 1] == QLatin1Char('\n')) {
                continue;
            }
            if (lfNaCrlf && u == '\n') {
                out += '\r';
            }
            out += static_cast<char>(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1].unicode())) {
            out += kUnmappableByte;
            ++i;
        } else if (QChar::isSurrogate(u)) {
            out += '?';
        } else {
            out += UnicodeToCp1250(u);
        }
    }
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
        return czech;
    }
    return FromCp1250Raw(Prekladac->TranslateString(ToCp1250Raw(czech)));
}

QString FormatMessage(const QString& czechTemplate, const QString& value)
{
    QString text = TranslateString(czechTemplate);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString FromNativePath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
