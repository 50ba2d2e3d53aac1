// Text tools of the main window: the ciphers, printing to a PDF file, the mail link and random text.
#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "RavizivApp.h"
#include "TMainForm.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tools/Sifry.h"
#include "dialogs/InputBox.h"
#include "platform/Texts.h"
#include "support/TestFolder.h"

namespace {
// A window on its own data folder, shown so that its tables are loaded.
struct Okno
{
    // Declared before form, so members are destroyed in reverse: the window goes first and the
    // folder it reads from outlives it.
    TestFolder folder;
    std::unique_ptr<TMainForm> form;

    // The program folder is set before TMainForm is constructed, so the new window reads its data
    // from this test folder rather than from a shared one.
    Okno()
    {
        TMainForm::setProgramFolderForTesting(folder.path(), { QStringLiteral("-READONLY") });
        form = std::make_unique<TMainForm>();
        VytvorDialogy(form.get());
        form->show();
    }
    // Closes the window before the unique_ptr deletes it and before the folder member is
    // destroyed.
    ~Okno() { form->close(); }
    // Lets a test write okno->memoZadani; where a TMainForm& is needed the tests pass *okno.form
    // instead.
    TMainForm* operator->() const { return form.get(); }
};

// Sets both direction buttons explicitly, one checked and one unchecked, so the result does not
// depend on their previous state; true checks toolTextToMorse, false checks toolMorseToText.
void NastavSmer(TMainForm& form, bool doPipovky)
{
    QToolButton* zapnout = form.tool(doPipovky ? "toolTextToMorse" : "toolMorseToText");
    QToolButton* vypnout = form.tool(doPipovky ? "toolMorseToText" : "toolTextToMorse");
    zapnout->setChecked(true);
    vypnout->setChecked(false);
}

// "." stands for the program's standard dot.
QString M(const QString& ascii)
{
    // replace() works in place, so the argument is copied first; every '.' becomes the character
    // 0x00B7, so M(".-/") keeps its length of three with only the first character changed.
    QString out = ascii;
    return out.replace(QLatin1Char('.'), QChar(0x00B7));
}

// Runs an external tool with a 30 second limit and returns its standard output; on timeout or a
// nonzero exit it returns a marker such as "<pdfinfo failed>", which makes later comparisons fail
// with the tool's name in the message.
QString Spust(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed>").arg(program);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Splits on '\n', trims each line and drops blank ones: "a\n \n b\n" gives ["a", "b"]. Trimming
// also removes the form feed pdftotext writes between pages, so lines from several pages compare
// as one list.
QStringList NeprazdneRadky(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            out.append(line.trimmed());
        }
    }
    return out;
}

// Reads the "Pages:" line of pdfinfo; with no match, including the failure marker from Spust, it
// returns -1, which fails every page-count comparison in the tests.
int PocetStran(const QString& pdf)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Spust(QStringLiteral("pdfinfo"), { pdf }));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Keeps what a test produced for a look by eye when RAVIZIV_TEST_OUTPUT names a folder.
void Uschovej(const QString& file, const QString& name)
{
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    const QString folder = qEnvironmentVariable("RAVIZIV_TEST_OUTPUT");
    if (!folder.isEmpty()) {
        QFile::remove(folder + QLatin1Char('/') + name);
        QFile::copy(file, folder + QLatin1Char('/') + name);
    }
}

// The grammar of the random text: one to three sentences of at most eight words; the first word
// capitalised letters, later words letters or numbers; no "z" and no "9".
const QRegularExpression kNahodnyText(
    QStringLiteral("^[A-Y][a-y]{0,7}((, | )([a-y]{1,8}|[0-8]{1,8})){0,7}[.?!]( [A-Y][a-y]{0,7}((, | "
                   ")([a-y]{1,8}|[0-8]{1,8})){0,7}[.?!]){0,2}$"));
} // namespace

// QtTest runs each private slot as a test, and printsOnlyTheChosenPageRange_data supplies rows to
// printsOnlyTheChosenPageRange. Each test builds its own Okno.
class TestNastroje : public QObject
{
    Q_OBJECT

private slots:
    void ciphersChangeTheSourceBoxWhenDecoding();
    void ciphersTranslateAPendingSourceFirst();
    void ciphersWithoutTextOrPasswordChangeNothing();
    void charactersOutsideTheCodePageStayUnchanged();
    void printsTheTranslationToPdf();
    void printsPagesWithoutABlankSheet();
    void printsOnlyTheChosenPageRange_data();
    void printsOnlyTheChosenPageRange();
    void cancelledPrintWritesNothing();
    void mailLinkCarriesTheTranslation();
    void randomTextFillsTheSourceBox();
    void randomTextAsMorseCode();
};

