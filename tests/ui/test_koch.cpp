// The Koch trainer's page: a session heard through a recording player, the scored copy, the
// progress file and the charts, keyboard only.
#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QtTest>
#include <set>

#include "TMainForm.h"
#include "core/koch/PostupKoch.h"
#include "core/lang/TSETranslator.h"
#include "core/koch/SezeniKoch.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Zapis.h"
#include "core/tone/TToneGen.h"
#include "dialogs/MessageBox.h"
#include "koch/KochStranka.h"
#include "lang/LanguageBinding.h"
#include "platform/Texts.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"

namespace
{
// Looks up a child of the form by object name and aborts the whole run with qFatal when none
// exists, so callers can use the pointer directly; a renamed control fails loudly here instead of
// crashing later on a null pointer.
template <class T> T* W(const QObject& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("missing control %s", name);
    }
    return widget;
}

// With RAVIZIV_KOCH_SHOTS naming a folder (and the tests on an X display), the screen is saved there.
void Snimek(const QString& name)
{
    const QString folder = qEnvironmentVariable("RAVIZIV_KOCH_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    // The pause lets the last repaint reach the screen; QProcess::execute blocks until the
    // external import command has written the root window as <name>.png.
    QTest::qWait(300);
    QProcess::execute(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"),
                                                  folder + QLatin1Char('/') + name + QStringLiteral(".png") });
}

// Joins every group's characters, converted from CP1250, and puts a space after each group,
// including the last, so groups {K,M,K} and {M,M,K} give "KMK MMK ". With three-character groups,
// left(4) is the first group and its space, and trimmed() removes the final space.
QString Text(const PlanSezeni& plan)
{
    QString text;
    for (const auto& skupina : plan.Skupiny) {
        for (const std::string& znak : skupina) {
            text += FromCp1250(znak);
        }
        text += QLatin1Char(' ');
    }
    return text;
}
} // namespace

// Each slot gets a fresh folder, form and recorder from init and cleanup, so no test sees another
// test's progress file, messages or heard tones.
class TestKoch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sessionsPlayTheGroupsScoreTheCopyAndOpenLessons();
    void stoppedSessionIsKeptOnlyOnTheUsersWord();
    void corruptProgressFileIsReportedAndKept();
    void courseWithUnknownCharactersNamesThem();
    void englishHasItsOwnCourseAndTexts();
    void courseAndProgressOutliveALanguageChange();

private:
    void start(const QString& language = QStringLiteral("czech"));
    void open();
    // Enter on the page, then the copy typed while it plays; returns when the result is shown.
    void session(const QString& copy, bool typeDuringPlay = true);
    KochStranka* page() const { return m_form->tabKoch; }

    // Temporary program folder holding the ini, the progress file and any course file a test
    // writes.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    // Not owned: the tone factory sets it to each player it creates and hands that player away, so
    // it stays valid only as long as that output lives. Its entries pile up across sessions, so
    // tests count from a remembered size.
    RecordingPlayer* m_recorder = nullptr;
    // Copy of the global settings, taken in init and restored in cleanup, because tests change
    // NastaveniProgramu (VyskaTonu, Jazyk) directly.
    TNastaveniProgramu m_saved;
};

void TestKoch::init()
{
    m_saved = NastaveniProgramu;
    m_folder = std::make_unique<TestFolder>();
    // Every output TToneGen asks for becomes a RecordingPlayer. The raw pointer is taken before
    // ownership moves to the caller, which lets the test read what was played without sound
    // hardware.
    TToneGen::SetOutputFactory([this] {
        auto player = std::make_unique<RecordingPlayer>();
        m_recorder = player.get();
        return player;
    });
}

void TestKoch::cleanup()
{
    // The form is destroyed first, while the folder it reads and writes still exists. The factory
    // is cleared so a later test cannot reach a player through this fixture.
    m_form.reset();
    m_folder.reset();
    m_recorder = nullptr;
    TToneGen::SetOutputFactory(nullptr);
    NastaveniProgramu = m_saved;
}

