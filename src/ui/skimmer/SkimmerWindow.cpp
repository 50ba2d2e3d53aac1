/*
 * Shows the whole band as a waterfall, with one lane of decoded text for each signal and a table
 * of recognised calls. It is fed either by what the host listens to or by a recording file. While
 * the window is shown, the host's tap hands blocks to Heard, which only buffers them. A 200 ms
 * timer then passes the buffer to the skimmer in Tick and refreshes the view, lanes, table and
 * scroll bar through Show. Start must make a skimmer before any process call, and m_live says
 * whether listening feeds it. A recording is decoded in one loop behind a progress dialog and
 * replaces what was heard.
 */
#include "skimmer/SkimmerWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/FileDialog.h"
#include "platform/Texts.h"
#include "skimmer/RecordingSkim.h"
#include "skimmer/SkimmerHost.h"
#include "skimmer/WaterfallView.h"
#include "sound/RecordingReader.h"

namespace
{
// Five ticks a second bound how late heard samples reach the decoder and the view.
constexpr int kTickMs = 200;
constexpr int kProgressSteps = 1000;
// Indexed by the speed box, item for item with kSpeedNames.
constexpr double kSpeeds[] = {4, 8, 16, 32};   // pixels a second
constexpr float kSure = 0.6f;                  // characters less sure than this are shown lighter
const char* const kSpeedNames[] = {"Pomalu", "Středně", "Rychle", "Velmi rychle"};
// Item i of the colours box is cast to WaterfallView::Palette value i, so this order must follow
// that enum's.
const char* const kColourNames[] = {"Noční", "Šedé", "Zelené"};

QString Clock(double seconds)
{
    // Minutes and zero-padded seconds: 125.7 s gives "2:05".
    const auto whole = static_cast<long>(std::floor(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString CountText(size_t signalCount)
{
    return FormatMessage(QStringLiteral("Signálů: %s"), QString::number(signalCount));
}

// A signal's line: its text, and which of its characters the decoder was unsure of.
WaterfallView::Lane LaneOf(const SkimmedSignal& s)
{
    WaterfallView::Lane lane {s.id, s.pitchHz, QString(), s.active};
    for (const SkimmedCharacter& c : s.characters) {
        // Spaces before a signal's first character are left out, so a lane starts with text.
        if (lane.text.isEmpty() && c.text == " ")
            continue;
        const QString text = FromCp1250Raw(c.text);
        lane.text += text;
        // One flag goes to each UTF-16 unit, so a character decoded as several letters marks each
        // of them.
        lane.unsure.insert(lane.unsure.end(), static_cast<size_t>(text.size()), c.confidence < kSure);
    }
    return lane;
}

QString Trimmed(const std::string& cp1250)
{
    return FromCp1250Raw(cp1250).trimmed();
}
} // namespace

SkimmerWindow::SkimmerWindow(SkimmerHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_host(host)
{
    setObjectName(QStringLiteral("SkimmerWindow"));
    setWindowTitle(QStringLiteral("Celé pásmo"));
    resize(980, 620);

    // The item texts and the table header are filled by Relabel at the end, from the Czech names
    // through the translator.
    m_open = new QPushButton(QStringLiteral("Otevřít nahrávku…"), this);
    m_open->setObjectName(QStringLiteral("buttonSkimmerOpen"));
    m_listen = new QCheckBox(QStringLiteral("Poslouchat"), this);
    m_listen->setObjectName(QStringLiteral("checkSkimmerListen"));
    m_speedLabel = new QLabel(QStringLiteral("Rychlost:"), this);
    m_speedLabel->setObjectName(QStringLiteral("labelSkimmerSpeed"));
    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("comboSkimmerSpeed"));
    m_coloursLabel = new QLabel(QStringLiteral("Barvy:"), this);
    m_coloursLabel->setObjectName(QStringLiteral("labelSkimmerColours"));
    m_colours = new QComboBox(this);
    m_colours->setObjectName(QStringLiteral("comboSkimmerColours"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("labelSkimmerStatus"));
    for (size_t i = 0; i < std::size(kSpeedNames); ++i)
        m_speed->addItem(QString());
    for (size_t i = 0; i < std::size(kColourNames); ++i)
        m_colours->addItem(QString());
    // This is set before the box is connected, so the view's speed is set to the same entry by
    // hand below.
    m_speed->setCurrentIndex(1);

    m_view = new WaterfallView(this);
    m_view->setPixelsPerSecond(kSpeeds[1]);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("scrollSkimmerTime"));
    m_spotsLabel = new QLabel(QStringLiteral("Zachycené značky"), this);
    m_spotsLabel->setObjectName(QStringLiteral("labelSkimmerSpots"));
    m_spots = new QTableWidget(0, 4, this);
    m_spots->setObjectName(QStringLiteral("tableSkimmerSpots"));
    m_spots->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_spots->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_spots->verticalHeader()->hide();
    m_spots->horizontalHeader()->setStretchLastSection(true);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_open);
    controls->addWidget(m_listen);
    controls->addSpacing(16);
    controls->addWidget(m_speedLabel);
    controls->addWidget(m_speed);
    controls->addWidget(m_coloursLabel);
    controls->addWidget(m_colours);
    controls->addStretch();
    controls->addWidget(m_status);
    auto* band = new QWidget(this);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(m_view, 1);
    bandLayout->addWidget(m_scroll);
    auto* spots = new QWidget(this);
    auto* spotsLayout = new QVBoxLayout(spots);
    spotsLayout->setContentsMargins(0, 0, 0, 0);
    spotsLayout->addWidget(m_spotsLabel);
    spotsLayout->addWidget(m_spots);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(band);
    split->addWidget(spots);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(split, 1);

    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
    connect(m_open, &QPushButton::clicked, this, [this] { ChooseRecording(); });
    // The box shows what the host reports after the request, so a listening that fails to start
    // leaves it unchecked.
    connect(m_listen, &QCheckBox::clicked, this, [this](bool on) { m_listen->setChecked(m_host.Listen(on)); });
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_view->setPixelsPerSecond(kSpeeds[std::clamp(i, 0, static_cast<int>(std::size(kSpeeds)) - 1)]);
        UpdateScroll();
    });
    connect(m_colours, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_view->setPalette(static_cast<WaterfallView::Palette>(std::max(i, 0))); });
    // The scroll value is the view's left edge in tenths of a second: 35 with 20 visible seconds
    // puts the view's end at 23.5 s.
    connect(m_scroll, &QScrollBar::valueChanged, this,
            [this](int value) { m_view->setViewEnd(value / 10.0 + m_view->visibleSeconds()); });
    connect(m_view, &WaterfallView::laneChosen, this, [this](int id) { Choose(id); });
    // Column 0 of each spot row carries the signal's id under Qt::UserRole.
    const auto chooseSpot = [this](int row) {
        if (QTableWidgetItem* item = m_spots->item(row, 0))
            Choose(item->data(Qt::UserRole).toInt());
    };
    connect(m_spots, &QTableWidget::cellClicked, this, [chooseSpot](int row, int) { chooseSpot(row); });
    // Enter on a spot chooses it as a click does.
    connect(m_spots, &QTableWidget::activated, this,
            [chooseSpot](const QModelIndex& index) { chooseSpot(index.row()); });

    Relabel();
}

