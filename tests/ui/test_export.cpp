// Saving what the sound button plays as an audio file: the command, its dialogs and messages, the
// unattended -AUDIO run, and the agreement of the file with what playback schedules.
#include <cerrno>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "TMainForm.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/tone/TToneGen.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "export/AudioExport.h"
#include "export/AudioExportDialog.h"
#include "platform/Texts.h"
#include "sound/AudioExport.h"
#include "sound/AudioFile.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace
{
QByteArray Precti(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The decoded audio of a file, or a text that says why there is none.
QString Decoded(const QString& path, std::vector<int16_t>& samples)
{
    const auto audio = ReadAudioFile(NativePath(path));
    if (!audio)
        return QStringLiteral("<unreadable>");
    samples = audio->samples;
    return QStringLiteral("%1 Hz, %2 channels, %3 frames").arg(audio->rate).arg(audio->channels).arg(audio->Frames());
}

// The file holds what a direct export of the string with these options holds.
bool SameAsDirectExport(const QString& path, const std::string& morse, AudioExportOptions options)
{
    const QString reference = path + QStringLiteral(".ref.") + QFileInfo(path).suffix();
    options.farnsworthWpm = FarnsworthWpmSetting(VlastniNastaveni);
    TToneGen generator;
    if (ExportAudio(morse, NastaveniProgramu, generator, NativePath(reference), options) != AudioExportResult::Ok)
        return false;
    std::vector<int16_t> a, b;
    const QString written = Decoded(path, a);
    const QString expected = Decoded(reference, b);
    QFile::remove(reference);
    if (written != expected || a != b) {
        qWarning("%s: %s, expected %s", qPrintable(path), qPrintable(written), qPrintable(expected));
        return false;
    }
    return true;
}
} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandIsInTheFileMenuAndOnTheToolBar();
    void savesWhatTheSoundButtonPlays_data();
    void savesWhatTheSoundButtonPlays();
    void optionsAreChosenAndRemembered();
    void badInputGivesAMessageAndLeavesNoFile_data();
    void badInputGivesAMessageAndLeavesNoFile();
    void cancelLeavesThePreviousFile();
    void playbackAndFileAgreeToTheSample();
    void unattendedRunWritesTheMorseSide_data();
    void unattendedRunWritesTheMorseSide();

private:
    // Copy of the global program settings taken in init and written back in cleanup, so changes
    // such as the dot length made by one test never reach the next.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    TNastaveniProgramu m_saved;
};

// Each test gets a new folder and a main window opened from it with the -READONLY argument, then
// known settings and export options.
void TestExport::init()
{
    // The snapshot is taken before any setting below is changed, so cleanup restores the values
    // the test started with.
    m_saved = NastaveniProgramu;
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
    NastaveniProgramu.DelkaTecky = 20;
    // Small files: 8 kHz mono unless a test says otherwise.
    VlastniNastaveni.Clear();
    // The options are stored after Clear, because Clear would otherwise wipe them; the three
    // values are rate, channels and quality, in the order LoadOptions reports them below.
    AudioExportCommand::StoreOptions({8000, 1, 50});
}

void TestExport::cleanup()
{
    // The window is destroyed before the folder it was opened from.
    m_form.reset();
    m_folder.reset();
    NastaveniProgramu = m_saved;
    VlastniNastaveni.Clear();
    // Removes the recording output installed by playbackAndFileAgreeToTheSample, so later windows
    // do not hand their tones to a player that is gone.
    TToneGen::SetOutputFactory(nullptr);
}

