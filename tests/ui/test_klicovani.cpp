// The hand-keying window in each mode: paddle keys and mouse buttons played into the real window on
// a clock of the test's own, the tones handed to a recording player and the text decoded from them.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "RucniOkno.h"
#include "TMainForm.h"
#include "core/settings/SoundStyle.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/tone/TToneGen.h"
#include "dialogs/InputBox.h"
#include "keyer/KeyerPanel.h"
#include "core/lang/TSETranslator.h"
#include "lang/LanguageBinding.h"
#include "platform/Texts.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"

namespace
{
constexpr int64_t kMs = 96;                 // stream samples per millisecond
constexpr int64_t kStart = 1000000;         // where the test's clock starts
constexpr quint32 kLeftCtrl = 0xffe3;
constexpr quint32 kRightCtrl = 0xffe4;
} // namespace

class TestKlicovani : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void drillComparesWithTheTarget();
    void paddleKeysCanBeChosen();
    void heldStraightKeyIsOneTone();
    void keysWithTheFocusInAField_data();
    void keysWithTheFocusInAField();
    void controlsSetSpeedToneAndVolume();
    void drillWaitsForTheFirstCharacter();
    void languageChangeRelabelsTheOpenWindow();
    void escapeClosesTheWindowWithoutKeying();

private:
    // Opens the window in the mode, expanded, runs `inside` in it on the test's clock, then closes it.
    void InWindow(KeyerMode mode, const std::function<void(RucniOknoDialog*, KeyerPanel*)>& inside);
    void Key(QWidget* window, int key, quint32 native, bool down, bool repeat = false);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    RecordingPlayer* m_recorder = nullptr;
    TNastaveniProgramu m_saved;
    int64_t m_clock = kStart;
};

void TestKlicovani::init()
{
    m_saved = NastaveniProgramu;
    VlastniNastaveni.Clear();
    m_recorder = nullptr;
    TToneGen::SetOutputFactory([this] {
        auto player = std::make_unique<RecordingPlayer>();
        m_recorder = player.get();
        return player;
    });
    m_folder = std::make_unique<TestFolder>();
    TMainForm::setProgramFolderForTesting(m_folder->path(), {QStringLiteral("-READONLY")});
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(m_recorder != nullptr);
    NastaveniProgramu.DelkaTecky = 20;
    NastaveniProgramu.VyskaTonu = 700;
    NastaveniProgramu.VelikostPismen = 0;
    m_clock = kStart;
}

void TestKlicovani::cleanup()
{
    m_form.reset();
    m_folder.reset();
    TToneGen::SetOutputFactory(nullptr);
    NastaveniProgramu = m_saved;
    VlastniNastaveni.Clear();
}

void TestKlicovani::InWindow(KeyerMode mode, const std::function<void(RucniOknoDialog*, KeyerPanel*)>& inside)
{
    VlastniNastaveni.SetInt("Klicovani", "Rezim", static_cast<int>(mode), 0);
    VlastniNastaveni.SetBool("Klicovani", "Rozsireno", true, false);
    // The window is modeless: the command returns with it open.
    m_form->RucniVysilani(m_form->tool("toolRucniVysilani"));
    auto* okno = dynamic_cast<RucniOknoDialog*>(m_form->RucniOkno);
    QVERIFY(okno != nullptr);
    auto* panel = okno->findChild<KeyerPanel*>(QStringLiteral("panelKlicovani"));
    QVERIFY(panel != nullptr);
    panel->setClockForTesting([this] { return m_clock; });
    inside(okno, panel);
    okno->close();
    QTRY_VERIFY(m_form->RucniOkno == nullptr);
}

void TestKlicovani::Key(QWidget* window, int key, quint32 native, bool down, bool repeat)
{
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, native == kLeftCtrl ? 37 : 105,
                    native, 0, QString(), repeat);
    QCoreApplication::sendEvent(window, &event);
}

