#include "platform/Texts.h"

#include <QFile>

#include "core/lang/TSETranslator.h"
#include "core/text/Cp1250.h"

TSETranslator* Prekladac = nullptr;

QString FromCp1250Raw(std::string_view bytes)
{
    const std::string utf8 = Cp1250ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1250Raw(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1250(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString FromCp1250(std::string_view bytes)
{
    QString text = FromCp1250Raw(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string ToCp1250(const QString& text)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToCp1250Raw(crlf);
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