void TestExport::commandIsInTheFileMenuAndOnTheToolBar()
{
    QAction* item = m_form->menu("menuUlozitZvuk");
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QStringLiteral("Uložit jako zvuk…"));
    QVERIFY(!item->icon().isNull());
    // The action must belong to the File menu itself, not only exist somewhere in the window.
    QVERIFY(m_form->findChild<QMenu*>(QStringLiteral("menuSoubor"))->actions().contains(item));
    QToolButton* button = m_form->tool("toolUlozitZvuk");
    QVERIFY(button != nullptr);
    QCOMPARE(button->toolTip(), QStringLiteral("Uložit jako zvuk"));
    QCOMPARE(button->parentWidget(), static_cast<QWidget*>(m_form->toolbarHlavni));

    // Both run the command: the file dialog is asked (and cancelled here).
    m_form->NastavSmer(false);
    m_form->memoZadani->setPlainText(QStringLiteral(".-"));
    // Both the menu action and the tool button go through the same steps, with fresh dialog
    // answers queued for each pass.
    for (const auto& trigger : {std::function<void()>([item] { item->trigger(); }),
                                std::function<void()>([button] { button->click(); })}) {
        FileDialog::setNextAnswer(m_folder->file(QStringLiteral("x.wav")));
        AudioExportDialog::setNextAnswer(true);
        trigger();
        // A WAV file begins with the four bytes RIFF, so this shows a real WAV file was written
        // and not merely some file.
        QCOMPARE(Precti(m_folder->file(QStringLiteral("x.wav"))).left(4), QByteArray("RIFF"));
        // Removing the file keeps the second pass from passing on the first pass's output.
        QFile::remove(m_folder->file(QStringLiteral("x.wav")));
    }
    QVERIFY(MessageBox::shownMessages().isEmpty());
}

// The page and what the sound button plays there.
void TestExport::savesWhatTheSoundButtonPlays_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("file");
    QTest::newRow("translation, text to Morse: the edited text is translated first") << "preklad-do" << "a.flac";
    QTest::newRow("translation, Morse to text: the input") << "preklad-z" << "b.ogg";
    QTest::newRow("alphabet: the current row's code") << "abeceda" << "c.mp3";
    QTest::newRow("name without extension takes the filter's") << "abeceda" << "d";
}

void TestExport::savesWhatTheSoundButtonPlays()
{
    QFETCH(QString, page);
    QFETCH(QString, file);
    std::string expected;
    if (page == QLatin1String("preklad-do")) {
        m_form->NastavSmer(true);
        m_form->memoZadani->setPlainText(QStringLiteral("SOS"));
        expected = "\xB7\xB7\xB7/---/\xB7\xB7\xB7";
    } else if (page == QLatin1String("preklad-z")) {
        m_form->NastavSmer(false);
        m_form->memoZadani->setPlainText(QStringLiteral("-.-. --.-"));
        expected = "-.-. --.-";
    } else {
        m_form->pageControl->setCurrentWidget(m_form->tabAbeceda);
        TMainForm::VyberRadek(m_form->gridAbeceda, 1);
        // Row 1, column 1 of the alphabet table is what the sound button plays for the selected
        // row; the check that it is non-empty keeps the test from comparing two silent results.
        expected = m_form->Abeceda.Radky[1][1];
        QVERIFY(!expected.empty());
    }
    // The filter list: WAV, FLAC, Ogg Vorbis, Opus, MP3.
    FileDialog::setNextAnswer(m_folder->file(file), 4);
    AudioExportDialog::setNextAnswer(true);
    m_form->menu("menuUlozitZvuk")->trigger();
    // On failure the shown messages are printed, so the reason for a refused export is visible.
    QVERIFY2(MessageBox::shownMessages().isEmpty(), qPrintable(MessageBox::shownMessages().join(QLatin1Char('\n'))));
    if (page == QLatin1String("preklad-do"))
        QCOMPARE(m_form->memoPreklad->toPlainText(), FromCp1250(expected));
    // Rebuilds the name the command writes: the extension comes from the chosen filter only when
    // the name has none.
    const QString written = file.contains(QLatin1Char('.')) ? file : file + QStringLiteral(".mp3");
    // The options match those stored in init, so the command's file must be identical to a direct
    // export of the expected Morse.
    QVERIFY(SameAsDirectExport(m_folder->file(written), expected, {8000, 1, 50}));
}

