#include "TMainForm.h"

#include <chrono>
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
    const std::string text = memo->Text();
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
        novy = PrevraceniPismen(text);
    }
    NahradText(memo, FromCp1250(novy));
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
    if (radky.empty()) {
        return;
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        MessageBox::warning(this, TranslateString(QStringLiteral("Tisk se nepodařilo zahájit.")));
        return;
    }
    painter.setFont(font);
    int strana = 0;
    for (const TiskovyRadek& radek : radky) {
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
    const QUrl odkaz = QUrl::fromEncoded(
        QByteArray::fromStdString(OdkazEmailu(memoPreklad->Text())), QUrl::StrictMode);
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
