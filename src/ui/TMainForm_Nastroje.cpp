#include "TMainForm.h"

#include <chrono>
#include <limits>
#include <random>

#include <QAction>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

#include "core/settings/NastaveniProgramu.h"
#include "core/tools/NahodnyText.h"
#include "core/tools/OdkazEmailu.h"
#include "core/tools/RozvrzeniTisku.h"
#include "core/tools/Sifry.h"
#include "dialogs/InputBox.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"

namespace {
// Replaces the whole text as one edit: unlike setPlainText it keeps the undo history and leaves the
// box's modified mark to the change handler.
void NahradText(QPlainTextEdit* memo, const QString& text)
{
    QTextCursor cursor(memo->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

// The ciphers work on Windows-1250 bytes. A character the code page cannot hold stands in the bytes as
// 0x81 (a byte the code page leaves undefined, so no real character uses it) and is put back after.
constexpr char kCiziZnak = '\x81';

struct TextSCizimiZnaky
{
    std::string bajty;
    QStringList cizi; // the characters behind each 0x81, in order
};

TextSCizimiZnaky RozdelCiziZnaky(const QString& text)
{
    TextSCizimiZnaky vysledek { ToCp1250(text), {} };
    if (vysledek.bajty.find(kCiziZnak) == std::string::npos) {
        return vysledek;
    }
    vysledek.bajty.clear();
    qsizetype zacatek = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype delka = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString znak = text.mid(i, delka);
        if (ToCp1250Raw(znak) == std::string(1, kCiziZnak)) {
            vysledek.bajty += ToCp1250(text.mid(zacatek, i - zacatek)) + kCiziZnak;
            vysledek.cizi << znak;
            zacatek = i + delka;
        }
        i += delka - 1;
    }
    vysledek.bajty += ToCp1250(text.mid(zacatek));
    return vysledek;
}

QString VratCiziZnaky(std::string_view bajty, const QStringList& cizi)
{
    QString text;
    qsizetype dalsi = 0;
    size_t zacatek = 0;
    for (size_t at = bajty.find(kCiziZnak); at != std::string_view::npos; at = bajty.find(kCiziZnak, zacatek)) {
        text += FromCp1250(bajty.substr(zacatek, at - zacatek));
        text += dalsi < cizi.size() ? cizi.at(dalsi++) : QString();
        zacatek = at + 1;
    }
    return text + FromCp1250(bajty.substr(zacatek));
}

bool JeSmerDoPipovky(const TMainForm& form)
{
    const QToolButton* doPipovky = form.tool("toolTextToMorse");
    return doPipovky != nullptr && doPipovky->isChecked();
}
} // namespace

void TMainForm::Sifra(QObject* Sender)
{
    const bool doPipovky = JeSmerDoPipovky(*this);
    if (doPipovky && memoZadani->document()->isModified()) {
        PrelozitDoPipovky(tool("toolPrelozit"));
    }
    PoleTextu* memo = doPipovky ? memoPreklad : memoZadani;
    const TextSCizimiZnaky puvodni = RozdelCiziZnaky(memo->PlainText());
    const std::string& text = puvodni.bajty;
    if (text.empty()) {
        return;
    }

    std::string novy;
    if (Sender == menu("menuZasifrovat")) {
        const QString vyzva = TranslateString(QStringLiteral("Zadejte heslo"));
        const QString heslo = InputBox::getText(this, vyzva, vyzva, QLineEdit::Password);
        if (heslo.isEmpty()) {
            return;
        }
        novy = SifraHeslem(text, ToCp1250Raw(heslo), NastaveniProgramu);
    } else if (Sender == menu("menuSifryZamena")) {
        novy = ZamenaTeckyACarky(text, NastaveniProgramu);
    } else {
        // A character the code page cannot hold stays in place and ends a run like a separator.
        size_t zacatek = 0;
        for (size_t at = text.find(kCiziZnak);; at = text.find(kCiziZnak, zacatek)) {
            novy += PrevraceniPismen(std::string_view(text).substr(zacatek, at - zacatek));
            if (at == std::string::npos) {
                break;
            }
            novy += kCiziZnak;
            zacatek = at + 1;
        }
    }
    NahradText(memo, VratCiziZnaky(novy, puvodni.cizi));
    NeaktualniPreklad(Sender);
}

void TMainForm::Tisk(QObject*)
{
    const std::string text = memoPreklad->Text();
    // Nothing to print: no dialog and no empty sheet.
    if (text.empty()) {
        return;
    }

    QPrinter printer(QPrinter::HighResolution);
    if (VyberTiskarnu) {
        if (!VyberTiskarnu(printer)) {
            return;
        }
    } else {
        // The dialog writes the chosen printer and copy count into the printer itself.
        QPrintDialog dialog(&printer, this);
        // Pages of the translation can be chosen; there is no selection or current page to print.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    printer.setDocName(windowTitle());

    // Only the name and size of the box's font; weight and slant stay the printer's defaults.
    const QFont boxFont = memoPreklad->font();
    QFont font(boxFont.family());
    // A size in screen pixels would shrink to nothing at printer resolution; keep it in points.
    font.setPointSizeF(
        boxFont.pointSizeF() > 0 ? boxFont.pointSizeF() : boxFont.pixelSize() * 72.0 / memoPreklad->logicalDpiY());
    const QFontMetrics metrics(font, &printer);
    const QRect stranka = printer.pageLayout().paintRectPixels(printer.resolution());
    // The height of "My" is the font's line height: it does not depend on the letters.
    const int krok = metrics.height() + kTiskMezeraRadku;
    const std::vector<TiskovyRadek> radky = RozvrhniTisk(
        text, [&metrics](std::string_view s) { return metrics.horizontalAdvance(FromCp1250Raw(s)); }, stranka.width(),
        stranka.height(), krok);
    // A page range chosen in the dialog (pages count from 1); outside it lines are not printed.
    const bool rozsah = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int prvni = rozsah ? printer.fromPage() - 1 : 0;
    const int posledni = rozsah && printer.toPage() > 0 ? printer.toPage() - 1 : std::numeric_limits<int>::max();
    if (radky.empty() || radky.back().Stranka < prvni || prvni > posledni) {
        return;
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        MessageBox::warning(this, TranslateString(QStringLiteral("Tisk se nepodařilo zahájit.")));
        return;
    }
    painter.setFont(font);
    int strana = prvni;
    for (const TiskovyRadek& radek : radky) {
        if (radek.Stranka < prvni || radek.Stranka > posledni) {
            continue;
        }
        // A page is begun only when a line needs it, so a break after the last line costs no sheet.
        while (strana < radek.Stranka) {
            printer.newPage();
            ++strana;
        }
        painter.drawText(QPoint(kTiskLevyOkraj, radek.Y + metrics.ascent()), FromCp1250Raw(radek.Text));
    }
    painter.end();
}

void TMainForm::OdeslatEmailem(QObject*)
{
    // The body goes as UTF-8, so characters that Windows-1250 cannot hold reach it as well.
    QString telo = memoPreklad->PlainText();
    telo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QUrl odkaz = QUrl::fromEncoded(
        QByteArray::fromStdString(OdkazEmailuUtf8(telo.toUtf8().toStdString())), QUrl::StrictMode);
    if (OtevritOdkaz) {
        OtevritOdkaz(odkaz);
        return;
    }
    // Without a mail program nothing happens, and nothing is reported.
    QDesktopServices::openUrl(odkaz);
}

void TMainForm::NahodnyText(QObject*)
{
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    const std::string text
        = VytvorNahodnyText([&generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); });

    if (JeSmerDoPipovky(*this)) {
        NahradText(memoZadani, FromCp1250(text));
        return;
    }
    VstupPrekladu = text;
    VystupPrekladu.clear();
    PrelozitDoPipovky(menu("menuNahodnyText"));
    // No code when another translation holds the translator or this one was cancelled: an empty or
    // stale result must not replace the box.
    if (VystupPrekladu.empty()) {
        return;
    }
    NahradText(memoZadani, FromCp1250(VystupPrekladu));
}