void TestExport::optionsAreChosenAndRemembered()
{
    m_form->NastavSmer(false);
    m_form->memoZadani->setPlainText(QStringLiteral("-.-."));
    FileDialog::setNextAnswer(m_folder->file(QStringLiteral("x.wav")));
    bool qualityEnabled = true;
    // The options dialog is driven by hand here instead of a queued answer, so its controls can be
    // read and changed before it is accepted.
    NaDialog([&qualityEnabled](QDialog* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("formUlozitZvuk"));
        auto* rate = dialog->findChild<QSpinBox*>(QStringLiteral("spinVzorkovaciFrekvence"));
        // Shows the 8000 Hz stored in init, which means the dialog starts from the remembered
        // options.
        QCOMPARE(rate->value(), 8000);
        rate->setValue(22050);
        dialog->findChild<QRadioButton*>(QStringLiteral("radioStereo"))->setChecked(true);
        // Quality matters to lossy formats only.
        qualityEnabled = dialog->findChild<QSpinBox*>(QStringLiteral("spinKvalita"))->isEnabled();
        dialog->accept();
    });
    m_form->tool("toolUlozitZvuk")->click();
    QVERIFY(!qualityEnabled);
    // The file itself carries the rate and channel count picked in the dialog.
    const auto audio = ReadAudioFile(NativePath(m_folder->file(QStringLiteral("x.wav"))));
    QVERIFY(audio.has_value());
    QCOMPARE(audio->rate, 22050);
    QCOMPARE(audio->channels, 2);
    const AudioExportOptions remembered = AudioExportCommand::LoadOptions();
    QCOMPARE(remembered.rate, 22050);
    QCOMPARE(remembered.channels, 2);
    // Quality was not touched in the dialog, so the remembered 50 must survive unchanged.
    QCOMPARE(remembered.quality, 50);

    // A cancelled options dialog saves nothing and remembers nothing new.
    FileDialog::setNextAnswer(m_folder->file(QStringLiteral("y.ogg")));
    AudioExportDialog::setNextAnswer(false);
    m_form->tool("toolUlozitZvuk")->click();
    QVERIFY(!QFile::exists(m_folder->file(QStringLiteral("y.ogg"))));
    // The cancelled run leaves the remembered rate at 22050 from the accepted run before it.
    QCOMPARE(AudioExportCommand::LoadOptions().rate, 22050);
}

void TestExport::badInputGivesAMessageAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("morse");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // An empty message is refused before the file dialog.
    QTest::newRow("unknown extension") << "-.-." << "x.txt"
                                       << "Soubor \"%1x.txt\" nemá příponu známého zvukového formátu (wav, flac, "
                                          "ogg, opus, mp3).";
    // Rows with an empty file column queue no dialog answers, because the command stops before
    // asking for a file name.
    QTest::newRow("empty text") << "" << "" << "Zpráva neobsahuje žádný tón, není co uložit.";
    QTest::newRow("only gaps") << "/ //" << "" << "Zpráva neobsahuje žádný tón, není co uložit.";
    QTest::newRow("folder that does not exist")
        << "-.-." << "none/x.wav"
        << QStringLiteral("Soubor \"%1none/x.wav\" nelze uložit: ") + QString::fromLocal8Bit(std::strerror(ENOENT));
}

void TestExport::badInputGivesAMessageAndLeavesNoFile()
{
    QFETCH(QString, morse);
    QFETCH(QString, file);
    QFETCH(QString, message);
    m_form->NastavSmer(false);
    m_form->memoZadani->setPlainText(morse);
    if (!file.isEmpty()) {
        FileDialog::setNextAnswer(m_folder->file(file));
        AudioExportDialog::setNextAnswer(true);
    }
    // Answers the one message box the command shows for each row.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    m_form->menu("menuUlozitZvuk")->trigger();
    // Exactly one message, with the folder path filled in where the row's text has a placeholder.
    QCOMPARE(MessageBox::shownMessages(), QStringList {message.contains(QLatin1String("%1"))
                                                           ? message.arg(m_folder->path())
                                                           : message});
    // No file starting with x remains, which also rules out a partly written one left behind by
    // the failed save.
    QCOMPARE(QDir(m_folder->path()).entryList({QStringLiteral("x*")}, QDir::Files), QStringList());
    // No answer was left over for a dialog the command did not ask.
    FileDialog::setNextAnswer(QStringLiteral("next"));
    QCOMPARE(FileDialog::getSaveFileName(nullptr, {}, {}, {}).path, QStringLiteral("next"));
}