// Steps at ms of the test's clock: d/D dot key (left Ctrl) down/up, a/A dash key (right Ctrl),
// l/L and r/R the left and right mouse buttons, x/X the space bar, p an auto-repeat of the dot key.
// Tones: each element with its ms after the first paddle's press; for the straight key, its count.
void TestKlicovani::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("tones");
    QTest::addColumn<QString>("text");
    const int straight = static_cast<int>(KeyerMode::Straight);
    const int a = static_cast<int>(KeyerMode::IambicA);
    const int b = static_cast<int>(KeyerMode::IambicB);
    QTest::newRow("straight key, K") << straight << "x0 X60 x80 X100 x120 X180" << "3" << "K";
    QTest::newRow("straight key, mouse and key") << straight << "l0 L20 x40 X100" << "2" << "A";
    QTest::newRow("A squeeze, key then mouse") << a << "d0 r5 D70 R70" << ".0 -40" << "A";
    QTest::newRow("B squeeze, key then mouse") << b << "d0 r5 D70 R70" << ".0 -40 .120" << "R";
    QTest::newRow("A both keys together") << a << "d0 a0 D150 A150" << ".0 -40 .120" << "R";
    QTest::newRow("B both keys together") << b << "d0 a0 D150 A150" << ".0 -40 .120 -160" << "Ä";
    QTest::newRow("A dot key repeating") << a << "d0 p10 p30 p50 p70 D95" << ".0 .40 .80" << "S";
    QTest::newRow("B mouse buttons") << b << "r0 R50 l120 L130 l160 L170" << "-0 .120 .160" << "TI";
}

void TestKlicovani::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, steps);
    QFETCH(QString, tones);
    QFETCH(QString, text);
    size_t before = 0;
    QString decoded;
    QString shown;
    QString combo;
    QStringList keyed;
    InWindow(static_cast<KeyerMode>(mode), [&](RucniOknoDialog* okno, KeyerPanel* panel) {
        connect(panel, &KeyerPanel::keyed, this, [&keyed](const QString& t) { keyed << t; });
        before = m_recorder->entries.size();
        combo = okno->findChild<QComboBox*>(QStringLiteral("comboRezim"))->currentText();
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            m_clock = kStart + step.mid(1).toInt() * kMs;
            panel->Pump();
            QWidget* key = okno->button();
            switch (step.at(0).toLatin1()) {
            case 'd': Key(okno, Qt::Key_Control, kLeftCtrl, true); break;
            case 'D': Key(okno, Qt::Key_Control, kLeftCtrl, false); break;
            case 'a': Key(okno, Qt::Key_Control, kRightCtrl, true); break;
            case 'A': Key(okno, Qt::Key_Control, kRightCtrl, false); break;
            case 'p':
                Key(okno, Qt::Key_Control, kLeftCtrl, false, true);
                Key(okno, Qt::Key_Control, kLeftCtrl, true, true);
                break;
            case 'l': QTest::mousePress(key, Qt::LeftButton); break;
            case 'L': QTest::mouseRelease(key, Qt::LeftButton); break;
            case 'r': QTest::mousePress(key, Qt::RightButton); break;
            case 'R': QTest::mouseRelease(key, Qt::RightButton); break;
            case 'x': Key(okno, Qt::Key_Space, 0, true); break;
            case 'X': Key(okno, Qt::Key_Space, 0, false); break;
            }
        }
        // Long after: every element has been decided and the silence has ended the word.
        for (int ms = 0; ms <= 2000; ms += 100) {
            m_clock += 100 * kMs;
            panel->Pump();
        }
        decoded = FromCp1250(panel->decodedText()).trimmed();
        shown = okno->findChild<QLineEdit*>(QStringLiteral("editTextKlice"))->text().trimmed();
    });

    QCOMPARE(combo, TranslateString(QStringList({QStringLiteral("Ruční klíč"), QStringLiteral("Jambický klíč A"),
                                                 QStringLiteral("Jambický klíč B")})
                                        .at(mode)));
    QCOMPARE(decoded, text);
    QCOMPARE(shown, text);
    // Once the key rests, what was keyed goes out as one message.
    QCOMPARE(keyed, QStringList {text});
    const std::vector<RecordingPlayer::Entry> entries(m_recorder->entries.begin() + static_cast<long>(before),
                                                      m_recorder->entries.end());
    if (mode == static_cast<int>(KeyerMode::Straight)) {
        // The classic key: its prepared 5-second tone at each press, stopped at each release.
        QCOMPARE(QString::number(entries.size()), tones);
        for (const auto& e : entries)
            QCOMPARE(e.durationMs, 5000.0);
        return;
    }
    // The elements on the stream's clock: the lead after the first press, then exactly on time.
    QStringList heard;
    for (const auto& e : entries) {
        const int64_t offset = e.position - kStart - KeyerPanel::kLeadMs * kMs;
        QCOMPARE(offset % kMs, int64_t {0});
        QVERIFY2(e.durationMs == 20.0 || e.durationMs == 60.0, qPrintable(QString::number(e.durationMs)));
        // Measured from the samples of a short, softly edged tone.
        QVERIFY2(std::abs(e.frequency - 700) <= 5, qPrintable(QString::number(e.frequency)));
        QVERIFY(!e.loop);
        heard << (e.durationMs == 20.0 ? QStringLiteral(".") : QStringLiteral("-")) + QString::number(offset / kMs);
    }
    QCOMPARE(heard.join(QLatin1Char(' ')), tones);
}

