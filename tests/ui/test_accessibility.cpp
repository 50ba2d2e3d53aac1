// Use without sight: a Koch session and a quiz question from the keyboard alone, what a screen
// reader is told (decoded words, results, verdicts) without the focus moving, and the spoken
// answers through a fake voice that notes what it would say and when.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#define RAVIZIV_DATA_DIR RAVIZIV_RUNTIME_DIR
#include "../core/support/MorseSignal.h"
#include "TMainForm.h"
#include "a11y/Announcer.h"
#include "a11y/SpeechDialog.h"
#include "a11y/SpeechOutput.h"
#include "core/settings/OwnSettings.h"
#include "core/speech/SpokenAnswer.h"
#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"
#include "decode/DekodovaniZvuku.h"
#include "dialogs/MessageBox.h"
#include "koch/KochStranka.h"
#include "platform/Texts.h"
#include "sound/AudioCapture.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace
{
template <class T> T* W(const QObject& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("missing control %s", name);
    }
    return widget;
}

// Every announcement a screen reader was sent: the text of the notification when it appeared.
struct Announcements
{
    static QStringList& heard()
    {
        static QStringList texts;
        return texts;
    }

    static void handler(QAccessibleEvent* event)
    {
        if (event->type() != QAccessible::ObjectShow) {
            return;
        }
        QAccessibleInterface* accessible = event->accessibleInterface();
        if (accessible != nullptr && accessible->role() == QAccessible::Notification) {
            heard() << accessible->text(QAccessible::Name);
        }
    }

    static bool any(const QString& part)
    {
        const QStringList& texts = heard();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString& t) { return t.contains(part, Qt::CaseInsensitive); });
    }
};

// Says nothing: notes the text and the moment, and finishes after a set time.
class FakeVoice : public SpeechOutput
{
public:
    struct Said
    {
        QString text;
        QLocale language;
        qint64 atMs;
        size_t morseEntries; // the Morse heard before the voice began
    };
    static std::vector<Said>& said()
    {
        static std::vector<Said> all;
        return all;
    }
    static QElapsedTimer& clock()
    {
        static QElapsedTimer c;
        return c;
    }
    static inline RecordingPlayer** recorder = nullptr;
    static constexpr int kSpeechMs = 300;

    void Say(const QString& text, const QLocale& language, const QString&, double, std::function<void()> done) override
    {
        said().push_back({text, language, clock().elapsed(), *recorder != nullptr ? (*recorder)->entries.size() : 0});
        QTimer::singleShot(kSpeechMs, qApp, std::move(done));
    }
    void Stop() override {}
    QStringList Voices(const QLocale&) override { return {}; }
};

std::vector<float> Signal(const char* text)
{
    morse_signal::Options o;
    o.rate = 8000;
    o.snrDb = 6;
    return morse_signal::Signal(morse_signal::Notation(text), o);
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kochSessionByKeyboardAlone();
    void quizQuestionByKeyboardAlone();
    void decodedWordsAreAnnouncedWithoutTakingTheFocus();
    void spokenAnswerComesAfterTheMorseOrBeforeIt_data();
    void spokenAnswerComesAfterTheMorseOrBeforeIt();
    void spokenAnswerSettingsAreKeptOnlyOnOk();

private:
    KochStranka* koch() const { return m_form->tabKoch; }
    // Ctrl+K, then Enter: a short session of three-character groups; returns the groups.
    QString kochSession(int durationMs = 1200);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    RecordingPlayer* m_recorder = nullptr;
};

void TestAccessibility::init()
{
    Announcements::heard().clear();
    QAccessible::installUpdateHandler(&Announcements::handler);
    FakeVoice::said().clear();
    FakeVoice::recorder = &m_recorder;
    FakeVoice::clock().start();
    SetSpeechOutputFactory([] { return std::make_unique<FakeVoice>(); });
    TToneGen::SetOutputFactory([this] {
        auto player = std::make_unique<RecordingPlayer>();
        m_recorder = player.get();
        return player;
    });
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Qt raises no accessibility event until the accessibility bus has answered.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "no accessibility bus: run through accessibility_bus.sh", 10000);
}