SkimmerWindow::~SkimmerWindow()
{
    // The host's tap calls into this window, so it is cleared before the window goes.
    if (m_tapped)
        m_host.SetTap({});
}

void SkimmerWindow::Relabel()
{
    for (int i = 0; i < m_speed->count(); ++i)
        m_speed->setItemText(i, TranslateString(QString::fromUtf8(kSpeedNames[i])));
    for (int i = 0; i < m_colours->count(); ++i)
        m_colours->setItemText(i, TranslateString(QString::fromUtf8(kColourNames[i])));
    m_spots->setHorizontalHeaderLabels({TranslateString(QStringLiteral("Značka")), TranslateString(QStringLiteral("Tón (Hz)")),
                                        QStringLiteral("WPM"), TranslateString(QStringLiteral("Čas"))});
    m_status->setText(CountText(m_signals.size()));
}

void SkimmerWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, as it closes a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void SkimmerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Blocks are taken only while the window is shown; hideEvent removes the tap.
    m_host.SetTap([this](const float* samples, size_t n, int rate) { Heard(samples, n, rate); });
    m_tapped = true;
    // Listening may have changed while the window was hidden, so the box takes the host's state.
    m_listen->setChecked(m_host.Listening());
    m_timer->start();
}

void SkimmerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_host.SetTap({});
    m_tapped = false;
    m_timer->stop();
    if (m_live) {
        // Samples still buffered go to the skimmer first, so finishing decodes them too and the
        // last Show lists every signal to its end.
        Tick();
        m_skimmer->finish();
        m_live = false;
        Show();
    }
}

