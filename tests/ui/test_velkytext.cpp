// Large texts in the translation page's boxes: a long line is laid out in pieces while its text,
// counts, copies and highlighting stay those of one line; unattended runs bypass the boxes.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "TMainForm.h"
#include "core/text/TextPole.h"
#include "dialogs/FileDialog.h"
#include "core/cmdline/ExitStatus.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"
#include "support/TestFolder.h"
#include "velkytext/PoleTextu.h"
#include "velkytext/VelkySoubor.h"

namespace
{
// A text and its Morse code (standard dot 0xB7), repeated to the size asked for.
struct Opakovani
{
    std::string text;
    std::string morse;
};

Opakovani Opakuj(size_t kusu)
{
    const std::string slova = "ahoj svete ";
    const std::string kody = "\xB7-/\xB7\xB7\xB7\xB7/---/\xB7---//\xB7\xB7\xB7/\xB7\xB7\xB7-/\xB7/-/\xB7//";
    Opakovani o;
    for (size_t i = 0; i < kusu; ++i) {
        o.text += slova;
        o.morse += kody;
    }
    o.text.pop_back();                          // the final space
    o.morse.resize(o.morse.find_last_not_of('/') + 1); // the translator drops trailing separators
    return o;
}

// What the box hands back for a selection copied to the clipboard, in Windows-1250 with CR LF.
std::string Kopie(PoleTextu* memo, int od, int do_)
{
    if (od == do_) {
        return {}; // nothing selected copies nothing
    }
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(od);
    cursor.setPosition(do_, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->copy();
    return ToCp1250(QApplication::clipboard()->text());
}
} // namespace

class TestVelkyText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void longMorseLineInEachBoxTranslates();
    void joinsStayOutOfTextCountsCopiesAndPositions();
    void typingAndPastingAroundJoins();
    void boxHandsBackWhatTextJakoVPoliSays_data();
    void boxHandsBackWhatTextJakoVPoliSays();
    void unattendedRunThatCannotWriteShowsItsTexts();
    void textReadsEveryLaterChange();
    void fileTooLargeForTheWindowIsRefused();

private:
    void start(const QStringList& arguments = {QStringLiteral("-READONLY")});

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
};

void TestVelkyText::init()
{
    m_folder = std::make_unique<TestFolder>();
    MessageBox::shownMessages().clear();
}

void TestVelkyText::cleanup()
{
    m_form.reset();
    m_folder.reset();
}