void TestAccessibility::cleanup()
{
    m_form.reset();
    m_folder.reset();
    m_recorder = nullptr;
    QAccessible::installUpdateHandler(nullptr);
    SetSpeechOutputFactory(nullptr);
    TToneGen::SetOutputFactory(nullptr);
    SetCaptureFactory(nullptr);
    VlastniNastaveni.Clear();
}

QString TestAccessibility::kochSession(int durationMs)
{
    QTest::keyClick(m_form.get(), Qt::Key_K, Qt::ControlModifier);
    if (m_form->pageControl->currentWidget() != koch()) {
        qWarning("Ctrl+K did not open the Koch page");
        return {};
    }
    koch()->setSeedForTesting(5);
    koch()->setDurationMsForTesting(durationMs);
    // The settings by keyboard: the speed field takes the typed value.
    auto* speed = W<QSpinBox>(*m_form, "spinKochRychlost");
    speed->setFocus();
    speed->selectAll();
    QTest::keyClicks(speed, QStringLiteral("30"));
    QTest::keyClick(speed, Qt::Key_Return); // Enter on the page also starts the session
    if (!koch()->Bezi()) {
        qWarning("Enter did not start the session");
        return {};
    }
    QString groups;
    for (const auto& group : koch()->plan().Skupiny) {
        for (const std::string& sign : group) {
            groups += FromCp1250(sign);
        }
        groups += QLatin1Char(' ');
    }
    return groups.trimmed();
}

void TestAccessibility::kochSessionByKeyboardAlone()
{
    const QString groups = kochSession();
    QVERIFY(!groups.isEmpty());
    // A screen reader hears what each box is for: its label, related to it as the box's label.
    const struct
    {
        const char* control;
        const char* label;
    } labelled[] = {
        {"comboKochKurz", "Kurz:"},
        {"comboKochUzivatel", "Jméno:"},
        {"comboKochLekce", "Lekce:"},
        {"comboKochSkupina", "Znaků ve skupině:"},
        {"spinKochRychlost", "Rychlost znaků (WPM):"},
    };
    for (const auto& l : labelled) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(W<QWidget>(*m_form, l.control));
        const auto labels = accessible->relations(QAccessible::Label);
        QVERIFY2(!labels.isEmpty(), l.control);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QString::fromUtf8(l.label));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(W<QWidget>(*m_form, "memoKochOpis"))->text(QAccessible::Name),
             QStringLiteral("Opis"));
    QCOMPARE(W<QSpinBox>(*m_form, "spinKochRychlost")->value(), 30);
    auto* copy = W<QPlainTextEdit>(*m_form, "memoKochOpis");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(copy));
    QTest::keyClicks(QApplication::focusWidget(), groups);
    QTRY_VERIFY_WITH_TIMEOUT(!koch()->Bezi(), 15000);

    // The result is told to the screen reader, and the focus stays in the copy for the next session.
    const QString result = W<QLabel>(*m_form, "labelKochUspesnost")->text();
    QVERIFY(result.endsWith(QStringLiteral(" 100 %")));
    QVERIFY2(Announcements::any(result), qPrintable(Announcements::heard().join(QLatin1Char('|'))));
    QVERIFY(Announcements::any(W<QLabel>(*m_form, "labelKochPocty")->text()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(copy));
    // Escape does not leave the page stuck: another Enter starts the next session.
    QTest::keyClick(copy, Qt::Key_Return);
    QVERIFY(koch()->Bezi());
    QTest::keyClick(copy, Qt::Key_Escape);
    QVERIFY(!koch()->Bezi());
}