void TestNastroje::ciphersChangeTheSourceBoxWhenDecoding()
{
    Okno okno;
    // Morse-to-text direction: the ciphers work on the source box and leave the translation box
    // alone.
    NastavSmer(*okno.form, false);
    const QString puvodni = M(".-/-...//-.-.\n--/..--/ ...");
    okno->memoZadani->setPlainText(puvodni);
    okno->memoPreklad->setPlainText(QStringLiteral("preklad"));

    // Prompts are checked as growth from this count rather than as an absolute size.
    const int dotazu = InputBox::shownPrompts().size();
    // The answer is queued before Sifra, so the password prompt returns it without user input.
    InputBox::setNextAnswer(QStringLiteral("heslíčko"));
    okno->Sifra(okno->menu("menuZasifrovat"));
    QCOMPARE(InputBox::shownPrompts().size(), dotazu + 1);
    QCOMPARE(InputBox::shownPrompts().last(), TranslateString(QStringLiteral("Zadejte heslo")));
    const QString sifra = okno->memoZadani->toPlainText();
    // The expected text runs through the same path: the source and the password converted to
    // Windows-1250, ciphered with SifraHeslem, and the result converted back.
    QCOMPARE(
        sifra, FromCp1250(SifraHeslem(ToCp1250(puvodni), ToCp1250Raw(QStringLiteral("heslíčko")), NastaveniProgramu)));
    QVERIFY(sifra != puvodni);
    QCOMPARE(okno->memoPreklad->toPlainText(), QStringLiteral("preklad"));

    const QString vystup = qEnvironmentVariable("RAVIZIV_TEST_OUTPUT");
    if (!vystup.isEmpty()) {
        okno->resize(640, 400);
        okno->grab().save(vystup + QStringLiteral("/sifra.png"));
    }

    // Ciphering again with the same password gives back the original text.
    InputBox::setNextAnswer(QStringLiteral("heslíčko"));
    okno->Sifra(okno->menu("menuZasifrovat"));
    QCOMPARE(okno->memoZadani->toPlainText(), puvodni);

    okno->Sifra(okno->menu("menuSifryZamena"));
    // The substitution swaps dots and dashes and keeps '/', '\n' and ' ': ".-/-...//-.-.\n--/..--/
    // ..." becomes "-./.---//.-.-\n../--../ ---".
    QCOMPARE(okno->memoZadani->toPlainText(), M("-./.---//.-.-\n../--../ ---"));
    okno->Sifra(okno->menu("menuSifryPrevraceni"));
    // Reversal turns each run between separators around: "-.", ".---", ".-.-", "..", "--..", "---"
    // become ".-", "---.", "-.-.", "..", "..--", "---".
    QCOMPARE(okno->memoZadani->toPlainText(), M(".-/---.//-.-.\n../..--/ ---"));
    QCOMPARE(okno->memoPreklad->toPlainText(), QStringLiteral("preklad"));
}

void TestNastroje::ciphersTranslateAPendingSourceFirst()
{
    Okno okno;
    // Text-to-Morse direction, so the ciphers work on the translation box.
    NastavSmer(*okno.form, true);
    QToolButton* prelozit = okno->tool("toolPrelozit");
    okno->memoZadani->setPlainText(QStringLiteral("abc"));
    okno->PrelozitDoPipovky(prelozit);
    const QString prekladAbc = okno->memoPreklad->toPlainText();
    okno->memoZadani->setPlainText(QStringLiteral("ab"));
    okno->PrelozitDoPipovky(prelozit);
    QVERIFY(!okno->memoPreklad->toPlainText().isEmpty());
    // The translation of "ab" must differ from that of "abc"; otherwise the check below could not
    // tell which translation was ciphered.
    QVERIFY(okno->memoPreklad->toPlainText() != prekladAbc);

    // The user types after the translation: the cipher works on the new translation.
    okno->memoZadani->moveCursor(QTextCursor::End);
    QTest::keyClicks(okno->memoZadani, QStringLiteral("c"));
    QCOMPARE(okno->memoZadani->toPlainText(), QStringLiteral("abc"));
    QVERIFY(okno->memoZadani->document()->isModified());
    okno->Sifra(okno->menu("menuSifryZamena"));
    // The cipher was applied to the translation of the new "abc", so Sifra translated the pending
    // source before ciphering.
    QCOMPARE(okno->memoPreklad->toPlainText(), FromCp1250(ZamenaTeckyACarky(ToCp1250(prekladAbc), NastaveniProgramu)));
    QCOMPARE(okno->memoZadani->toPlainText(), QStringLiteral("abc"));
    // The enciphered result is marked out of date.
    QVERIFY(okno->memoZadani->document()->isModified());
}