void TestKoch::start(const QString& language)
{
    // The tables, and with them the course, follow the language of the settings.
    QFile ini(m_folder->file(QStringLiteral("raviziv.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Writes Jazyk=<language>.lng under [Obecne] with CRLF line ends; the tables and the course
    // are then loaded for that language.
    ini.write("[Obecne]\r\nJazyk=" + language.toLatin1() + ".lng\r\n");
    ini.close();
    TMainForm::setProgramFolderForTesting(m_folder->path(),
                                          { QStringLiteral("-READONLY"), QStringLiteral("-LANGUAGE") + language });
    m_form = std::make_unique<TMainForm>();
    // A fixed geometry keeps screenshots comparable. The window must be exposed and active,
    // because every key is sent to QApplication::focusWidget(), which is null without an active
    // window.
    m_form->setGeometry(0, 0, 1270, 860);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Messages raised during start-up are dropped, so each count a test checks begins at zero.
    MessageBox::shownMessages().clear();
}

void TestKoch::open()
{
    W<QAction>(*m_form, "menuKoch")->trigger();
    // Triggering the menu must both show the page's tab and make the page current.
    QCOMPARE(m_form->pageControl->currentWidget(), static_cast<QWidget*>(page()));
    QVERIFY(m_form->pageControl->isTabVisible(m_form->pageControl->indexOf(page())));
    // A fixed seed makes the drawn groups repeat from run to run, and 1500 ms keeps each session
    // short.
    page()->setSeedForTesting(17);
    page()->setDurationMsForTesting(1500);
    // Under the 1200/wpm rule, 30 WPM gives 1200/30 = 40 ms dots; dashes are three dots, which is
    // the 120 ms expected further down.
    W<QSpinBox>(*m_form, "spinKochRychlost")->setValue(30);  // 40 ms dots
    W<QSpinBox>(*m_form, "spinKochEfektivni")->setValue(0);
    W<QComboBox>(*m_form, "comboKochSkupina")->setCurrentIndex(2);  // three characters
}

void TestKoch::session(const QString& copy, bool typeDuringPlay)
{
    // Return on whatever widget has focus must start the session, move focus into the copy field,
    // and swap the Start and Stop buttons' enabled states. The copy is typed while the tones are
    // still being handed out.
    QVERIFY(!page()->Bezi());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(page()->Bezi());
    auto* memo = W<QPlainTextEdit>(*m_form, "memoKochOpis");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
    QVERIFY(W<QPushButton>(*m_form, "buttonKochStop")->isEnabled());
    QVERIFY(!W<QPushButton>(*m_form, "buttonKochZacit")->isEnabled());
    if (typeDuringPlay) {
        QTest::keyClicks(memo, copy);
    }
    // Waits up to 15 s for the session to end on its own and its result to be shown.
    QTRY_VERIFY_WITH_TIMEOUT(!page()->Bezi(), 15000);
}

void TestKoch::sessionsPlayTheGroupsScoreTheCopyAndOpenLessons()
{
    start();
    NastaveniProgramu.VyskaTonu = 700;
    open();
    Snimek(QStringLiteral("koch-setup-cs"));
    auto* lesson = W<QComboBox>(*m_form, "comboKochLekce");
    QCOMPARE(lesson->currentIndex(), 0);
    // Lesson 1 holds two characters and each later lesson adds one, so 41 characters make 41 - 1 =
    // 40 lessons.
    QCOMPARE(lesson->count(), 40);  // the Czech course: 41 characters with CH

    // First session: lesson 1 (K, M). The first character copied as E, the last one missed.
    const size_t before = m_recorder->entries.size();
    // The session is started by hand, not through session(), because the copy has to be built from
    // the plan, which exists only once the session runs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(page()->Bezi());
    const PlanSezeni plan = page()->plan();
    QString copy = Text(plan).trimmed();
    // Changing the first character to e makes one wrong character, and chopping the last makes one
    // missing, so the score must show exactly two errors.
    copy[0] = QLatin1Char('e');
    copy.chop(1);
    QTest::keyClicks(W<QPlainTextEdit>(*m_form, "memoKochOpis"), copy);
    QTest::qWait(400);
    Snimek(QStringLiteral("koch-running-cs"));
    QTRY_VERIFY_WITH_TIMEOUT(!page()->Bezi(), 15000);

    // What was heard: the groups' codes element by element, on the schedule's samples.
    std::vector<double> expected;
    int sent = 0;
    for (const auto& group : plan.Skupiny) {
        for (const std::string& znak : group) {
            QVERIFY(znak == "K" || znak == "M");
            ++sent;
            // Each element of each sent character's code should be one tone: 40 ms where JeTecka
            // calls it a dot, otherwise 120 ms.
            for (const char c : KodZnaku(m_form->Abeceda, znak)) {
                expected.push_back(JeTecka(c, NastaveniProgramu) ? 40.0 : 120.0);
            }
        }
    }
    // Only the entries added by this session count; anything handed out before it is skipped.
    const std::vector<RecordingPlayer::Entry> heard(m_recorder->entries.begin() + static_cast<long>(before),
                                                    m_recorder->entries.end());
    QCOMPARE(heard.size(), expected.size());
    QCOMPARE(heard.size(), plan.Rozvrh.tones.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        QCOMPARE(heard[i].durationMs, expected[i]);
        QCOMPARE(heard[i].frequency, 700);
        QVERIFY(!heard[i].dropped);
        // Positions are measured from the first tone, so where the session begins in the player's
        // timeline does not matter; only the spacing must match the schedule.
        QCOMPARE(heard[i].position - heard[0].position, plan.Rozvrh.tones[i].start - plan.Rozvrh.tones[0].start);
    }

    // The result: two errors, counted per character.
    QCOMPARE(W<QLabel>(*m_form, "labelKochPocty")->text(),
             QStringLiteral("Správně: %1, chybně: 2, navíc: 0").arg(sent - 2));
    auto* table = W<QTableWidget>(*m_form, "tableKochZnaky");
    int right = 0;
    int wrong = 0;
    // Column 0 is the character, 1 its right count and 2 its wrong count. The sums must match the
    // label's totals.
    for (int r = 0; r < table->rowCount(); ++r) {
        right += table->item(r, 1)->text().toInt();
        wrong += table->item(r, 2)->text().toInt();
        // The row of the character replaced by e must show at least one error.
        if (table->item(r, 0)->text() == FromCp1250(plan.Skupiny.front().front())) {
            QVERIFY(table->item(r, 2)->text().toInt() >= 1);
        }
    }
    QCOMPARE(right, sent - 2);
    QCOMPARE(wrong, 2);
    QVERIFY(W<QLabel>(*m_form, "labelKochUspesnost")->text().endsWith(
        QStringLiteral(" %1 %").arg((sent - 2) * 100 / sent)));
    const QString aligned = W<QTextEdit>(*m_form, "textKochZarovnani")->toPlainText();
    QVERIFY(aligned.contains(QStringLiteral("Odesláno:")));
    QVERIFY(aligned.contains(QStringLiteral("Opsáno:")));
    // Not by colour alone: a "^" stands under every column where the copy differs, and only there.
    const QStringList rows = aligned.split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 3);
    // Columns before the label width hold the row names, so the comparison starts after "Odesláno:
    // ". A "^" appears where the copy's character differs or where the copy is already too short.
    const int labels = static_cast<int>(QStringLiteral("Odesláno: ").size());
    QCOMPARE(rows[2].count(QLatin1Char('^')), 2);
    for (int column = labels; column < rows[0].size(); ++column) {
        const bool differs = column >= rows[1].size() || rows[0][column] != rows[1][column];
        QCOMPARE(column < rows[2].size() && rows[2][column] == QLatin1Char('^'), differs);
    }

    // Recorded in the progress file under the quiz's name.
    VysledekPostupu progress = NactiPostup(m_folder->path().toStdString() + "koch-postup.txt");
    QCOMPARE(progress.Stav, StavPostupu::Nacteno);
    QCOMPARE(progress.Zaznamy.size(), size_t(1));
    QCOMPARE(progress.Zaznamy[0].Uzivatel, std::string("Anonym"));
    QCOMPARE(progress.Zaznamy[0].Lekce, 1);
    QCOMPARE(progress.Zaznamy[0].Wpm, 30);
    QCOMPARE(progress.Zaznamy[0].Zasahy, sent - 2);
    QCOMPARE(progress.Zaznamy[0].Celkem, sent);
    // A lesson opens at 90 % or better: (sent - 2)·10 >= sent·9 holds only when sent >= 20. For
    // example, 18 sent gives 160 < 162, so the lesson stays 1; 21 sent gives 190 >= 189, which
    // passes.
    const bool passed = (sent - 2) * 10 >= sent * 9;
    QCOMPARE(lesson->currentIndex(), passed ? 1 : 0);

    // A perfect copy opens lesson 2, and the next session drills K, M and R.
    lesson->setCurrentIndex(0);
    W<QPushButton>(*m_form, "buttonKochZacit")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The trailing space from Text is typed as well; a perfect copy must still score 100 %.
    QTest::keyClicks(W<QPlainTextEdit>(*m_form, "memoKochOpis"), Text(page()->plan()));
    QTRY_VERIFY_WITH_TIMEOUT(!page()->Bezi(), 15000);
    QVERIFY(W<QLabel>(*m_form, "labelKochUspesnost")->text().endsWith(QStringLiteral(" 100 %")));
    QCOMPARE(lesson->currentIndex(), 1);
    QCOMPARE(W<QLabel>(*m_form, "labelKochOtevrena")->text(), QStringLiteral("Otevřená lekce: 2"));

    // This third session runs at lesson 2. Its score does not matter here; only the characters
    // drawn are checked.
    session(QStringLiteral("KMR"));
    std::set<std::string> drawn;
    for (const auto& group : page()->plan().Skupiny) {
        drawn.insert(group.begin(), group.end());
    }
    QVERIFY(drawn.count("R") == 1);  // the newest character, with its extra weight, comes up

    // Both charts show the three sessions: accuracy per lesson, and the lesson's characters.
    QChart* history = W<QChartView>(*m_form, "chartKochPrubeh")->chart();
    int points = 0;
    QStringList lessons;
    // Each lesson has its own scatter series, named after the lesson. Only scatter series count,
    // so other series on the chart are ignored.
    for (QAbstractSeries* s : history->series()) {
        if (auto* scatter = qobject_cast<QScatterSeries*>(s)) {
            points += static_cast<int>(scatter->count());
            lessons << scatter->name();
        }
    }
    QCOMPARE(points, 3);
    QCOMPARE(lessons, (QStringList { QStringLiteral("Lekce 1"), QStringLiteral("Lekce 2") }));
    // Along the sessions' numbers, not the clock.
    auto* sessions = qobject_cast<QValueAxis*>(history->axes(Qt::Horizontal).value(0));
    QVERIFY(sessions != nullptr);
    QCOMPARE(sessions->titleText(), QStringLiteral("Trénink"));
    // Three sessions give numbers 1, 2 and 3, and the axis ends half a session past the last one.
    QCOMPARE(sessions->max(), 3.5);
    QList<qreal> numbers;
    for (QAbstractSeries* s : history->series()) {
        if (auto* scatter = qobject_cast<QScatterSeries*>(s)) {
            for (const QPointF& p : scatter->points()) {
                numbers << p.x();
            }
        }
    }
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, (QList<qreal> { 1, 2, 3 }));
    QChart* characters = W<QChartView>(*m_form, "chartKochZnaky")->chart();
    auto* axis = qobject_cast<QBarCategoryAxis*>(characters->axes(Qt::Horizontal).value(0));
    QVERIFY(axis != nullptr);
    // The characters chart has one category per character of the current lesson, in course order.
    QCOMPARE(axis->categories(), (QStringList { "K", "M", "R" }));
    Snimek(QStringLiteral("koch-result-cs"));
}

void TestKoch::stoppedSessionIsKeptOnlyOnTheUsersWord()
{
    start();
    open();
    // A 20-second session ensures the Escape press lands while tones are still being handed out.
    page()->setDurationMsForTesting(20000);
    auto* memo = W<QPlainTextEdit>(*m_form, "memoKochOpis");
    const std::string progressFile = m_folder->path().toStdString() + "koch-postup.txt";
    // Starts a session, types `copy` and presses Escape while the second group plays.
    const auto stopInSecondGroup = [&](bool typeCopy) {
        const size_t before = m_recorder->entries.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(page()->Bezi());
        const PlanSezeni& plan = page()->plan();
        QVERIFY(plan.Skupiny.size() > 2);
        if (typeCopy) {
            // The first group right, then the first letter of the group the stop will cut off.
            QTest::keyClicks(memo, Text(plan).left(4) + FromCp1250(plan.Skupiny[1][0]));
        }
        // The second group's last tone is handed over a moment before it sounds: its first has sounded.
        size_t last = 0;
        // This finds the index of the last tone that starts before the third group. Waiting until
        // more than that many entries exist means the whole second group has been handed to the
        // player.
        while (plan.Rozvrh.tones[last + 1].position < plan.ZacatkySkupin[2]) {
            ++last;
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_recorder->entries.size() - before > last, 15000);
        // Escape in the copy field must stop at once: Bezi() is already false right after the key
        // press.
        QTest::keyClick(memo, Qt::Key_Escape);
        QVERIFY(!page()->Bezi());
    };

    // Nothing copied: nothing asked, nothing saved, and Space after the stop starts nothing.
    stopInSecondGroup(false);
    QVERIFY(MessageBox::shownMessages().isEmpty());
    QVERIFY(!QFile::exists(QString::fromStdString(progressFile)));
    QCOMPARE(W<QLabel>(*m_form, "labelKochPostup")->text(), QStringLiteral("Přerušený trénink nebyl uložen."));
    const size_t heard = m_recorder->entries.size();
    // Focus may be on a button after the stop; the unchanged entry count shows Space neither
    // starts a session nor plays anything.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::qWait(500);
    QVERIFY(!page()->Bezi());
    QCOMPARE(m_recorder->entries.size(), heard);  // nothing more is handed over

    // A copy: the user is asked. Only the group heard whole is scored, and saved on Yes only.
    for (const QMessageBox::StandardButton answer : { QMessageBox::No, QMessageBox::Yes }) {
        MessageBox::shownMessages().clear();
        MessageBox::setNextAnswer(answer);
        stopInSecondGroup(true);
        QCOMPARE(MessageBox::shownMessages().size(), 1);
        QVERIFY(MessageBox::shownMessages()[0].startsWith(QStringLiteral("Trénink byl přerušen.")));
        QCOMPARE(W<QLabel>(*m_form, "labelKochPocty")->text(), QStringLiteral("Správně: 3, chybně: 0, navíc: 0"));
        const VysledekPostupu progress = NactiPostup(progressFile);
        QCOMPARE(progress.Zaznamy.size(), size_t(answer == QMessageBox::Yes ? 1 : 0));
        if (answer == QMessageBox::Yes) {
            QCOMPARE(progress.Zaznamy[0].Zasahy, 3);
            QCOMPARE(progress.Zaznamy[0].Celkem, 3);
        }
    }
}

void TestKoch::corruptProgressFileIsReportedAndKept()
{
    // Has a section header but no valid progress line. It is written before start, so the page
    // reads it when first opened and must report it.
    const QByteArray garbage("[Anonym]\r\nnot=progress\r\n");
    QFile file(m_folder->file(QStringLiteral("koch-postup.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();
    start();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    open();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages()[0].contains(QStringLiteral("je poškozený")));
    QVERIFY(MessageBox::shownMessages()[0].contains(QStringLiteral("koch-postup.txt")));

    // The trainer runs without history; the result is shown but the file stays as it was.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // An empty copy scores 0 %. The second message says the result was not saved, and the file
    // must still match the original bytes exactly.
    session(QString(), false);
    QCOMPARE(MessageBox::shownMessages().size(), 2);
    QVERIFY(MessageBox::shownMessages()[1].startsWith(QStringLiteral("Výsledek nebyl uložen")));
    QVERIFY(W<QLabel>(*m_form, "labelKochUspesnost")->text().endsWith(QStringLiteral(" 0 %")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);

    // Opening the page again does not repeat the report.
    W<QPushButton>(*m_form, "buttonKochZavrit")->click();
    QVERIFY(!m_form->pageControl->isTabVisible(m_form->pageControl->indexOf(page())));
    W<QAction>(*m_form, "menuKoch")->trigger();
    QCOMPARE(MessageBox::shownMessages().size(), 2);
}

void TestKoch::courseWithUnknownCharactersNamesThem()
{
    QFile course(m_folder->file(QStringLiteral("jazyky/czech-koch.dat")));
    QVERIFY(course.open(QIODevice::WriteOnly));
    // The comment line is skipped. ~ and { are not in the alphabet, and the message lists them
    // after a colon, separated by spaces.
    course.write("// test\r\nK M ~ R {\r\n");
    course.close();
    start();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    open();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages()[0].contains(QStringLiteral("czech-koch.dat")));
    QVERIFY(MessageBox::shownMessages()[0].endsWith(QStringLiteral(": ~ {")));
    // The known characters still make a course.
    auto* lesson = W<QComboBox>(*m_form, "comboKochLekce");
    // K, M and R remain, which makes two lessons; lesson 2 is listed as "2: +R", naming the
    // character it adds.
    QCOMPARE(lesson->count(), 2);
    QCOMPARE(lesson->itemText(1), QStringLiteral("2: +R"));
}

void TestKoch::englishHasItsOwnCourseAndTexts()
{
    start(QStringLiteral("english"));
    open();
    QCOMPARE(W<QAction>(*m_form, "menuKoch")->text(), QStringLiteral("Koch method"));
    QCOMPARE(m_form->pageControl->tabText(m_form->pageControl->indexOf(page())), QStringLiteral("Koch method"));
    QCOMPARE(W<QPushButton>(*m_form, "buttonKochZacit")->text(), QStringLiteral("Start"));
    // 40 characters make 39 lessons, by the same rule as the Czech course.
    QCOMPARE(W<QComboBox>(*m_form, "comboKochLekce")->count(), 39);  // the standard 40 characters
    QCOMPARE(W<QLabel>(*m_form, "labelKochOtevrena")->text(), QStringLiteral("Open lesson: 1"));
    Snimek(QStringLiteral("koch-setup-en"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A partial copy of five characters is enough; this test checks only that the result uses the
    // English texts.
    QTest::keyClicks(W<QPlainTextEdit>(*m_form, "memoKochOpis"), Text(page()->plan()).left(5));
    QTest::qWait(300);
    Snimek(QStringLiteral("koch-running-en"));
    QTRY_VERIFY_WITH_TIMEOUT(!page()->Bezi(), 15000);
    QVERIFY(W<QLabel>(*m_form, "labelKochPocty")->text().startsWith(QStringLiteral("Right: ")));
    Snimek(QStringLiteral("koch-result-en"));
}

void TestKoch::courseAndProgressOutliveALanguageChange()
{
    start();
    open();
    auto* course = W<QComboBox>(*m_form, "comboKochKurz");
    auto* lesson = W<QComboBox>(*m_form, "comboKochLekce");
    auto* open = W<QLabel>(*m_form, "labelKochOtevrena");
    // The course name shows its character count in the interface language. It offers two courses:
    // this language's course and the international koch.dat.
    QCOMPARE(course->currentText(), QStringLiteral("Čeština (41 znaků)"));
    QCOMPARE(course->count(), 2);
    // A perfect copy on the Czech course opens its lesson 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(W<QPlainTextEdit>(*m_form, "memoKochOpis"), Text(page()->plan()));
    QTRY_VERIFY_WITH_TIMEOUT(!page()->Bezi(), 15000);
    QCOMPARE(open->text(), QStringLiteral("Otevřená lekce: 2"));

    // The interface turns English: the course trained stays, with its progress.
    NastaveniProgramu.Jazyk = "english.lng";
    Prekladac->SetLanguageFile(m_folder->path().toStdString() + "jazyky/english.lng");
    Translate(*Prekladac);
    // Only the texts change. The Czech course stays selected with its 40 lessons and its opened
    // lesson 2.
    QCOMPARE(course->currentText(), QStringLiteral("Čeština (41 characters)"));
    QCOMPARE(lesson->count(), 40);
    QCOMPARE(open->text(), QStringLiteral("Open lesson: 2"));

    // The international course keeps its own progress, and the Czech one is still there after it.
    const struct
    {
        const char* course;
        int lessons;
        const char* open;
    } cases[] = { { "koch.dat", 39, "Open lesson: 1" }, { "jazyky/czech-koch.dat", 40, "Open lesson: 2" } };
    for (const auto& c : cases) {
        course->setCurrentIndex(course->findData(QString::fromLatin1(c.course)));
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted here to make the page reload the course and its progress.
        emit course->activated(course->currentIndex());
        QCOMPARE(lesson->count(), c.lessons);
        QCOMPARE(open->text(), QString::fromLatin1(c.open));
    }
    // The international course is named in English after the switch, again with its character
    // count.
    QCOMPARE(course->itemText(course->findData(QStringLiteral("koch.dat"))), QStringLiteral("International (40 characters)"));
}

// QTEST_MAIN supplies main() and the QApplication. The .moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestKoch)
#include "test_koch.moc"