void TestAccessibility::quizQuestionByKeyboardAlone()
{
    // The menu bar by keyboard: Alt, then the quiz menu (the fourth) and its first item.
    QTest::keyClick(m_form.get(), Qt::Key_Alt);
    QTest::keyClick(m_form->menuBar(), Qt::Key_Right);
    QTest::keyClick(m_form->menuBar(), Qt::Key_Right);
    QTest::keyClick(m_form->menuBar(), Qt::Key_Right);
    QTest::keyClick(m_form->menuBar(), Qt::Key_Down);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    QTRY_COMPARE(m_form->pageControl->currentWidget(), m_form->tabZkouseniDialog);

    // To the list of characters with Tab, the first row ticked with Space, Enter starts.
    auto* list = W<QListWidget>(*m_form, "checklistZkouseni");
    for (int i = 0; i < 30 && QApplication::focusWidget() != list; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(m_form->ZkouseniBezi, 2);

    // The answer box has the focus; the right answer and Enter count, and the screen reader hears it.
    auto* answer = W<QLineEdit>(*m_form, "editlZkouseniOdpoved");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(answer));
    QTest::keyClicks(answer, FromCp1250(m_form->Zkouseni.Otazka().Odpoved));
    QTest::keyClick(answer, Qt::Key_Return);
    QVERIFY(MessageBox::shownMessages().isEmpty());
    QCOMPARE(W<QLabel>(*m_form, "labelSpravneN")->text(), QStringLiteral("1"));
    QVERIFY2(Announcements::any(QStringLiteral("Správně. Úspěšnost 100 %")),
             qPrintable(Announcements::heard().join(QLatin1Char('|'))));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(answer));
    // Escape ends the quiz.
    QTest::keyClick(answer, Qt::Key_Escape);
    QCOMPARE(m_form->ZkouseniBezi, 0);
}

void TestAccessibility::decodedWordsAreAnnouncedWithoutTakingTheFocus()
{
    BufferCapture* capture = nullptr;
    SetCaptureFactory([&capture] {
        auto made = std::make_unique<BufferCapture>(Signal("PARIS PARIS DE OK1RAV TEST"), 8000, 1280);
        capture = made.get();
        return made;
    });
    m_form->memoZadani->clear();
    m_form->memoZadani->setFocus();
    auto* toggle = W<QToolButton>(*m_form, "toolPoslouchat");
    QTest::keyClick(m_form.get(), Qt::Key_F7);
    QVERIFY(m_form->Dekodovani->Posloucha());
    // Each word is announced as it is translated, while the stream still runs.
    QTRY_VERIFY_WITH_TIMEOUT(Announcements::any(QStringLiteral("PARIS")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(Announcements::any(QStringLiteral("DE")), 20000);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m_form->memoZadani));
    QTRY_VERIFY_WITH_TIMEOUT(capture->Finished(), 20000);
    QTest::keyClick(m_form.get(), Qt::Key_F7);
    QVERIFY(!toggle->isChecked());
    // Every word of the translation was announced whole, the last one at the end.
    const QStringList words = m_form->memoPreklad->toPlainText().simplified().split(QLatin1Char(' '));
    QCOMPARE(words.size(), 5);
    for (const QString& word : words) {
        QVERIFY2(std::any_of(Announcements::heard().begin(), Announcements::heard().end(),
                             [&](const QString& t) {
                                 return t.split(QLatin1Char(' ')).contains(word, Qt::CaseInsensitive);
                             }),
                 qPrintable(word + QStringLiteral(": ") + Announcements::heard().join(QLatin1Char('|'))));
    }
    QVERIFY(Announcements::heard().last().endsWith(words.last(), Qt::CaseInsensitive));
}

void TestAccessibility::spokenAnswerComesAfterTheMorseOrBeforeIt_data()
{
    QTest::addColumn<bool>("before");
    QTest::newRow("after the Morse (head copy)") << false;
    QTest::newRow("before the Morse") << true;
}