void TestNastroje::ciphersWithoutTextOrPasswordChangeNothing()
{
    Okno okno;
    NastavSmer(*okno.form, false);
    const int dotazu = InputBox::shownPrompts().size();
    okno->Sifra(okno->menu("menuZasifrovat"));
    // With an empty source box no password is asked for at all.
    QCOMPARE(InputBox::shownPrompts().size(), dotazu);
    QVERIFY(okno->memoZadani->toPlainText().isEmpty());

    const QString puvodni = M(".-/--");
    okno->memoZadani->setPlainText(puvodni);
    // An answer passed with false and, below, an empty answer each show the prompt once but leave
    // the text unchanged, which gives the two extra prompts counted at the end.
    InputBox::setNextAnswer(QStringLiteral("heslo"), false);
    okno->Sifra(okno->menu("menuZasifrovat"));
    QCOMPARE(okno->memoZadani->toPlainText(), puvodni);
    InputBox::setNextAnswer(QString());
    okno->Sifra(okno->menu("menuZasifrovat"));
    QCOMPARE(okno->memoZadani->toPlainText(), puvodni);
    QCOMPARE(InputBox::shownPrompts().size(), dotazu + 2);
}

// Windows-1250 cannot hold "ж" or "😀": they stay where they are, and the rest is ciphered around them.
void TestNastroje::charactersOutsideTheCodePageStayUnchanged()
{
    Okno okno;
    const QString cizi = QStringLiteral("ж😀");
    const QString puvodni = M(".-ж-..😀 č/.\n--");
    // The detection would read this text as plain text and turn the direction.
    NastaveniProgramu.AutodetekceSmeru = false;
    NastavSmer(*okno.form, false);
    okno->memoZadani->setPlainText(puvodni);
    okno->Sifra(okno->menu("menuSifryZamena"));
    // Swap around the foreign characters: ".-" to "-.", "-.." to ".--", "." to "-", "--" to "..",
    // while "ж", "😀", " č/" and the line break stay.
    QCOMPARE(okno->memoZadani->toPlainText(), M("-.ж.--😀 č/-\n.."));
    okno->Sifra(okno->menu("menuSifryZamena"));
    QCOMPARE(okno->memoZadani->toPlainText(), puvodni);
    // Reversal: such a character ends a run like a separator.
    okno->Sifra(okno->menu("menuSifryPrevraceni"));
    // The runs ".-" and "-.." are reversed to "-." and "..-"; "." and "--" read the same
    // backwards.
    QCOMPARE(okno->memoZadani->toPlainText(), M("-.ж..-😀 č/.\n--"));
    okno->Sifra(okno->menu("menuSifryPrevraceni"));
    QCOMPARE(okno->memoZadani->toPlainText(), puvodni);
    // The password cipher counts each such character as one position of the key.
    InputBox::setNextAnswer(QStringLiteral("heslo"));
    okno->Sifra(okno->menu("menuZasifrovat"));
    // The expected result ciphers the text with '#' at indexes 2 and 6 of M(".-#-..# č/.\n--") and
    // then puts "ж" and "😀" back there; the second '#' becomes the two UTF-16 units of "😀".
    QString ocekavano = FromCp1250(SifraHeslem(ToCp1250(M(".-#-..# č/.\n--")), "heslo", NastaveniProgramu));
    ocekavano.replace(2, 1, QStringLiteral("ж")).replace(6, 1, QStringLiteral("😀"));
    QCOMPARE(okno->memoZadani->toPlainText(), ocekavano);
    QVERIFY(ocekavano != puvodni);
    InputBox::setNextAnswer(QStringLiteral("heslo"));
    okno->Sifra(okno->menu("menuZasifrovat"));
    QCOMPARE(okno->memoZadani->toPlainText(), puvodni);

    // The e-mail body carries them too.
    QList<QUrl> odkazy;
    // The hook collects the URL the form would open, so no mail program starts.
    okno->OtevritOdkaz = [&odkazy](const QUrl& url) { odkazy.append(url); };
    okno->memoPreklad->setPlainText(QStringLiteral("a ") + cizi + QStringLiteral(" č"));
    okno->OdeslatEmailem(okno->menu("menuEmail"));
    QCOMPARE(odkazy.size(), 1);
    // FullyDecoded undoes the percent-encoding, so the body compares with the plain text.
    QCOMPARE(QUrlQuery(odkazy.first()).queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded),
             QStringLiteral("a ") + cizi + QStringLiteral(" č"));
}