void TestKlicovani::drillComparesWithTheTarget()
{
    QString target;
    QString result;
    QString prompt;
    InWindow(KeyerMode::IambicA, [&](RucniOknoDialog* okno, KeyerPanel* panel) {
        InputBox::setNextAnswer(QStringLiteral("  te  "));
        okno->findChild<QPushButton*>(QStringLiteral("buttonVlastniText"))->click();
        target = okno->findChild<QLabel*>(QStringLiteral("labelCil"))->text();
        // Keyed: T, then I where E was asked for.
        const std::tuple<char, int, int> presses[] = {{'a', 0, 50}, {'d', 120, 130}, {'d', 160, 170}};
        for (const auto& [paddle, from, to] : presses) {
            m_clock = kStart + from * kMs;
            panel->Pump();
            Key(okno, Qt::Key_Control, paddle == 'd' ? kLeftCtrl : kRightCtrl, true);
            m_clock = kStart + to * kMs;
            panel->Pump();
            Key(okno, Qt::Key_Control, paddle == 'd' ? kLeftCtrl : kRightCtrl, false);
        }
        m_clock += 2000 * kMs;
        panel->Pump();
        result = okno->findChild<QLabel*>(QStringLiteral("labelVysledek"))->text();
        // A random text replaces the target and starts over.
        okno->findChild<QPushButton*>(QStringLiteral("buttonNahodnyText"))->click();
        prompt = okno->findChild<QLabel*>(QStringLiteral("labelCil"))->text();
        QVERIFY(panel->decoder().Notation().empty());
    });
    QVERIFY2(target.endsWith(QStringLiteral("te")), qPrintable(target));
    QVERIFY2(result.contains(TranslateString(QStringLiteral("Chyb: %1 (znaků v textu: %2)")).arg(1).arg(2)),
             qPrintable(result));
    // The E is marked wrong, by colour and by a sign, with the I that was sent beside it.
    QVERIFY2(result.contains(QStringLiteral("e</span><sub style=\"color:#c00000\">^I</sub>")), qPrintable(result));
    // A random text may be a single short word: it only has to be a new target.
    const QString vysilejte = TranslateString(QStringLiteral("Vysílejte: %1")).arg(QString());
    QVERIFY2(prompt.startsWith(vysilejte) && prompt.size() > vysilejte.size(), qPrintable(prompt));
    QVERIFY(prompt != target);
}

void TestKlicovani::paddleKeysCanBeChosen()
{
    QString label;
    QString text;
    InWindow(KeyerMode::IambicB, [&](RucniOknoDialog* okno, KeyerPanel* panel) {
        okno->findChild<QPushButton*>(QStringLiteral("buttonKlavesaTecky"))->click();
        Key(okno, Qt::Key_Z, 0, true);
        Key(okno, Qt::Key_Z, 0, false);
        label = okno->findChild<QPushButton*>(QStringLiteral("buttonKlavesaTecky"))->text();
        // Z now keys dots; the left Ctrl no longer does.
        for (int t : {0, 100}) {
            m_clock = kStart + t * kMs;
            panel->Pump();
            Key(okno, t == 0 ? Qt::Key_Control : Qt::Key_Z, t == 0 ? kLeftCtrl : 0, true);
            m_clock += 10 * kMs;
            panel->Pump();
            Key(okno, t == 0 ? Qt::Key_Control : Qt::Key_Z, t == 0 ? kLeftCtrl : 0, false);
        }
        m_clock += 2000 * kMs;
        panel->Pump();
        text = FromCp1250(panel->decodedText()).trimmed();
    });
    QVERIFY2(label.endsWith(QStringLiteral("Z")), qPrintable(label));
    QCOMPARE(text, QStringLiteral("E"));
    QCOMPARE(VlastniNastaveni.GetString("Klicovani", "KlavesaTecky", ""), std::to_string(Qt::Key_Z) + ":0");
}