void SkimmerWindow::Start(int rate)
{
    m_skimmer = std::make_unique<Skimmer>(rate, m_host.Dot(), m_host.Dash(), m_host.Codes(), Skimmer::Settings {});
    m_rate = rate;
    m_signals.clear();
    m_spots->setRowCount(0);
    // The waterfall's band, bins and frame time follow the new skimmer's scanner, which is built
    // for this rate.
    const KeyedToneScanner& scanner = m_skimmer->scanner();
    m_view->setBand(scanner.firstBinHz(), scanner.binHz(), scanner.bins(), scanner.frameSeconds());
}

void SkimmerWindow::Heard(const float* samples, size_t n, int rate)
{
    // A rate too low for the band is ignored here, as OpenForSkimming refuses it for files.
    if (rate < Skimmer::kMinRate)
        return;
    // A first block, or one at a new rate, starts a fresh skimmer and drops whatever was buffered
    // before.
    if (!m_live || rate != m_rate) {
        Start(rate);
        m_live = true;
        m_heard.clear();
    }
    m_heard.insert(m_heard.end(), samples, samples + n);
}

void SkimmerWindow::Tick()
{
    // Listening can change without a click here, so the box is matched to the host on every tick.
    if (m_listen->isChecked() != m_host.Listening())
        m_listen->setChecked(m_host.Listening());
    if (!m_live)
        return;
    if (!m_heard.empty()) {
        m_skimmer->process(m_heard.data(), m_heard.size());
        m_heard.clear();
    }
    if (!m_host.Listening()) {
        // Listening ended: every signal is decoded to its end.
        m_skimmer->finish();
        m_live = false;
    }
    Show();
}

void SkimmerWindow::Show()
{
    // Nothing is shown before the first Start, or after a cancelled recording has reset the
    // skimmer.
    if (!m_skimmer)
        return;
    m_view->appendRows(m_skimmer->takeWaterfallRows());
    // The whole list is copied each time, and the lanes and table are rebuilt from it.
    m_signals = m_skimmer->heardSignals();
    std::vector<WaterfallView::Lane> lanes;
    for (const SkimmedSignal& s : m_signals)
        lanes.push_back(LaneOf(s));
    m_view->setLanes(std::move(lanes));

    // One row a recognised call, the latest found first, with the time its signal was found.
    int row = 0;
    m_spots->setRowCount(0);
    // Walking backwards puts the latest signals first. row counts only signals with a call, so
    // signals without one leave no gap.
    for (auto s = m_signals.rbegin(); s != m_signals.rend(); ++s) {
        if (s->call.empty())
            continue;
        m_spots->insertRow(row);
        auto* call = new QTableWidgetItem(FromCp1250Raw(s->call));
        call->setData(Qt::UserRole, s->id);
        m_spots->setItem(row, 0, call);
        m_spots->setItem(row, 1, new QTableWidgetItem(QString::number(std::lround(s->pitchHz))));
        m_spots->setItem(row, 2, new QTableWidgetItem(QString::number(std::lround(s->wpm))));
        m_spots->setItem(row, 3, new QTableWidgetItem(Clock(s->startSeconds)));
        ++row;
    }
    m_status->setText(CountText(m_signals.size()));
    UpdateScroll();
}