void TestNastroje::printsTheTranslationToPdf()
{
    Okno okno;
    QString dlouhy;
    // 50 pieces "..-/" and 50 pieces "-.-./" alternate: 450 characters on one line ending with
    // '/'.
    for (int i = 0; i < 100; ++i) {
        dlouhy += M(i % 2 ? "-.-./" : "..-/");
    }
    // The empty third paragraph is dropped by NeprazdneRadky, so the first and last non-empty
    // lines of the PDF are paragraphs 0 and 3.
    const QStringList odstavce = { M(".-/-...//-.-./"), dlouhy, QString(), M("---/...-//") + QStringLiteral("konec") };
    okno->memoPreklad->setPlainText(odstavce.join(QLatin1Char('\n')));
    okno->memoPreklad->setFont(QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold, true));

    const QString pdf = okno.folder.file(QStringLiteral("tisk.pdf"));
    // Instead of a print dialog the hook sends the print to a PDF file; returning true lets the
    // print go on.
    okno->VyberTiskarnu = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    okno->Tisk(okno->menu("menuTisk"));
    QVERIFY(QFile::exists(pdf));
    Uschovej(pdf, QStringLiteral("tisk.pdf"));

    const QStringList radky = NeprazdneRadky(Spust(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }));
    // On failure the message shows the PDF's lines joined with '|'.
    QVERIFY2(radky.size() >= 5, qPrintable(radky.join(QLatin1Char('|'))));
    QCOMPARE(radky.first(), odstavce[0]);
    QCOMPARE(radky.last(), odstavce[3]);
    // The long line is broken, each piece ending at a separator, and nothing is lost or reordered.
    const QStringList kusy = radky.mid(1, radky.size() - 2);
    QVERIFY(kusy.size() >= 2);
    for (const QString& kus : kusy) {
        QVERIFY2(kus.endsWith(QLatin1Char('/')), qPrintable(kus));
    }
    // Joined back together, the pieces give the long line, so every character is present and in
    // order.
    QCOMPARE(kusy.join(QString()), dlouhy);

    QVERIFY(
        Spust(QStringLiteral("pdfinfo"), { pdf }).contains(QRegularExpression(QStringLiteral("Title:\\s+Raviziv\\n"))));
    // The box's font name, without its weight and slant.
    const QString fonty = Spust(QStringLiteral("pdffonts"), { pdf });
    QVERIFY2(fonty.contains(QStringLiteral("DejaVuSerif")), qPrintable(fonty));
    QVERIFY2(!fonty.contains(QStringLiteral("Bold")) && !fonty.contains(QStringLiteral("Italic")), qPrintable(fonty));
}