// A key held for three seconds while the keyboard repeats it, with release and press pairs that the
// toolkit did not mark as repeats (they share the X timestamp): one tone, exactly as long as the hold.
void TestKlicovani::heldStraightKeyIsOneTone()
{
    size_t before = 0;
    std::deque<KeyMark> marks;
    InWindow(KeyerMode::Straight, [&](RucniOknoDialog* okno, KeyerPanel* panel) {
        before = m_recorder->entries.size();
        const auto key = [okno](QEvent::Type type, ulong timestamp) {
            QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, 65, 0x20, 0, QStringLiteral(" "));
            event.setTimestamp(timestamp);
            QCoreApplication::sendEvent(okno, &event);
        };
        key(QEvent::KeyPress, 500);
        for (int ms = 500; ms <= 3000; ms += 33) {
            m_clock = kStart + ms * kMs;
            panel->Pump();
            key(QEvent::KeyRelease, 10000 + ms);
            key(QEvent::KeyPress, 10000 + ms);
        }
        m_clock = kStart + 3000 * kMs;
        key(QEvent::KeyRelease, 20000);
        for (int ms = 0; ms <= 2000; ms += 100) {
            m_clock += 100 * kMs;
            panel->Pump();
        }
        marks = panel->decoder().Marks();
    });
    const std::vector<RecordingPlayer::Entry> entries(m_recorder->entries.begin() + static_cast<long>(before),
                                                      m_recorder->entries.end());
    QCOMPARE(entries.size(), size_t {1});
    QVERIFY(!m_recorder->stopsAt.empty());
    QCOMPARE(m_recorder->stopsAt.back() - entries.front().position, int64_t {3000 * kMs});
    QCOMPARE(marks.size(), size_t {1});
    QCOMPARE(marks.front().kind, KeyMark::Dash);
    QCOMPARE(marks.front().lengthMs, 3000.0);
}

// The speed box has the focus: the digits and the editing keys are the box's, every other key is
// still the practice key's (in both kinds of key), and Escape gives the keyboard back to the key.
void TestKlicovani::keysWithTheFocusInAField_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("keys");     // pressed 40 ms apart: C the left Ctrl, else the character's key
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<int>("wpm");          // the box's value once it is left
    const int straight = static_cast<int>(KeyerMode::Straight);
    const int a = static_cast<int>(KeyerMode::IambicA);
    QTest::newRow("straight key: space keys") << straight << " " << "T" << 60;
    QTest::newRow("straight key: digits edit") << straight << "30" << "" << 30;
    QTest::newRow("paddles: Ctrl keys") << a << "CCC" << "S" << 60;
    QTest::newRow("paddles and digits") << a << "C30" << "E" << 30;
}