void TestVelkyText::start(const QStringList& arguments)
{
    // Czech tables, no direction detection, wrapping on (its default).
    QFile ini(m_folder->file(QStringLiteral("raviziv.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Obecne]\r\nJazyk=czech.lng\r\n[Preklad 2]\r\nAutodetekce sm\xEC" "ru p\xF8" "ekladu=Ne\r\n");
    ini.close();
    TMainForm::setProgramFolderForTesting(m_folder->path(), arguments);
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(!m_form->Abeceda.Radky.empty());
    QCOMPARE(m_form->memoZadani->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void TestVelkyText::longMorseLineInEachBoxTranslates()
{
    start();
    TMainForm& f = *m_form;
    const Opakovani o = Opakuj(50000); // 1.5 MB of Morse code on one line
    QVERIFY(o.morse.size() > 1500000);

    // Text to Morse: the result box gets the one long line.
    f.memoZadani->NastavText(o.text);
    f.tool("toolPrelozit")->click();
    QCOMPARE(f.memoPreklad->Text().size(), o.morse.size());
    QVERIFY(f.memoPreklad->Text() == o.morse);
    QVERIFY(f.memoPreklad->document()->blockCount() > 300); // laid out in pieces
    QCOMPARE(f.StatusPanel[1]->text(), TMainForm::TextPoctu(static_cast<long long>(o.morse.size())));
    QVERIFY(!f.memoZadani->document()->isModified());

    // The boxes exchanged: the long line is now the input, and translates back.
    f.tool("toolMorseToText")->click();
    QVERIFY(f.memoZadani->Text() == o.morse);
    QCOMPARE(f.StatusPanel[0]->text(), TMainForm::TextPoctu(static_cast<long long>(o.morse.size())));
    f.tool("toolPrelozit")->click();
    std::string zpet = o.text;
    zpet[0] = 'A';
    QVERIFY(f.memoPreklad->Text() == zpet);

    // The same line loaded from a file into the input box.
    const QString soubor = m_folder->file(QStringLiteral("dlouhy.txt"));
    QFile file(soubor);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(o.morse.data(), static_cast<qint64>(o.morse.size()));
    file.close();
    f.memoZadani->clear();
    FileDialog::setNextAnswer(soubor);
    f.tool("toolOtevrit")->click();
    QVERIFY(f.memoZadani->Text() == o.morse);
    f.tool("toolPrelozit")->click();
    QVERIFY(f.memoPreklad->Text() == zpet);
}

void TestVelkyText::joinsStayOutOfTextCountsCopiesAndPositions()
{
    start();
    PoleTextu* memo = m_form->memoZadani;
    // A long line between two short ones; the long one holds a no-break space and a letter with a
    // diacritic, which the box gives back as a space and as itself.
    std::string dlouhy;
    while (dlouhy.size() < 3 * PoleTextu::kDelkaUseku) {
        dlouhy += "\xB7-\xB7/--\xA0\xE8";
    }
    const std::string text = "prvni\r\n" + dlouhy + "\r\nposledni";
    memo->NastavText(text);
    std::string ocekavany = text;
    std::replace(ocekavany.begin(), ocekavany.end(), '\xA0', ' ');

    QVERIFY(memo->document()->blockCount() >= 5);
    QVERIFY(memo->Text() == ocekavany);
    QCOMPARE(memo->PocetZnaku(), static_cast<long long>(ocekavany.size()));
    QCOMPARE(m_form->StatusPanel[0]->text(), TMainForm::TextPoctu(static_cast<long long>(ocekavany.size())));
    QCOMPARE(memo->Zacatek(10), std::string("prvni\r\n\xB7-\xB7"));

    // A copy of everything, and of the text up to any byte: the document position of that byte
    // selects exactly the text before it, across the joins.
    const int konec = memo->document()->characterCount() - 1;
    QVERIFY(Kopie(memo, 0, konec) == ocekavany);
    for (const long long bajtu : {0LL, 5LL, 7LL, 8LL, 4100LL, 4107LL, 8200LL, 12000LL,
                                  static_cast<long long>(ocekavany.size()) - 3}) {
        const int pozice = memo->PoziceVDokumentu(bajtu);
        QVERIFY2(Kopie(memo, 0, pozice) == ocekavany.substr(0, static_cast<size_t>(bajtu)),
                 qPrintable(QString::number(bajtu)));
    }
    // Asked again from an earlier position, as a new playback does.
    QVERIFY(Kopie(memo, 0, memo->PoziceVDokumentu(9)) == ocekavany.substr(0, 9));
}

void TestVelkyText::typingAndPastingAroundJoins()
{
    start();
    PoleTextu* memo = m_form->memoZadani;
    const std::string dlouhy(3 * PoleTextu::kDelkaUseku, '-');
    memo->NastavText(dlouhy);
    QTextBlock druhy = memo->document()->begin().next();
    QVERIFY(druhy.isValid());

    // Enter in the middle of a piece is a real line break; a key in a piece is one character more.
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(druhy.position() + 10);
    memo->setTextCursor(cursor);
    const long long pred = static_cast<long long>(memo->Text().size());
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_A);
    const std::string poEnteru = memo->Text();
    QCOMPARE(static_cast<long long>(poEnteru.size()), pred + 3);
    QCOMPARE(std::count(poEnteru.begin(), poEnteru.end(), '\n'), 1L);
    const size_t zalomeni = poEnteru.find("\r\na");
    QVERIFY(zalomeni != std::string::npos);
    QCOMPARE(poEnteru.find_first_not_of('-'), zalomeni);
    QCOMPARE(memo->PocetZnaku(), static_cast<long long>(poEnteru.size()));

    // Backspace at the start of a piece joins nothing that the text had apart: it deletes the
    // character before it.
    memo->NastavText(dlouhy);
    cursor = memo->textCursor();
    cursor.setPosition(memo->document()->begin().next().position());
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->Text(), std::string(dlouhy.size() - 1, '-'));
    // Delete just before a join deletes the character after it; Left from just after it steps
    // over the character before it.
    memo->NastavText("ab" + dlouhy);
    const int prvni = memo->document()->begin().length() - 1;
    std::string ocekavany = "ab" + dlouhy;
    cursor = memo->textCursor();
    cursor.setPosition(prvni);
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Delete);
    ocekavany.erase(static_cast<size_t>(prvni), 1);
    QCOMPARE(memo->Text(), ocekavany);
    cursor.setPosition(prvni + 1);
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Left);
    QTest::keyClick(memo, Qt::Key_X);
    ocekavany.insert(static_cast<size_t>(prvni - 1), "x");
    QCOMPARE(memo->Text(), ocekavany);

    // A long line pasted in goes in pieces and reads back whole.
    memo->clear();
    const QString vlozeny = QStringLiteral("x\n") + QString(5 * PoleTextu::kDelkaUseku, QLatin1Char('.')) +
                            QStringLiteral("\ny");
    QApplication::clipboard()->setText(vlozeny);
    memo->paste();
    QVERIFY(memo->document()->blockCount() > 5);
    QVERIFY(memo->Text() == ToCp1250(vlozeny));
    QCOMPARE(memo->PocetZnaku(), static_cast<long long>(ToCp1250(vlozeny).size()));
}