void TestExport::cancelLeavesThePreviousFile()
{
    QString longText;
    // 400 repetitions make a long message, and together with the 96 kHz stereo options below the
    // export runs long enough to show progress.
    for (int i = 0; i < 400; ++i)
        longText += QStringLiteral("-.-./--.-//");
    m_form->NastavSmer(false);
    m_form->memoZadani->setPlainText(longText);
    const QString path = m_folder->file(QStringLiteral("old.flac"));
    // A file already at the target path, with a known content that must survive the cancel.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    AudioExportCommand::StoreOptions({96000, 2, 50});

    // Cancel as soon as the export lets events through.
    bool sawProgress = false;
    // A zero timer fires only once the export processes events, that is, while it is still under
    // way with its progress dialog shown.
    QTimer::singleShot(0, this, [this, &sawProgress] {
        auto* progress = m_form->findChild<QProgressDialog*>(QStringLiteral("progressUlozitZvuk"));
        // The progress value below its maximum shows the export had not finished when it was
        // cancelled.
        sawProgress = progress != nullptr && progress->value() < progress->maximum();
        if (progress != nullptr)
            progress->cancel();
    });
    FileDialog::setNextAnswer(path);
    AudioExportDialog::setNextAnswer(true);
    m_form->menu("menuUlozitZvuk")->trigger();
    QVERIFY(sawProgress);
    QCOMPARE(Precti(path), QByteArray("previous"));
    // Only old.flac itself remains: no other file whose name starts with it was left by the
    // cancelled export.
    QCOMPARE(QDir(m_folder->path()).entryList({QStringLiteral("old.flac*")}, QDir::Files),
             QStringList {QStringLiteral("old.flac")});
    QVERIFY(MessageBox::shownMessages().isEmpty());
    // After the cancel the progress dialog has been destroyed, not only hidden.
    QVERIFY(m_form->findChild<QProgressDialog*>() == nullptr);
}

void TestExport::playbackAndFileAgreeToTheSample()
{
    // Played on a recording output at the stream's rate, and saved at the same rate.
    RecordingPlayer* recorder = nullptr;
    // The factory keeps a raw pointer to the player it creates; the player itself is handed to the
    // generator that asked for it.
    TToneGen::SetOutputFactory([&recorder] {
        auto player = std::make_unique<RecordingPlayer>();
        recorder = player.get();
        return player;
    });
    m_form.reset();
    // The window is reopened so that its generator is built after the factory is set and plays
    // into the recording player.
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
    QVERIFY(recorder != nullptr);
    NastaveniProgramu.DelkaTecky = 15;
    const QString morse = QStringLiteral("-.-./#/\n--.-//.");
    m_form->NastavSmer(false);
    m_form->memoZadani->setPlainText(morse);
    m_form->Zapipat(m_form->tool("toolZvuk"));
    // Playback runs in real time; the test waits up to ten seconds for the sound timer to stop.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->timerPipani->isActive(), 10000);

    // Exporting at the stream's rate makes one file frame equal one stream position, so positions
    // can index the samples directly.
    AudioExportCommand::StoreOptions({SoundOutput::kStreamRate, 1, 50});
    FileDialog::setNextAnswer(m_folder->file(QStringLiteral("x.wav")));
    AudioExportDialog::setNextAnswer(true);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    m_form->menu("menuUlozitZvuk")->trigger();
    QVERIFY2(MessageBox::shownMessages().isEmpty(), qPrintable(MessageBox::shownMessages().join(QLatin1Char('\n'))));
    const auto audio = ReadAudioFile(NativePath(m_folder->file(QStringLiteral("x.wav"))));
    QVERIFY(audio.has_value());
    QCOMPARE(audio->rate, SoundOutput::kStreamRate);

    // Each played tone is in the file from the same sample after the first, with its pitch and length.
    const auto& played = recorder->entries;
    // The message schedules ten tones.
    QCOMPARE(played.size(), size_t(10));
    const TToneGen& generator = *m_form->Generator;
    for (const auto& e : played) {
        // The file starts at the first tone, so each tone's place in the file is its stream
        // position minus the first one's.
        const int64_t at = e.position - played.front().position;
        const std::vector<int16_t> tone = generator.ToneSamples(SoundOutput::kStreamRate, e.frequency,
                                                                static_cast<int>(e.durationMs), false);
        QVERIFY(at + static_cast<int64_t>(tone.size()) <= audio->Frames());
        // The regenerated tone must match the file sample for sample; on failure the offset is
        // printed.
        QVERIFY2(std::equal(tone.begin(), tone.end(), audio->samples.begin() + at), qPrintable(QString::number(at)));
        // Silence right before each tone.
        if (at > 0)
            QCOMPARE(audio->samples[static_cast<size_t>(at - 1)], int16_t(0));
    }
    // The file ends exactly where the last tone ends, with nothing after it: a tone of d ms adds d
    // × rate / 1000 frames, using integer division.
    QCOMPARE(audio->Frames(), played.back().position - played.front().position +
                                  static_cast<int64_t>(played.back().durationMs) * SoundOutput::kStreamRate / 1000);
}