void TestKlicovani::keysWithTheFocusInAField()
{
    QFETCH(int, mode);
    QFETCH(QString, keys);
    QFETCH(QString, decoded);
    QFETCH(int, wpm);
    QString shown;
    int value = 0;
    bool backToKey = false;
    InWindow(static_cast<KeyerMode>(mode), [&](RucniOknoDialog* okno, KeyerPanel* panel) {
        QApplication::setActiveWindow(okno);
        auto* box = okno->findChild<QSpinBox*>(QStringLiteral("spinRychlostKlice"));
        QVERIFY(box != nullptr);
        QCOMPARE(box->value(), 60);   // the program's 20 ms dot
        box->setFocus();
        QVERIFY(box->hasFocus());
        box->selectAll();
        m_clock = kStart;
        for (const QChar c : keys) {
            const bool ctrl = c == QLatin1Char('C');
            const int key = ctrl                     ? int(Qt::Key_Control)
                            : c == QLatin1Char(' ') ? int(Qt::Key_Space)
                                                    : int(Qt::Key_0) + c.digitValue();
            const auto send = [&](QEvent::Type type) {
                QKeyEvent event(type, key, Qt::NoModifier, ctrl ? 37 : 0, ctrl ? kLeftCtrl : 0, 0,
                                ctrl ? QString() : QString(c));
                QCoreApplication::sendEvent(box, &event);
            };
            panel->Pump();
            send(QEvent::KeyPress);
            m_clock += (mode == static_cast<int>(KeyerMode::Straight) ? 60 : 10) * kMs;
            panel->Pump();
            send(QEvent::KeyRelease);
            m_clock += (mode == static_cast<int>(KeyerMode::Straight) ? 20 : 30) * kMs;
        }
        m_clock += 2000 * kMs;
        panel->Pump();
        shown = FromCp1250(panel->decodedText()).trimmed();
        QTest::keyClick(box, Qt::Key_Escape);
        value = box->value();
        backToKey = okno->hasFocus() && okno->isVisible();
    });
    QCOMPARE(shown, decoded);
    QCOMPARE(value, wpm);
    QVERIFY(backToKey);
}

// The window's own speed, tone and volume: the paddles' elements follow them, and they are kept.
void TestKlicovani::controlsSetSpeedToneAndVolume()
{
    std::vector<RecordingPlayer::Entry> entries;
    uint32_t volume = 0;
    InWindow(KeyerMode::IambicB, [&](RucniOknoDialog* okno, KeyerPanel* panel) {
        okno->findChild<QSpinBox*>(QStringLiteral("spinRychlostKlice"))->setValue(30);
        okno->findChild<QSpinBox*>(QStringLiteral("spinTonKlice"))->setValue(900);
        okno->findChild<QSpinBox*>(QStringLiteral("spinHlasitostKlice"))->setValue(50);
        const size_t before = m_recorder->entries.size();
        m_clock = kStart;
        panel->Pump();
        Key(okno, Qt::Key_Control, kRightCtrl, true);
        m_clock += 10 * kMs;
        panel->Pump();
        Key(okno, Qt::Key_Control, kRightCtrl, false);
        m_clock += 2000 * kMs;
        panel->Pump();
        entries.assign(m_recorder->entries.begin() + static_cast<long>(before), m_recorder->entries.end());
        bool separate = true;
        QVERIFY(m_recorder->ReadVolume(volume, separate));
    });
    QCOMPARE(entries.size(), size_t {1});
    QCOMPARE(entries[0].durationMs, 120.0);   // a dash at 30 WPM
    QVERIFY2(std::abs(entries[0].frequency - 900) <= 5, qPrintable(QString::number(entries[0].frequency)));
    QCOMPARE(volume, 0x7FFF7FFFu);
    QCOMPARE(VlastniNastaveni.GetInt("Klicovani", "Wpm", 0, 0, 60), 30);
    QCOMPARE(VlastniNastaveni.GetInt("Klicovani", "Ton", 0, 0, 2000), 900);
    QCOMPARE(VlastniNastaveni.GetInt(kSoundStyleSection, "Hlasitost", 100, 0, 100), 50);
    TToneGen::SetMasterVolume(100);
}