void TestNastroje::printsPagesWithoutABlankSheet()
{
    Okno okno;
    const QString pdf = okno.folder.file(QStringLiteral("stranky.pdf"));
    okno->VyberTiskarnu = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    // Prints the lines "1" to pocet to the same PDF file and returns them for comparison.
    const auto tiskni = [&](int pocet) {
        QStringList radky;
        for (int i = 1; i <= pocet; ++i) {
            radky.append(QString::number(i));
        }
        okno->memoPreklad->setPlainText(radky.join(QLatin1Char('\n')));
        okno->Tisk(okno->menu("menuTisk"));
        return radky;
    };

    const QStringList radky = tiskni(200);
    const int stran = PocetStran(pdf);
    QVERIFY2(stran >= 2, qPrintable(QString::number(stran)));
    // All 200 numbers appear in order across the pages.
    QCOMPARE(NeprazdneRadky(Spust(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })), radky);
    // pdftotext with -f 1 -l 1 reads only the first page, giving how many lines that page holds.
    const auto radkuNaPrvni = [&pdf]() -> int {
        return NeprazdneRadky(Spust(QStringLiteral("pdftotext"),
                                  { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                      QStringLiteral("1"), pdf, QStringLiteral("-") }))
            .size();
    };
    const int naPrvni = radkuNaPrvni();
    // The first page holds some but not all of the 200 lines, so it can serve as the page capacity
    // below.
    QVERIFY(naPrvni > 1 && naPrvni < 200);

    // A text that exactly fills the first page ends with a page break; it must not add a blank sheet.
    tiskni(naPrvni);
    QCOMPARE(PocetStran(pdf), 1);
    tiskni(naPrvni + 1);
    // One line more than fits on a page gives exactly one more page.
    QCOMPARE(PocetStran(pdf), 2);

    // The box's font size is the print size: twice the size, about half the lines.
    QFont font = okno->memoPreklad->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    okno->memoPreklad->setFont(font);
    tiskni(200);
    const int naPrvniVelkych = radkuNaPrvni();
    // If 50 lines fit at the normal size, the doubled font must fit at least two and fewer than 30
    // (50 × 0.6).
    QVERIFY2(naPrvniVelkych > 1 && naPrvniVelkych < naPrvni * 0.6, qPrintable(QString::number(naPrvniVelkych)));
}

void TestNastroje::printsOnlyTheChosenPageRange_data()
{
    QTest::addColumn<int>("od");
    QTest::addColumn<int>("po");
    QTest::addColumn<int>("prvniStrana"); // 1-based pages of the whole print expected in the PDF
    QTest::addColumn<int>("posledniStrana");
    QTest::newRow("one page") << 2 << 2 << 2 << 2;
    // A range of 2 to 99 on a three-page print yields pages 2 and 3.
    QTest::newRow("from the second on") << 2 << 99 << 2 << 3;
    QTest::newRow("first two") << 1 << 2 << 1 << 2;
}

// The dialog offers a page range: the PDF holds exactly the lines of those pages.
void TestNastroje::printsOnlyTheChosenPageRange()
{
    QFETCH(int, od);
    QFETCH(int, po);
    QFETCH(int, prvniStrana);
    QFETCH(int, posledniStrana);
    Okno okno;
    const QString pdf = okno.folder.file(QStringLiteral("rozsah.pdf"));
    // The old PDF is removed first, so a print that writes nothing shows up as a missing file.
    // from = 0 leaves the printer's range unset and prints everything.
    const auto tiskni = [&](int from, int to) {
        QFile::remove(pdf);
        okno->VyberTiskarnu = [&pdf, from, to](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            if (from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
            }
            return true;
        };
        okno->Tisk(okno->menu("menuTisk"));
    };
    const auto strana = [&pdf](int n) {
        return NeprazdneRadky(Spust(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"), QString::number(n), pdf,
                QStringLiteral("-") }));
    };
    // The whole print first, to know how many lines a page holds and which lines each page has.
    QStringList radky;
    for (int i = 1; i <= 200; ++i) {
        radky.append(QString::number(i));
    }
    okno->memoPreklad->setPlainText(radky.join(QLatin1Char('\n')));
    tiskni(0, 0);
    const int naStrane = strana(1).size();
    QVERIFY(naStrane > 1 && naStrane < 200);
    radky.clear();
    // naStrane × 2.5 lines fill exactly three pages: with 50 lines per page, 125 lines give pages
    // of 50, 50 and 25.
    for (int i = 1; i <= naStrane * 2 + naStrane / 2; ++i) {
        radky.append(QString::number(i));
    }
    okno->memoPreklad->setPlainText(radky.join(QLatin1Char('\n')));
    tiskni(0, 0);
    QCOMPARE(PocetStran(pdf), 3);
    // The lines of each page of the whole print, to compare against the ranged prints.
    QList<QStringList> cele;
    for (int n = 1; n <= 3; ++n) {
        cele.append(strana(n));
    }

    tiskni(od, po);
    QCOMPARE(PocetStran(pdf), posledniStrana - prvniStrana + 1);
    for (int n = prvniStrana; n <= posledniStrana; ++n) {
        // Page k of the ranged PDF equals page prvniStrana + k − 1 of the whole print; for "from
        // the second on", PDF pages 1 and 2 match whole-print pages 2 and 3.
        QCOMPARE(strana(n - prvniStrana + 1), cele[n - 1]);
    }
    // A range past the last page prints nothing at all.
    tiskni(5, 6);
    QVERIFY(!QFile::exists(pdf));
}