void SkimmerWindow::UpdateScroll()
{
    // Ranges are in tenths of a second over the time out of view: 90 s in total with 30 visible
    // gives 0 to 600, with a page step of 300.
    const double hidden = std::max(0.0, m_view->totalSeconds() - m_view->visibleSeconds());
    // Blocked, so setting the range and value does not emit valueChanged and move the view back
    // through setViewEnd.
    const QSignalBlocker blocker(m_scroll);
    m_scroll->setRange(0, static_cast<int>(std::ceil(hidden * 10)));
    m_scroll->setPageStep(static_cast<int>(m_view->visibleSeconds() * 10));
    m_scroll->setValue(static_cast<int>(std::lround(std::max(0.0, m_view->viewEnd() - m_view->visibleSeconds()) * 10)));
}

void SkimmerWindow::Choose(int id)
{
    // The text is trimmed as a QString, then turned back into Windows-1250 for the host.
    for (const SkimmedSignal& s : m_signals)
        if (s.id == id)
            m_host.PutText(ToCp1250Raw(Trimmed(s.text())));
}

void SkimmerWindow::ChooseRecording()
{
    // The filter is written as name|patterns pairs; "wav" is the default extension.
    const FileDialog::Result answer = FileDialog::getOpenFileName(
        this, TranslateString(QStringLiteral("Načíst nahrávku")),
        TranslateString(QStringLiteral("Nahrávky|*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|Všechny soubory|*.*")),
        QStringLiteral("wav"));
    if (!answer.path.isEmpty())
        OpenRecording(answer.path);
}

bool SkimmerWindow::OpenRecording(const QString& path)
{
    RecordingReader reader;
    if (!OpenForSkimming(this, reader, path))
        return false;
    // A recording replaces what is heard.
    if (m_host.Listening())
        m_listen->setChecked(m_host.Listen(false));
    // With m_live false, a later heard block starts its own skimmer instead of adding to this
    // recording's.
    m_live = false;
    m_heard.clear();
    Start(reader.Rate());
    QProgressDialog progress(TranslateString(QStringLiteral("Dekóduji nahrávku…")), TranslateString(QStringLiteral("Zrušit")),
                             0, kProgressSteps, this);
    progress.setObjectName(QStringLiteral("skimmerProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Each read takes half a second of frames, at least one, so the dialog is served often: 22050
    // frames at 44100 Hz.
    const auto block = static_cast<size_t>(std::max(reader.Rate() / 2, 1));
    std::vector<float> samples;
    while (reader.Read(samples, block) > 0) {
        m_skimmer->process(samples.data(), samples.size());
        // Progress is in thousandths of the frames read: 30 s into 60 s gives 500. A reader that
        // reports no length leaves the bar still.
        if (reader.Frames() > 0)
            progress.setValue(static_cast<int>(std::min<int64_t>(kProgressSteps, reader.Position() * kProgressSteps / reader.Frames())));
        // Lets the dialog repaint and its cancel button be clicked during the loop.
        QCoreApplication::processEvents();
        if (progress.wasCanceled()) {
            // A cancelled decoding leaves no skimmer and an empty view, table and signal list;
            // Show then does nothing.
            m_skimmer.reset();
            m_view->clear();
            m_signals.clear();
            m_spots->setRowCount(0);
            return false;
        }
    }
    m_skimmer->finish();
    Show();
    // The recording is shown from its start; the scroll bar goes through it.
    m_view->setFollowing(false);
    // The end is one visible span in, or the whole recording when it is shorter.
    m_view->setViewEnd(std::min(m_view->visibleSeconds(), m_view->totalSeconds()));
    UpdateScroll();
    return true;
}