void TestAccessibility::spokenAnswerComesAfterTheMorseOrBeforeIt()
{
    QFETCH(bool, before);
    SpeechSettings s;
    s.Enabled = true;
    s.PauseMs = 400;
    s.Order = before ? SpeechOrder::BeforeMorse : SpeechOrder::AfterMorse;
    WriteSpeechSettings(VlastniNastaveni, s);

    FakeVoice::clock().restart();
    const QString groups = kochSession(2500);
    QVERIFY(!groups.isEmpty());
    const PlanSezeni& plan = koch()->plan();
    QVERIFY(plan.Skupiny.size() >= 2);
    QTest::keyClicks(QApplication::focusWidget(), groups);
    QTRY_VERIFY_WITH_TIMEOUT(!koch()->Bezi(), 30000);
    // Group by group: each group spelled sign by sign in the shown language, right after its own
    // Morse (head copy) or right before it, never after the next group's.
    QCOMPARE(FakeVoice::said().size(), plan.Skupiny.size());
    size_t tones = 0;
    qint64 lastAt = -1;
    for (size_t g = 0; g < plan.Skupiny.size(); ++g) {
        const FakeVoice::Said& said = FakeVoice::said()[g];
        QCOMPARE(said.text, FromCp1250(SpokenForm(ToCp1250(groups.split(QLatin1Char(' ')).at(static_cast<int>(g))))));
        QCOMPARE(said.language.language(), QLocale::Czech);
        const size_t earlier = tones;
        tones += plan.GroupSchedule(g).tones.size();
        QCOMPARE(said.morseEntries, before ? earlier : tones);
        // The pause between the Morse and the voice, and between one group's answer and the next.
        if (lastAt >= 0) {
            QVERIFY2(said.atMs - lastAt >= FakeVoice::kSpeechMs + s.PauseMs,
                     qPrintable(QStringLiteral("%1 after %2").arg(said.atMs).arg(lastAt)));
        }
        lastAt = said.atMs;
    }
    QCOMPARE(m_recorder->entries.size(), tones);
    // The whole session was heard and scored.
    QVERIFY(W<QLabel>(*m_form, "labelKochUspesnost")->text().endsWith(QStringLiteral(" 100 %")));

    // Off (the default): nothing is said.
    WriteSpeechSettings(VlastniNastaveni, SpeechSettings {});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(300);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::qWait(FakeVoice::kSpeechMs + s.PauseMs);
    QCOMPARE(FakeVoice::said().size(), plan.Skupiny.size());
}

void TestAccessibility::spokenAnswerSettingsAreKeptOnlyOnOk()
{
    // Escape leaves the settings as they were.
    {
        SpeechDialog dialog(m_form.get());
        dialog.show();
        W<QCheckBox>(dialog, "checkMluveneOdpovedi")->setChecked(true);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
    QVERIFY(!ReadSpeechSettings(VlastniNastaveni).Enabled);

    SpeechDialog dialog(m_form.get());
    dialog.show();
    auto* rate = W<QSlider>(dialog, "sliderRychlostReci");
    QVERIFY(!rate->isEnabled()); // off: nothing else to set
    W<QCheckBox>(dialog, "checkMluveneOdpovedi")->setChecked(true);
    QVERIFY(rate->isEnabled());
    rate->setValue(-4);
    W<QSpinBox>(dialog, "spinPauzaPredReci")->setValue(1500);
    W<QComboBox>(dialog, "comboPoradiReci")->setCurrentIndex(1);
    QTest::keyClick(W<QComboBox>(dialog, "comboPoradiReci"), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    const SpeechSettings s = ReadSpeechSettings(VlastniNastaveni);
    QVERIFY(s.Enabled);
    QCOMPARE(s.Rate, -4);
    QCOMPARE(s.PauseMs, 1500);
    QCOMPARE(s.Order, SpeechOrder::BeforeMorse);
    QCOMPARE(s.Voice, std::string()); // the language's own voice
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