void TestNastroje::cancelledPrintWritesNothing()
{
    Okno okno;
    const QString pdf = okno.folder.file(QStringLiteral("zruseno.pdf"));
    int dotazu = 0;
    // Returning false from the hook cancels the print; the counter shows how often the form asked
    // for a printer.
    okno->VyberTiskarnu = [&](QPrinter& printer) {
        ++dotazu;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    };
    okno->memoPreklad->setPlainText(M(".-/"));
    okno->Tisk(okno->menu("menuTisk"));
    QCOMPARE(dotazu, 1);
    QVERIFY(!QFile::exists(pdf));
    // An empty translation asks nothing.
    okno->memoPreklad->clear();
    okno->Tisk(okno->menu("menuTisk"));
    // An empty translation box returns before the printer hook is called.
    QCOMPARE(dotazu, 1);
}

void TestNastroje::mailLinkCarriesTheTranslation()
{
    Okno okno;
    QList<QUrl> odkazy;
    okno->OtevritOdkaz = [&odkazy](const QUrl& url) { odkazy.append(url); };
    // The translation holds characters that have a meaning in a URL (&, ?, #, %), a tab, a line
    // break, a space and non-ASCII characters.
    const QString preklad = QStringLiteral("a&b?c#d%e\tf\ng ") + M(".-/ č");
    okno->memoPreklad->setPlainText(preklad);
    okno->OdeslatEmailem(okno->menu("menuEmail"));
    QCOMPARE(odkazy.size(), 1);
    const QUrl& url = odkazy.first();
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("adresat@example.com"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("Subject")), QStringLiteral("Raviziv"));
    QString telo = preklad;
    // Line breaks go into the body as CR LF.
    telo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QCOMPARE(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), telo);
    // Percent-encoded in the link: & → %26, ? → %3F, # → %23, % → %25, tab → %09, CR LF → %0D%0A,
    // space → %20.
    QVERIFY(url.toEncoded().contains("Body=a%26b%3Fc%23d%25e%09f%0D%0Ag%20"));
}

void TestNastroje::randomTextFillsTheSourceBox()
{
    Okno okno;
    NastavSmer(*okno.form, true);
    QSet<QString> ruzne;
    for (int i = 0; i < 30; ++i) {
        // "ZZZ" does not fit the grammar (no 'Z', no closing punctuation), so a box left unchanged
        // fails the match.
        okno->memoZadani->setPlainText(QStringLiteral("ZZZ"));
        okno->NahodnyText(okno->menu("menuNahodnyText"));
        const QString text = okno->memoZadani->toPlainText();
        QVERIFY2(kNahodnyText.match(text).hasMatch(), qPrintable(text));
        // A new input: the translation below is out of date.
        QVERIFY(okno->memoZadani->document()->isModified());
        ruzne.insert(text);
    }
    // Seeded anew at every run.
    QVERIFY(ruzne.size() > 20);
}

void TestNastroje::randomTextAsMorseCode()
{
    Okno okno;
    // Morse-to-text direction: the random text goes in as the translator's input, and the source
    // box gets its Morse code.
    NastavSmer(*okno.form, false);
    okno->NahodnyText(okno->menu("menuNahodnyText"));
    // VstupPrekladu is a Windows-1250 std::string; it is converted before the grammar check.
    QVERIFY2(kNahodnyText.match(FromCp1250(okno->VstupPrekladu)).hasMatch(), okno->VstupPrekladu.c_str());
    const QString kod = okno->memoZadani->toPlainText();
    QVERIFY(!kod.isEmpty());
    // The source box shows exactly the translator's output, and JeKod accepts it as code.
    QCOMPARE(kod, FromCp1250(okno->VystupPrekladu));
    QVERIFY2(okno->JeKod(ToCp1250(kod)), qPrintable(kod));

    // While another translation holds the translator no code comes back: the box keeps its text
    // instead of being emptied or given an earlier caller's result.
    okno->memoZadani->setPlainText(M(".-/"));
    okno->VystupPrekladu = "stale";
    okno->PrekladBezi = true;
    okno->NahodnyText(okno->menu("menuNahodnyText"));
    okno->PrekladBezi = false;
    QCOMPARE(okno->memoZadani->toPlainText(), M(".-/"));
}

// QTEST_MAIN supplies main(), which creates the application and runs every private slot of
// TestNastroje.
QTEST_MAIN(TestNastroje)
#include "test_nastroje.moc"