// A random drill text comes from the chosen characters, and no error is counted before anything is sent.
void TestKlicovani::drillWaitsForTheFirstCharacter()
{
    QString before;
    QString target;
    QString after;
    InWindow(KeyerMode::IambicA, [&](RucniOknoDialog* okno, KeyerPanel* panel) {
        auto* set = okno->findChild<QComboBox*>(QStringLiteral("comboZnakyNacviku"));
        QVERIFY(set != nullptr);
        set->setCurrentIndex(2);   // letters and digits
        okno->findChild<QPushButton*>(QStringLiteral("buttonNahodnyText"))->click();
        target = okno->findChild<QLabel*>(QStringLiteral("labelCil"))->text();
        before = okno->findChild<QLabel*>(QStringLiteral("labelVysledek"))->text();
        // One dot, where the target's first character is almost never an E.
        m_clock = kStart;
        panel->Pump();
        Key(okno, Qt::Key_Control, kLeftCtrl, true);
        m_clock += 10 * kMs;
        panel->Pump();
        Key(okno, Qt::Key_Control, kLeftCtrl, false);
        m_clock += 2000 * kMs;
        panel->Pump();
        after = okno->findChild<QLabel*>(QStringLiteral("labelVysledek"))->text();
    });
    const QString prefix = TranslateString(QStringLiteral("Vysílejte: %1")).arg(QString());
    const QString text = target.mid(prefix.size());
    // Drawn from the Koch lesson the user is on: a new user's first lesson, K and M.
    QString koch;
    InWindow(KeyerMode::IambicA, [&](RucniOknoDialog* okno, KeyerPanel*) {
        okno->findChild<QComboBox*>(QStringLiteral("comboZnakyNacviku"))->setCurrentIndex(0);
        okno->findChild<QPushButton*>(QStringLiteral("buttonNahodnyText"))->click();
        koch = okno->findChild<QLabel*>(QStringLiteral("labelCil"))->text().mid(prefix.size());
    });
    QVERIFY2(QRegularExpression(QStringLiteral("^([KM]{5} ){5}[KM]{5}$")).match(koch).hasMatch(), qPrintable(koch));
    const QRegularExpression groups(QStringLiteral("^([A-Z0-9]{5} ){5}[A-Z0-9]{5}$"));
    QVERIFY2(groups.match(text).hasMatch(), qPrintable(text));
    const QString count = TranslateString(QStringLiteral("Chyb: %1 (znaků v textu: %2)"));
    QVERIFY2(!before.contains(count.left(count.indexOf(QLatin1Char('%')))), qPrintable(before));
    QVERIFY2(after.contains(count.arg(text.startsWith(QLatin1Char('E')) ? 0 : 1).arg(text.size())), qPrintable(after));
}

// The window stays open beside the main window: a change of the interface language reaches it.
void TestKlicovani::languageChangeRelabelsTheOpenWindow()
{
    QStringList seen;
    InWindow(KeyerMode::Straight, [&](RucniOknoDialog* okno, KeyerPanel*) {
        const auto relabel = [&](const char* language) {
            NastaveniProgramu.Jazyk = language;
            Prekladac->SetLanguageFile(m_folder->path().toStdString() + "jazyky/" + language);
            Translate(*Prekladac);
            seen << okno->windowTitle() << okno->findChild<QLabel*>(QStringLiteral("labelNapovedaKlice"))->text();
        };
        relabel("english.lng");
        relabel("czech.lng");
    });
    QCOMPARE(seen, QStringList({QStringLiteral("Manual keying"),
                                QStringLiteral("Key: any key or mouse button. Escape closes the window."),
                                QStringLiteral("Ruční vysílání"),
                                QStringLiteral("Klíč: kterákoli klávesa nebo tlačítko myši. Esc zavře okno.")}));
}

// Escape closes the window from the key, and never sounds; from a field it first gives the
// keyboard back to the key.
void TestKlicovani::escapeClosesTheWindowWithoutKeying()
{
    for (const KeyerMode mode : {KeyerMode::Straight, KeyerMode::IambicA}) {
        VlastniNastaveni.SetInt("Klicovani", "Rezim", static_cast<int>(mode), 0);
        m_form->RucniVysilani(m_form->tool("toolRucniVysilani"));
        auto* okno = dynamic_cast<RucniOknoDialog*>(m_form->RucniOkno);
        QVERIFY(okno != nullptr);
        QApplication::setActiveWindow(okno);
        const size_t before = m_recorder->entries.size();
        auto* box = okno->findChild<QSpinBox*>(QStringLiteral("spinRychlostKlice"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(okno->isVisible());
        QVERIFY(okno->hasFocus());
        QTest::keyClick(okno, Qt::Key_Escape);
        QTRY_VERIFY(m_form->RucniOkno == nullptr);
        QCOMPARE(m_recorder->entries.size(), before);
    }
}

QTEST_MAIN(TestKlicovani)
#include "test_klicovani.moc"