void TestVelkyText::boxHandsBackWhatTextJakoVPoliSays_data()
{
    QTest::addColumn<QByteArray>("bajty");
    QByteArray vsechny;
    for (int byte = 0; byte < 256; ++byte) {
        vsechny += static_cast<char>(byte);
    }
    QTest::newRow("every byte") << vsechny;
    QTest::newRow("CR LF, CR, LF") << QByteArray("a\r\nb\rc\nd");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb");
    QTest::newRow("CR LF LF") << QByteArray("a\r\n\nb");
    QTest::newRow("LF CR") << QByteArray("a\n\rb");
    QTest::newRow("breaks at both ends") << QByteArray("\r\n\r\rx\n");
    QTest::newRow("no-break space first") << QByteArray("\xA0\xB7-\r\n\xA0");
    QTest::newRow("undefined bytes") << QByteArray("\x81\x83\x88\x90\x98");
}

void TestVelkyText::boxHandsBackWhatTextJakoVPoliSays()
{
    // A run that never fills a box must read and write what the box would: compared with a plain
    // box of the toolkit, and with our box shown and deferred.
    QFETCH(QByteArray, bajty);
    const std::string_view vstup(bajty.constData(), static_cast<size_t>(bajty.size()));
    QPlainTextEdit obycejny;
    obycejny.setPlainText(FromCp1250(vstup));
    const std::string text = ToCp1250(obycejny.toPlainText());
    QCOMPARE(TextJakoVPoli(vstup), text);
    QCOMPARE(TextJakoVPoli(std::string(vstup)), text);

    PoleTextu ukazany;
    ukazany.NastavText(vstup);
    PoleTextu odlozeny;
    odlozeny.OdlozitZobrazeni(true);
    odlozeny.NastavText(std::string(vstup));
    for (const PoleTextu* pole : {&ukazany, &odlozeny}) {
        QCOMPARE(pole->Text(), text);
        QCOMPARE(pole->PocetZnaku(), TMainForm::PocetZnaku(&obycejny));
        QCOMPARE(pole->JePrazdne(), obycejny.document()->isEmpty());
    }
    QCOMPARE(odlozeny.Zacatek(10), ukazany.Zacatek(10));
    odlozeny.OdlozitZobrazeni(false);
    QCOMPARE(odlozeny.toPlainText(), obycejny.toPlainText());
}

