/*
 * Saves a Morse string as an audio file. Run asks for the file and the options, Save uses the
 * options stored in the settings, and both end in Export. Export adds speed and band settings,
 * calls ExportAudio and turns any failure into a critical message with exit status
 * OutputUnwritable. The options live in their own settings section through LoadOptions and
 * StoreOptions. The format found from the file's extension decides whether the quality setting can
 * be changed.
 */
#include "export/AudioExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <initializer_list>
#include <memory>

#include "core/band/BandPlayback.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "export/AudioExportDialog.h"
#include "platform/Texts.h"

namespace
{
constexpr const char* kSection = "Zvukovy soubor";
constexpr const char* kRate = "Vzorkovaci frekvence";
constexpr const char* kStereo = "Stereo";
constexpr const char* kQuality = "Kvalita";
// Default-constructed options supply the fallbacks when reading and the defaults passed when
// storing.
const AudioExportOptions kDefaults;

// The filters in the order of the extensions below.
const char* const kExtensions[] = {"wav", "flac", "ogg", "opus", "mp3"};

// A translated message with each "%s" filled in turn.
QString Fill(const QString& czech, std::initializer_list<QString> values)
{
    // Placeholders are replaced one by one from the left. The search resumes after the inserted
    // value, so a "%s" inside a value is never replaced, and values beyond the last placeholder
    // are ignored.
    QString text = TranslateString(czech);
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// Whole megabytes, the need rounded up and the room down, so that the two never look equal.
QString Megabytes(uint64_t bytes, bool up)
{
    // Example: a need of 1,000,001 bytes gives (1,000,001 + 999,999) / 1,000,000 = 2 MB, while
    // 1,999,999 free bytes give 1 MB.
    return QString::number((bytes + (up ? 999999 : 0)) / 1000000);
}

// Ok and Cancelled have no message and give an empty string. The reason in the error detail is
// read in the local 8-bit encoding.
QString Message(AudioExportResult result, const std::string& path, const AudioExportError& detail)
{
    const QString reason = QString::fromLocal8Bit(detail.reason.c_str());
    switch (result) {
    case AudioExportResult::UnknownFormat:
        return FormatMessage(
            QStringLiteral("Soubor \"%s\" nemá příponu známého zvukového formátu (wav, flac, ogg, opus, mp3)."),
            FromNativePath(path));
    case AudioExportResult::BadRate:
        return TranslateString(QStringLiteral("Vzorkovací frekvence musí být od 8000 do 96000 Hz."));
    case AudioExportResult::Empty:
        return TranslateString(QStringLiteral("Zpráva neobsahuje žádný tón, není co uložit."));
    case AudioExportResult::EncodeFailed:
        return FormatMessage(QStringLiteral("Zvuk nelze zakódovat: %s"), reason);
    case AudioExportResult::WriteFailed:
        return Fill(QStringLiteral("Soubor \"%s\" nelze uložit: %s"), {FromNativePath(path), reason});
    case AudioExportResult::NoSpace:
        return Fill(QStringLiteral("Na disku není dost místa pro soubor \"%s\": je potřeba %s MB, volných je %s MB."),
                    {FromNativePath(path), Megabytes(detail.neededBytes, true), Megabytes(detail.availableBytes, false)});
    case AudioExportResult::Ok:
    case AudioExportResult::Cancelled:
        break;
    }
    return {};
}
} // namespace

// The tile is painted on a transparent 20 by 20 pixmap, so its rounded corners stay see-through,
// and the two glyphs are drawn in white, centred over the whole square.
QIcon AudioExportCommand::Icon()
{
    // Drawn like the image list's tiles: the colour of saving, a note and the arrow down.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x00838F));
    painter.drawRoundedRect(QRectF(1, 1, 18, 18), 4, 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QString::fromUtf8("\xE2\x99\xAA\xE2\x96\xBC"));
    return QIcon(pixmap);
}

AudioExportOptions AudioExportCommand::LoadOptions()
{
    AudioExportOptions o;
    // The rate is read within 8000 to 96000 and the quality within 0 to 100, the same ranges as
    // the dialog's spin boxes. Stereo is kept as a boolean and turned back into a channel count.
    o.rate = VlastniNastaveni.GetInt(kSection, kRate, kDefaults.rate, 8000, 96000);
    o.channels = VlastniNastaveni.GetBool(kSection, kStereo, kDefaults.channels == 2) ? 2 : 1;
    o.quality = VlastniNastaveni.GetInt(kSection, kQuality, kDefaults.quality, 0, 100);
    return o;
}

void AudioExportCommand::StoreOptions(const AudioExportOptions& o)
{
    VlastniNastaveni.SetInt(kSection, kRate, o.rate, kDefaults.rate);
    VlastniNastaveni.SetBool(kSection, kStereo, o.channels == 2, kDefaults.channels == 2);
    VlastniNastaveni.SetInt(kSection, kQuality, o.quality, kDefaults.quality);
}

void AudioExportCommand::Run(QWidget* parent, const std::string& morse, const TToneGen& generator)
{
    // Nothing to hear: say so before asking for a file.
    if (!SoundsAnyTone(morse, NastaveniProgramu)) {
        // The path and detail are empty because the Empty message uses neither.
        MessageBox::critical(parent, Message(AudioExportResult::Empty, {}, {}), ExitStatus::OutputUnwritable);
        return;
    }
    const QString filters = TranslateString(
        QStringLiteral("Zvuk WAV|*.wav|Zvuk FLAC|*.flac|Zvuk Ogg Vorbis|*.ogg|Zvuk Opus|*.opus|Zvuk MP3|*.mp3"));
    const FileDialog::Result answer =
        FileDialog::getSaveFileName(parent, TranslateString(QStringLiteral("Uložit jako zvuk")), filters, QString());
    // An empty path means the dialog was cancelled; nothing is saved or reported.
    if (answer.path.isEmpty())
        return;
    // A name without any extension takes the chosen filter's; any other extension decides itself.
    QString path = answer.path;
    // Example: "zprava" saved with the third filter becomes "zprava.ogg", while "zprava.txt" keeps
    // its extension and is judged by AudioFormatFromPath below. The index check keeps a filter
    // index of -1 from reading the extension table.
    if (QFileInfo(path).suffix().isEmpty() && answer.filterIndex >= 0 && answer.filterIndex < 5)
        path += QLatin1Char('.') + QLatin1String(kExtensions[answer.filterIndex]);
    const std::string file = NativePath(path);
    const auto format = AudioFormatFromPath(file);
    if (!format) {
        MessageBox::critical(parent, Message(AudioExportResult::UnknownFormat, file, {}), ExitStatus::OutputUnwritable);
        return;
    }

    // The dialog starts from the remembered options, and its quality controls are enabled only for
    // lossy formats.
    AudioExportDialog dialog(parent, LoadOptions(), IsLossy(*format));
    if (!dialog.ask())
        return;
    const AudioExportOptions options = dialog.options();
    // Options are stored once the dialog is accepted and before the export, so they are kept even
    // if saving then fails.
    StoreOptions(options);
    Export(parent, morse, file, options, generator, true);
}

bool AudioExportCommand::Save(QWidget* parent, const std::string& morse, const std::string& path,
                              const TToneGen& generator)
{
    // No progress dialog is shown here, so the report callback stays empty.
    return Export(parent, morse, path, LoadOptions(), generator, false);
}

bool AudioExportCommand::Export(QWidget* parent, const std::string& morse, const std::string& path,
                                const AudioExportOptions& options, const TToneGen& generator, bool showProgress)
{
    std::unique_ptr<QProgressDialog> progress;
    AudioExportProgress report;
    QElapsedTimer sinceEvents;
    int shown = -1;
    if (showProgress) {
        progress = std::make_unique<QProgressDialog>(TranslateString(QStringLiteral("Ukládání zvuku…")),
                                                     TranslateString(QStringLiteral("Zrušit")), 0, 1000, parent);
        progress->setObjectName(QStringLiteral("progressUlozitZvuk"));
        progress->setWindowTitle(TranslateString(QStringLiteral("Uložit jako zvuk")));
        progress->setWindowModality(Qt::WindowModal);
        // The dialog appears only if saving looks like it will take longer than 300 ms.
        progress->setMinimumDuration(300);
        // Without this, reaching the maximum would reset the dialog before ExportAudio returns.
        progress->setAutoReset(false);
        progress->setValue(0);
        report = [&](int64_t done, int64_t total) {
            // Progress is counted in thousandths: 250 done of 1000 total gives 250. A total of 0
            // leaves the bar at 0.
            const int value = total > 0 ? static_cast<int>(done * 1000 / total) : 0;
            if (value != shown) {
                shown = value;
                progress->setValue(value);
            }
            // Cancel and repaints need the events; a long file should not pay for them every block.
            if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 30) {
                QCoreApplication::processEvents();
                sinceEvents.start();
            }
            // The callback returns false once Cancel was pressed; a Cancelled result is then
            // passed over without a message.
            return !progress->wasCanceled();
        };
    }
    AudioExportError detail;
    // Farnsworth speed, band conditions and a new band seed are taken from the settings on every
    // export, not from the dialog, so Run and Save get them the same way.
    AudioExportOptions withSpeed = options;
    withSpeed.farnsworthWpm = FarnsworthWpmSetting(VlastniNastaveni);
    withSpeed.band = ReadBandConditions(VlastniNastaveni);
    withSpeed.bandSeed = FreshBandSeed();
    const AudioExportResult result =
        ExportAudio(morse, NastaveniProgramu, generator, path, withSpeed, report, &detail);
    // The progress dialog is closed before any failure message appears over the parent.
    progress.reset();
    if (result == AudioExportResult::Ok)
        return true;
    if (result != AudioExportResult::Cancelled)
        MessageBox::critical(parent, Message(result, path, detail), ExitStatus::OutputUnwritable);
    return false;
}