void TestExport::unattendedRunWritesTheMorseSide_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("withOutput");
    QTest::addColumn<std::string>("morse");
    QTest::newRow("text to Morse, audio instead of the text output")
        << "-TEXTTOMORSE" << "E T" << false << std::string("\xB7//-");
    QTest::newRow("Morse to text, audio beside the text output") << "-MORSETOTEXT" << ".-//-" << true
                                                                   << std::string(".-//-");
}

void TestExport::unattendedRunWritesTheMorseSide()
{
    QFETCH(QString, direction);
    QFETCH(QString, input);
    QFETCH(bool, withOutput);
    QFETCH(std::string, morse);
    // The window from init is closed first; the unattended run needs a new window built with its
    // own command line.
    m_form.reset();
    {
        QFile in(m_folder->file(QStringLiteral("in.txt")));
        QVERIFY(in.open(QIODevice::WriteOnly));
        // The input file is written as Latin-1 bytes.
        in.write(input.toLatin1());
    }
    AudioExportCommand::StoreOptions({11025, 1, 50});
    QStringList arguments {QStringLiteral("-READONLY"), direction, m_folder->file(QStringLiteral("in.txt")),
                           QStringLiteral("-AUDIO:") + m_folder->file(QStringLiteral("out.wav"))};
    if (withOutput)
        arguments << m_folder->file(QStringLiteral("out.txt"));
    CeskeNastaveni(*m_folder);
    // The next window is built from the folder with these arguments: the direction, the input
    // file, the audio file after -AUDIO: and, in one row, a text output file.
    TMainForm::setProgramFolderForTesting(m_folder->path(), arguments);
    m_form = std::make_unique<TMainForm>();
    // The remembered options were loaded with the settings; the test's values stand in for them.
    AudioExportCommand::StoreOptions({11025, 1, 50});
    m_form->show();
    // The unattended run closes its window by itself; the test waits up to five seconds for that.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->isVisible(), 5000);
    // The text output file exists only in the row that names one.
    QCOMPARE(QFile::exists(m_folder->file(QStringLiteral("out.txt"))), withOutput);
    if (direction == QLatin1String("-TEXTTOMORSE"))
        QCOMPARE(ToCp1250(m_form->memoPreklad->toPlainText()), morse);
    // The audio holds the Morse side of the translation, whichever direction was run.
    QVERIFY(SameAsDirectExport(m_folder->file(QStringLiteral("out.wav")), morse, {11025, 1, 50}));
}

QTEST_MAIN(TestExport)
#include "test_export.moc"