void TestVelkyText::unattendedRunThatCannotWriteShowsItsTexts()
{
    // The input goes to the translator without the boxes; the output cannot be written (its folder
    // is missing). The failure is told on standard error and ends the run, and the boxes hold both
    // texts, the result current, as a window left open would show them.
    const Opakovani o = Opakuj(2000);
    const QString vstup = m_folder->file(QStringLiteral("vstup.txt"));
    QFile file(vstup);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(o.text.data(), static_cast<qint64>(o.text.size()));
    file.close();
    QFile ini(m_folder->file(QStringLiteral("raviziv.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Obecne]\r\nJazyk=czech.lng\r\n");
    ini.close();
    TMainForm::setProgramFolderForTesting(m_folder->path(),
                                          {QStringLiteral("-READONLY"), QStringLiteral("-TEXTTOMORSE"), vstup,
                                           m_folder->file(QStringLiteral("chybi/vystup.txt"))});
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    TMainForm& f = *m_form;
    QTRY_VERIFY_WITH_TIMEOUT(MessageBox::shownMessages().size() == 1, 10000);
    QVERIFY(MessageBox::unattended());
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("chybi/vystup.txt")));
    QCOMPARE(MessageBox::exitStatus(), ExitStatus::OutputUnwritable);
    QTRY_VERIFY(!f.isVisible());
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("chybi/vystup.txt"))));
    QVERIFY(!f.memoZadani->Odlozeno());
    QVERIFY(!f.memoPreklad->Odlozeno());
    QVERIFY(f.memoZadani->Text() == o.text);
    QCOMPARE(f.memoZadani->document()->characterCount() - 1, f.memoZadani->PoziceVDokumentu(o.text.size()));
    QVERIFY(f.memoPreklad->Text() == o.morse);
    QVERIFY(!f.memoZadani->document()->isModified());
    QCOMPARE(f.StatusPanel[0]->text(), TMainForm::TextPoctu(static_cast<long long>(o.text.size())));
    QCOMPARE(f.StatusPanel[1]->text(), TMainForm::TextPoctu(static_cast<long long>(o.morse.size())));
    MessageBox::setUnattended(false);
}

void TestVelkyText::textReadsEveryLaterChange()
{
    // The text as set is kept for the first read; any later change to the document is read anew,
    // whether typed, pasted, undone, or set again after a read.
    start();
    PoleTextu* memo = m_form->memoZadani;
    memo->NastavText(std::string("ab\r\ncd\xA0"));
    QCOMPARE(memo->Text(), std::string("ab\r\ncd "));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_X);
    QCOMPARE(memo->Text(), std::string("ab\r\ncd x"));
    QApplication::clipboard()->setText(QStringLiteral("\n-"));
    memo->paste();
    QCOMPARE(memo->Text(), std::string("ab\r\ncd x\r\n-"));
    memo->undo();
    QCOMPARE(memo->Text(), std::string("ab\r\ncd x"));
    memo->NastavText(std::string("\xA0"));
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Y);
    QCOMPARE(memo->Text(), std::string("y"));
    QCOMPARE(memo->PocetZnaku(), 1LL);
}

void TestVelkyText::fileTooLargeForTheWindowIsRefused()
{
    // Opened into the window, a file above the limit gets a message and the box keeps its text.
    start();
    const QString soubor = m_folder->file(QStringLiteral("velky.txt"));
    QFile file(soubor);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray radek("the quick brown fox jumps over the lazy dog\r\n");
    const QByteArray blok = radek.repeated(static_cast<qsizetype>(1 << 20) / radek.size() + 1);
    while (file.size() <= static_cast<qint64>(kNejvetsiTextVOkne)) {
        QVERIFY(file.write(blok) == blok.size());
    }
    file.close();
    m_form->memoZadani->NastavText(std::string(".-"));
    FileDialog::setNextAnswer(soubor);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    m_form->tool("toolOtevrit")->click();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("velky.txt")));
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("64 MB")));
    QCOMPARE(m_form->memoZadani->Text(), std::string(".-"));
}

QTEST_MAIN(TestVelkyText)
#include "test_velkytext.moc"
