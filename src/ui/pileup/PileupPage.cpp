/*
 * The pileup contest trainer page holds a setup form, the QSO entry fields with the function-key
 * messages, the log grid and the result charts. Start turns the form into a PileupSetup and builds
 * the chain that makes the sound: keying, call source, simulator, tone generator, mixer, optional
 * band noise and playback, all kept as members until the next Start. While a run is on, a 50 ms
 * timer advances the simulator and keeps rendered audio 400 ms ahead of the playback clock, and
 * each message sent restarts rendering just after now. Finish checks the log against the stations'
 * logs, shows the result and appends it to the user's results file; m_running gates every action.
 */
#include "pileup/PileupPage.h"

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/paths/ProgramPaths.h"
#include "core/pileup/CallExchange.h"
#include "core/pileup/LogExport.h"
#include "core/pileup/PileupKeying.h"
#include "core/pileup/PileupMixer.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/text/FileIO.h"
#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "core/pileup/PileupSources.h"
#include "pileup/PileupCharts.h"
#include "pileup/PileupHost.h"
#include "pileup/PileupPlayback.h"
#include "platform/Texts.h"
#include "a11y/PaletteColours.h"

namespace
{
// The section of the program's own settings that keeps this page's choices between runs; Open
// reads the keys and Start writes them.
constexpr const char* kSection = "Pileup";
constexpr const char* kResultsFile = "pileup-results.txt";
// Sample rate in Hz, shared by the mixer, the band noise and the playback.
constexpr int kMixRate = 48000;
// The sound is rendered this far ahead of the stream's clock.
constexpr double kLeadMs = 400;
// A change of the band is heard this soon.
constexpr double kReactMs = 60;
// Timer period; with kLeadMs of sound rendered ahead, each tick refills eight ticks' worth.
constexpr int kTickMs = 50;
// Timed-run lengths in minutes. The combo's item data carries the minutes, and its index is what
// is stored as "Trvani".
constexpr int kDurations[] = { 10, 30, 60 };

// Every control gets an object name so that language-file paths can reach it.
QLabel* Label(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons take no focus, so clicking one leaves the cursor in the entry field being typed in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    return spin;
}

QLineEdit* Edit(QWidget* parent, const char* name, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    QFont font = edit->font();
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    // Larger than the desktop's font, as large as it is set.
    font.setPointSizeF(QApplication::font().pointSizeF() * 1.5);
    edit->setFont(font);
    edit->setMinimumWidth(width);
    return edit;
}

QString Clock(double ms)
{
    // Whole seconds, rounded up, shown as m:ss: 61001 ms gives 62 s, "1:02". Negative time shows
    // "0:00".
    const int64_t s = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(ms / 1000)));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The text of the check column for one QSO. A busted call or a wrong exchange shows the correct
// value from the check.
QString Verdict(const QsoCheck& c)
{
    switch (c.verdict) {
    case QsoVerdict::Good:
        return c.newMultiplier ? TranslateString(QStringLiteral("Dobře, nový násobič")) : TranslateString(QStringLiteral("Dobře"));
    case QsoVerdict::BustedCall:
        return FormatMessage(QStringLiteral("Chybná značka: %s"), QString::fromLatin1(c.rightCall.c_str()));
    case QsoVerdict::WrongExchange:
        return FormatMessage(QStringLiteral("Chybná výměna: %s"), QString::fromLatin1(c.rightExchange.c_str()));
    case QsoVerdict::NotInLog:
        return TranslateString(QStringLiteral("Není v deníku"));
    case QsoVerdict::Dupe:
        return TranslateString(QStringLiteral("Duplicitní"));
    }
    return {};
}

// Contest text: upper-case ASCII letters, digits, "/" and "?".
QString ContestText(const QString& text)
{
    // Blanks are kept too. Text is upper-cased first and other characters are dropped: "ok1 ab-c?"
    // becomes "OK1 ABC?".
    QString out;
    for (const QChar c : text.toUpper()) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char(' ')) {
            out += c;
        }
    }
    return out;
}

// A blank in the call field moves to the exchange, as in contest loggers.
class BlankMovesOn : public QObject
{
public:
    BlankMovesOn(QLineEdit* next, QObject* parent) : QObject(parent), m_next(next) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows the space, so typing never puts a blank in the call field; every
        // other event passes on.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            m_next->setFocus();
            m_next->selectAll();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_next;
};
} // namespace

// Builds the whole page in one pass. No run exists until Start, so the members that make sound
// stay empty, and the handlers below check m_running or m_mixer before using them.
PileupPage::PileupPage(PileupHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_charts(std::make_unique<PileupCharts>(this))
{
    setObjectName(QStringLiteral("tabPileup"));
    // The main window keeps its main bar on this page.
    setProperty("keepsMainBar", true);
    // F1 to F8 are the logger's messages here.
    setProperty("ownsFunctionKeys", true);
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    // Setup.
    auto* setup = new QGroupBox(QStringLiteral("Závod"), this);
    setup->setObjectName(QStringLiteral("groupPileupNastaveni"));
    auto* form = new QFormLayout(setup);
    m_user = new QComboBox(setup);
    m_user->setObjectName(QStringLiteral("comboPileupUzivatel"));
    m_user->setEditable(true);
    m_user->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(Label(setup, "labelPileupUzivatel", "Jméno:"), m_user);
    m_mode = new QComboBox(setup);
    m_mode->setObjectName(QStringLiteral("comboPileupRezim"));
    m_mode->addItems({ QStringLiteral("Jednotlivé stanice"), QStringLiteral("Pileup"), QStringLiteral("Závod na čas") });
    form->addRow(Label(setup, "labelPileupRezim", "Režim:"), m_mode);
    m_callers = Spin(setup, "spinPileupStanic", 1, 12);
    form->addRow(Label(setup, "labelPileupStanic", "Nejvýše stanic:"), m_callers);
    m_duration = new QComboBox(setup);
    m_duration->setObjectName(QStringLiteral("comboPileupTrvani"));
    for (const int minutes : kDurations) {
        m_duration->addItem(QStringLiteral("%1 min").arg(minutes), minutes);
    }
    form->addRow(Label(setup, "labelPileupTrvani", "Délka závodu:"), m_duration);
    m_exchange = new QComboBox(setup);
    m_exchange->setObjectName(QStringLiteral("comboPileupVymena"));
    m_exchange->addItems({ QStringLiteral("Pořadové číslo"), QStringLiteral("Zóna"), QStringLiteral("Stát"),
                           QStringLiteral("Jméno") });
    form->addRow(Label(setup, "labelPileupVymena", "Výměna:"), m_exchange);
    m_myExchange = new QLineEdit(setup);
    m_myExchange->setObjectName(QStringLiteral("editPileupMojeVymena"));
    form->addRow(Label(setup, "labelPileupMojeVymena", "Moje zóna, stát nebo jméno:"), m_myExchange);
    m_myCall = new QLineEdit(setup);
    m_myCall->setObjectName(QStringLiteral("editPileupZnacka"));
    form->addRow(Label(setup, "labelPileupZnacka", "Moje značka:"), m_myCall);
    m_wpm = Spin(setup, "spinPileupRychlost", 10, 50);
    form->addRow(Label(setup, "labelPileupRychlost", "Moje rychlost (WPM):"), m_wpm);
    m_pitch = Spin(setup, "spinPileupTon", 300, 1200);
    m_pitch->setSingleStep(10);
    form->addRow(Label(setup, "labelPileupTon", "Můj tón (Hz):"), m_pitch);
    m_rit = Spin(setup, "spinPileupRit", -500, 500);
    m_rit->setSingleStep(10);
    form->addRow(Label(setup, "labelPileupRit", "RIT (Hz):"), m_rit);
    m_bandConditions = new QCheckBox(QStringLiteral("Podmínky na pásmu"), setup);
    m_bandConditions->setObjectName(QStringLiteral("checkPileupPasmo"));
    form->addRow(m_bandConditions);
    auto* buttons = new QHBoxLayout;
    m_start = Button(setup, "buttonPileupZacit", "&Začít");
    m_stop = Button(setup, "buttonPileupKonec", "&Konec");
    QPushButton* close = Button(setup, "buttonPileupZavrit", "Za&vřít");
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(close);
    form->addRow(buttons);
    top->addWidget(setup);

    // The QSO: entry fields, the keys, the status and the log.
    auto* run = new QGroupBox(QStringLiteral("Spojení"), this);
    run->setObjectName(QStringLiteral("groupPileupSpojeni"));
    auto* runLayout = new QVBoxLayout(run);
    auto* entry = new QGridLayout;
    m_call = Edit(run, "editPileupCall", 160);
    m_rst = Edit(run, "editPileupRst", 60);
    m_exch = Edit(run, "editPileupExch", 110);
    entry->addWidget(Label(run, "labelPileupCall", "Značka"), 0, 0);
    entry->addWidget(Label(run, "labelPileupRst", "RST"), 0, 1);
    entry->addWidget(Label(run, "labelPileupExch", "Výměna"), 0, 2);
    entry->addWidget(m_call, 1, 0);
    entry->addWidget(m_rst, 1, 1);
    entry->addWidget(m_exch, 1, 2);
    entry->setColumnStretch(3, 1);
    runLayout->addLayout(entry);
    auto* keys = new QGridLayout;
    struct Key
    {
        MessageKey key;
        const char* name;
        const char* text;
        int shortcut;
    };
    const Key keyList[] = {
        { MessageKey::F1, "buttonPileupF1", "F1 CQ", Qt::Key_F1 },
        { MessageKey::F2, "buttonPileupF2", "F2 Výměna", Qt::Key_F2 },
        { MessageKey::F3, "buttonPileupF3", "F3 TU", Qt::Key_F3 },
        { MessageKey::F4, "buttonPileupF4", "F4 Moje značka", Qt::Key_F4 },
        { MessageKey::F5, "buttonPileupF5", "F5 Jeho značka", Qt::Key_F5 },
        { MessageKey::F6, "buttonPileupF6", "F6 QSO B4", Qt::Key_F6 },
        { MessageKey::F7, "buttonPileupF7", "F7 ?", Qt::Key_F7 },
        { MessageKey::F8, "buttonPileupF8", "F8 AGN", Qt::Key_F8 },
        { MessageKey::Insert, "buttonPileupIns", "Ins Značka a výměna", Qt::Key_Insert },
    };
    int index = 0;
    for (const Key& k : keyList) {
        QPushButton* button = Button(run, k.name, k.text);
        // Five keys to a row: F1 to F5 on the first, F6 to F8 and Ins on the second.
        keys->addWidget(button, index / 5, index % 5);
        ++index;
        const MessageKey key = k.key;
        connect(button, &QPushButton::clicked, this, [this, key] { Press(key); });
        auto* shortcut = new QShortcut(QKeySequence(k.shortcut), this);
        // The shortcuts fire only while focus is inside this page, so the function keys and Enter
        // keep their meaning elsewhere in the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] { Press(key); });
    }
    runLayout->addLayout(keys);
    for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, &PileupPage::Enter);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // The stop takes effect kReactMs ahead, and playback is restarted and refilled from that same
    // moment so the cut is heard straight away.
    connect(escape, &QShortcut::activated, this, [this] {
        // Stops the runner's own sending; the band goes on.
        if (m_running) {
            const double now = NowMs() + kReactMs;
            m_sim->StopRunner(now);
            m_playback->Restart(now);
            m_playback->Fill(*m_mixer, m_sim->OnAir(), NowMs(), NowMs() + kLeadMs);
        }
    });
    m_sent = Label(run, "labelPileupOdeslano", "");
    m_status = Label(run, "labelPileupStav", "");
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    runLayout->addWidget(m_sent);
    runLayout->addWidget(m_status);
    // Eight columns, matched one to one by the cells of ShowLog and the headers of Relabel.
    m_grid = new QTableWidget(0, 8, run);
    m_grid->setObjectName(QStringLiteral("tablePileupDenik"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    runLayout->addWidget(m_grid, 1);
    top->addWidget(run, 1);
    main->addLayout(top, 3);

    // The result.
    auto* result = new QGroupBox(QStringLiteral("Výsledek"), this);
    result->setObjectName(QStringLiteral("groupPileupVysledek"));
    auto* resultLayout = new QVBoxLayout(result);
    auto* summary = new QHBoxLayout;
    m_score = Label(result, "labelPileupSkore", "");
    m_score->setFont(bold);
    // Leaves room for the two lines ShowResult writes, so the layout keeps its size when a result
    // appears.
    m_score->setMinimumHeight(2 * QFontMetrics(bold).lineSpacing() + 4);
    m_adif = Button(result, "buttonPileupAdif", "Uložit &ADIF…");
    m_cabrillo = Button(result, "buttonPileupCabrillo", "Uložit &Cabrillo…");
    summary->addWidget(m_score, 1);
    summary->addWidget(m_adif);
    summary->addWidget(m_cabrillo);
    resultLayout->addLayout(summary);
    auto* charts = new QHBoxLayout;
    // The chart views were made with the page as parent; they are moved into the result box so
    // that its layout places them.
    m_charts->rate()->setParent(result);
    m_charts->scores()->setParent(result);
    charts->addWidget(m_charts->rate(), 1);
    charts->addWidget(m_charts->scores(), 1);
    resultLayout->addLayout(charts, 1);
    main->addWidget(result, 2);

    // The filter is owned by the page and hands focus to the exchange field.
    m_call->installEventFilter(new BlankMovesOn(m_exch, this));
    for (QLineEdit* edit : { m_call, m_rst, m_exch }) {
        // textEdited fires only for typing, not for setText, so rewriting the text here does not
        // call the handler again. The cursor stays where it was, clamped to the shorter text.
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
            const QString clean = ContestText(text);
            if (clean != text) {
                const int at = edit->cursorPosition();
                edit->setText(clean);
                edit->setCursorPosition(std::min(at, static_cast<int>(clean.size())));
            }
        });
    }
    connect(m_start, &QPushButton::clicked, this, &PileupPage::Start);
    connect(m_stop, &QPushButton::clicked, this, &PileupPage::Finish);
    connect(close, &QPushButton::clicked, this, &PileupPage::Close);
    connect(m_adif, &QPushButton::clicked, this, [this] { Export(true); });
    connect(m_cabrillo, &QPushButton::clicked, this, [this] { Export(false); });
    // The same enabling rules as SetRunning, applied again when the choice changes.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] {
        m_duration->setEnabled(!m_running && Mode() == PileupMode::TimedRun);
        m_callers->setEnabled(!m_running && Mode() != PileupMode::SingleCalls);
    });
    connect(m_exchange, &QComboBox::currentIndexChanged, this,
            [this] { m_myExchange->setEnabled(!m_running && Exchange() != ExchangeKind::Serial); });
    // RIT is the one setting that changes during a run: the mixer retunes and rendering restarts
    // kReactMs ahead, so the shift is heard quickly. Before the first Start there is no mixer, and
    // the value is read only at Start.
    connect(m_rit, &QSpinBox::valueChanged, this, [this](int hz) {
        if (m_mixer) {
            ReceiverTuning tuning = m_mixer->Tuning();
            tuning.ritHz = hz;
            m_mixer->SetTuning(tuning);
            if (m_running) {
                m_playback->Restart(NowMs() + kReactMs);
            }
        }
    });
    // The name box is disabled during a run; while idle, choosing another name shows that user's
    // history.
    connect(m_user, &QComboBox::currentTextChanged, this, [this] {
        if (!m_running) {
            m_charts->ShowScores(ResultsOf(m_results, ToCp1250(User())));
        }
    });
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &PileupPage::Tick);

    // Sets the idle state of every control before any run, then puts the translated texts in.
    SetRunning(false);
    Relabel();
}

PileupPage::~PileupPage()
{
    m_timer.stop();
}

QString PileupPage::User() const
{
    // An empty name is recorded as "Anonym", so every result carries a user.
    const QString name = m_user->currentText().trimmed();
    return name.isEmpty() ? QStringLiteral("Anonym") : name;
}

std::string PileupPage::ResultsPath() const
{
    return UmisteniSouboru.UserFile(kResultsFile);
}

PileupMode PileupPage::Mode() const
{
    // The combo items follow the enum's order. Clamping turns the -1 of an empty combo into the
    // first mode.
    return static_cast<PileupMode>(std::clamp(m_mode->currentIndex(), 0, 2));
}

ExchangeKind PileupPage::Exchange() const
{
    // The same applies to exchange kinds, 0 to 3.
    return static_cast<ExchangeKind>(std::clamp(m_exchange->currentIndex(), 0, 3));
}

double PileupPage::NowMs() const
{
    // A test clock takes precedence. Otherwise time comes from the playback, counted from the
    // run's start, and is 0 before any run.
    if (m_clockForTesting) {
        return m_clockForTesting();
    }
    return m_playback ? m_playback->NowMs() : 0;
}

std::string PileupPage::MyExchange() const
{
    // A serial exchange is the number of the next QSO, at least three digits: with 4 QSOs logged
    // it is "005".
    if (Exchange() == ExchangeKind::Serial) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", static_cast<int>(m_log.size()) + 1);
        return number;
    }
    const std::string typed = ToCp1250(ContestText(m_myExchange->text()).simplified());
    if (typed.empty() && Exchange() == ExchangeKind::Zone) {
        // Left empty, the zone is the one the own call lies in.
        if (const int zone = CqZoneOfCall(ToCp1250(ContestText(m_myCall->text()).simplified())); zone > 0) {
            return std::to_string(zone);
        }
    }
    // Other kinds, or a zone the call does not yield, return what was typed, which may be empty;
    // Start refuses an empty one.
    return typed;
}

MessageFields PileupPage::Fields() const
{
    // Own call, the call being worked (only trimmed, so inner blanks stay as typed) and own
    // exchange, in the order MessageFields holds them.
    return { ToCp1250(ContestText(m_myCall->text()).simplified()), ToCp1250(ContestText(m_call->text()).trimmed()),
             MyExchange() };
}

void PileupPage::ReadResults()
{
    // A results file that does not load is marked damaged. Training goes on with whatever was
    // read, and Finish then never writes to the file.
    const ResultsFile file = ::ReadResults(ResultsPath());
    m_resultsDamaged = file.status != ResultsStatus::Loaded;
    m_results = file.results;
    if (m_resultsDamaged) {
        MessageBox::warning(this, FormatMessage(QStringLiteral("Soubor s výsledky %s je poškozený. Trénink poběží "
                                                               "bez historie a soubor zůstane, jak je."),
                                                FromNativePath(ResultsPath())));
    }
}

void PileupPage::Open()
{
    if (m_running) {
        return;
    }
    // Each setting is read with the same default Start writes it with, within the range of its
    // control.
    m_mode->setCurrentIndex(VlastniNastaveni.GetInt(kSection, "Rezim", 1, 0, 2));
    m_callers->setValue(VlastniNastaveni.GetInt(kSection, "Stanic", 4, 1, 12));
    m_duration->setCurrentIndex(VlastniNastaveni.GetInt(kSection, "Trvani", 0, 0, 2));
    m_exchange->setCurrentIndex(VlastniNastaveni.GetInt(kSection, "Vymena", 0, 0, 3));
    m_myExchange->setText(QString::fromLatin1(VlastniNastaveni.GetString(kSection, "MojeVymena", "15").c_str()));
    m_myCall->setText(QString::fromLatin1(VlastniNastaveni.GetString(kSection, "Znacka", "OK1RAV").c_str()));
    m_wpm->setValue(VlastniNastaveni.GetInt(kSection, "Wpm", 28, 10, 50));
    m_pitch->setValue(VlastniNastaveni.GetInt(kSection, "Ton", 600, 300, 1200));
    m_rit->setValue(VlastniNastaveni.GetInt(kSection, "Rit", 0, -500, 500));
    m_bandConditions->setChecked(VlastniNastaveni.GetBool(kSection, "Pasmo", true));

    ReadResults();
    // The name box's signals are held until the end of this method, so rebuilding its items does
    // not redraw the history chart on each change; the chart is drawn once below.
    const QSignalBlocker block(m_user);
    QStringList names;
    for (const PileupResult& r : m_results) {
        names << FromCp1250(r.user);
    }
    // The list holds the names found in the results plus the host's current name, each once; the
    // host's name is the one shown.
    const QString current = m_host.UserName();
    names << current;
    names.removeDuplicates();
    m_user->clear();
    m_user->addItems(names);
    m_user->setEditText(current);
    m_charts->ShowScores(ResultsOf(m_results, ToCp1250(User())));
    m_start->setFocus();
}

void PileupPage::SetRunning(bool running)
{
    m_running = running;
    // Setup controls are locked during a run; the dependent ones also follow the mode and the
    // exchange kind.
    for (QWidget* w : std::initializer_list<QWidget*> { m_user, m_mode, m_exchange, m_myCall, m_bandConditions }) {
        w->setEnabled(!running);
    }
    m_duration->setEnabled(!running && Mode() == PileupMode::TimedRun);
    m_callers->setEnabled(!running && Mode() != PileupMode::SingleCalls);
    m_myExchange->setEnabled(!running && Exchange() != ExchangeKind::Serial);
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    for (QLineEdit* edit : { m_call, m_rst, m_exch }) {
        // The entry fields are read-only while idle.
        edit->setReadOnly(!running);
    }
    // Export needs a finished run with at least one QSO.
    m_adif->setEnabled(!running && !m_log.empty());
    m_cabrillo->setEnabled(!running && !m_log.empty());
    if (running) {
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void PileupPage::Start()
{
    if (m_running) {
        return;
    }
    const std::string myCall = ToCp1250(ContestText(m_myCall->text()).simplified());
    // After cleaning, the own call must have at least three characters and no blank.
    if (myCall.size() < 3 || myCall.find(' ') != std::string::npos) {
        MessageBox::warning(this, TranslateString(QStringLiteral("Zadejte svou značku.")));
        m_myCall->setFocus();
        return;
    }
    if (Exchange() != ExchangeKind::Serial && MyExchange().empty()) {
        MessageBox::warning(this, TranslateString(QStringLiteral("Zadejte svou výměnu.")));
        m_myExchange->setFocus();
        return;
    }
    // Settings are saved only after the input has passed the checks, each with its default as the
    // last argument.
    VlastniNastaveni.SetInt(kSection, "Rezim", m_mode->currentIndex(), 1);
    VlastniNastaveni.SetInt(kSection, "Stanic", m_callers->value(), 4);
    VlastniNastaveni.SetInt(kSection, "Trvani", m_duration->currentIndex(), 0);
    VlastniNastaveni.SetInt(kSection, "Vymena", m_exchange->currentIndex(), 0);
    VlastniNastaveni.Set(kSection, "MojeVymena", ToCp1250(m_myExchange->text()), "15");
    VlastniNastaveni.Set(kSection, "Znacka", myCall, "OK1RAV");
    VlastniNastaveni.SetInt(kSection, "Wpm", m_wpm->value(), 28);
    VlastniNastaveni.SetInt(kSection, "Ton", m_pitch->value(), 600);
    VlastniNastaveni.SetInt(kSection, "Rit", m_rit->value(), 0);
    VlastniNastaveni.SetBool(kSection, "Pasmo", m_bandConditions->isChecked(), true);

    // One seed drives the call source, the simulator and the band, so a fixed test seed repeats a
    // whole run.
    const uint32_t seed = m_seedForTesting ? *m_seedForTesting
                                           : static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
    PileupSetup setup;
    setup.mode = Mode();
    setup.maxCallers = m_callers->value();
    setup.exchange = Exchange();
    setup.myCall = myCall;
    setup.myWpm = m_wpm->value();
    setup.seed = seed;
    // The keying is made first: the simulator measures every text through a raw pointer to it,
    // which stays valid as long as m_keying holds this object.
    m_keying = std::make_unique<PileupKeying>(m_host.Alphabet(), NastaveniProgramu);
    m_calls = NewPileupCallSource(seed);
    const PileupKeying* keying = m_keying.get();
    m_sim = std::make_unique<PileupSimulator>(setup, *m_calls, [keying](std::string_view text, int wpm) {
        return keying->DurationMs(text, wpm);
    });
    // A generator of our own with soft edges, made after the program's one so that it opens no
    // output, and kept: letting one go stops the shared output.
    const TToneGen* program = m_host.ToneGenerator();
    if (!m_tone) {
        m_tone = std::make_unique<TToneGen>();
    }
    if (program != nullptr) {
        m_tone->SetWaveform(program->Waveform());
    }
    m_tone->SetEdge(5);
    m_mixer = std::make_unique<PileupMixer>(*m_keying, *m_tone, kMixRate);
    ReceiverTuning tuning;
    tuning.centreHz = m_pitch->value();
    tuning.myPitchHz = m_pitch->value();
    tuning.ritHz = m_rit->value();
    m_mixer->SetTuning(tuning);
    // Without band conditions no band object exists, and the mixer is given null.
    m_band = m_bandConditions->isChecked() ? NewPileupBand(VlastniNastaveni, kMixRate, tuning.centreHz, seed) : nullptr;
    m_mixer->SetBand(m_band.get());
    std::unique_ptr<SoundOutput> output = m_soundForTesting ? m_soundForTesting() : m_host.OpenSound();
    if (output) {
        // At the program's volume, as every other sound.
        const auto level = static_cast<uint32_t>(TToneGen::MasterVolume()) * 0xFFFFu / 100;
        output->SetVolume(level | (level << 16));
    }
    m_playback = std::make_unique<PileupPlayback>(std::move(output));
    m_playback->Start(kMixRate);

    m_log.clear();
    m_check = LogCheck {};
    m_heard = 0;
    // A 30-minute timed run lasts 1,800,000 ms; 0 means no time limit, which Tick and ShowStatus
    // test for.
    m_durationMs = Mode() == PileupMode::TimedRun ? m_duration->currentData().toInt() * 60000.0 : 0;
    // Wall-clock seconds at the start; ShowLog and the exports add the QSO offsets to it.
    m_startUtc = QDateTime::currentSecsSinceEpoch();
    m_score->clear();
    ClearEntry();
    SetRunning(true);
    ShowLog();
    ShowStatus();
    // An empty rate clears the previous run's chart.
    m_charts->ShowRate({}, 1);
    m_call->setFocus();
}

void PileupPage::Send(const std::string& text)
{
    if (!m_running || text.empty()) {
        return;
    }
    // The text starts kReactMs from now. Playback restarts there and is refilled kLeadMs ahead, so
    // the sending is heard within that delay rather than after the sound already rendered.
    const double now = NowMs() + kReactMs;
    m_sim->Send(text, now);
    m_sent->setText(QStringLiteral("» ") + FromCp1250(text));
    m_playback->Restart(now);
    m_playback->Fill(*m_mixer, m_sim->OnAir(), NowMs(), NowMs() + kLeadMs);
}

void PileupPage::SendKeyed(const QString& text)
{
    const std::string message = ToCp1250(ContestText(text).simplified());
    Send(message);
    if (!m_running) {
        return;
    }
    // Keyed messages count as the function keys' do: a report is the exchange sent, and a TU after
    // it logs what the fields hold.
    const MessageFields fields = Fields();
    // The keyed text is read the way an operator's sending would be, against the own call.
    const OperatorMeaning meaning = ReadOperatorText(message, fields.myCall);
    if (meaning.report) {
        m_exchangeSent = true;
        if (m_rst->text().isEmpty()) {
            m_rst->setText(QStringLiteral("599"));
        }
    } else if (meaning.thanks && m_exchangeSent && !fields.call.empty() && !m_exch->text().trimmed().isEmpty()) {
        LogQsoNow();
    }
}

void PileupPage::Press(MessageKey key)
{
    if (!m_running) {
        return;
    }
    const MessageFields fields = Fields();
    // F5 and Ins send the worked call, so with an empty call field nothing is sent.
    if ((key == MessageKey::F5 || key == MessageKey::Insert) && fields.call.empty()) {
        return;
    }
    Send(MessageText(key, fields));
    switch (key) {
    case MessageKey::F2:
    case MessageKey::Insert:
        // Sending the exchange starts the QSO's second half: the received RST defaults to 599 and
        // the cursor moves to the received exchange.
        m_exchangeSent = true;
        if (m_rst->text().isEmpty()) {
            m_rst->setText(QStringLiteral("599"));
        }
        m_exch->setFocus();
        break;
    case MessageKey::F3:
        // TU logs only a complete QSO, with the exchange sent, a call and a received exchange;
        // otherwise it is only sent.
        if (m_exchangeSent && !fields.call.empty() && !m_exch->text().trimmed().isEmpty()) {
            LogQsoNow();
        }
        break;
    case MessageKey::F6:
        // QSO B4 drops the caller, so the fields are cleared.
        ClearEntry();
        break;
    default:
        break;
    }
}

void PileupPage::Enter()
{
    // Enter while idle starts a run.
    if (!m_running) {
        Start();
        return;
    }
    const MessageFields fields = Fields();
    EnterState state;
    state.callEmpty = fields.call.empty();
    state.exchangeSent = m_exchangeSent;
    state.exchangeReceived = !m_exch->text().trimmed().isEmpty();
    state.workedBefore = WorkedBefore(m_log, fields.call);
    state.callIsPartial = fields.call.find('?') != std::string::npos;
    // EnterSendsMessage picks the key from the QSO's state, so Enter walks a QSO through as the
    // function keys do; a call containing "?" counts as partial.
    Press(EnterSendsMessage(state));
}

void PileupPage::LogQsoNow()
{
    LogQso q;
    // The QSO's time in ms since the run's start.
    q.timeMs = NowMs();
    q.call = ToCp1250(ContestText(m_call->text()).trimmed());
    // The report sent is always 599, and an empty received RST is logged as 599 too.
    q.rstSent = "599";
    q.exchangeSent = MyExchange();
    q.rstReceived = m_rst->text().isEmpty() ? "599" : ToCp1250(m_rst->text().trimmed());
    q.exchangeReceived = ToCp1250(ContestText(m_exch->text()).simplified());
    m_log.push_back(q);
    ClearEntry();
    ShowLog();
    ShowStatus();
    // The rate chart is redrawn up to this QSO.
    ShowRate(q.timeMs);
}

void PileupPage::ClearEntry()
{
    m_call->clear();
    m_rst->clear();
    m_exch->clear();
    m_exchangeSent = false;
    // Clearing also resets m_exchangeSent, so the next QSO begins from its first half, and puts
    // the cursor back in the call field.
    m_call->setFocus();
}

void PileupPage::Tick()
{
    if (!m_running) {
        return;
    }
    const double now = NowMs();
    // A timed run ends on the first tick at or past its length.
    if (m_durationMs > 0 && now >= m_durationMs) {
        Finish();
        return;
    }
    // Stations that call again are rendered as soon as they are known.
    if (!m_sim->Advance(now + kLeadMs).empty()) {
        m_playback->Restart(std::max(now + kReactMs, 0.0));
    }
    // Every tick tops the rendered sound up to kLeadMs ahead of now.
    m_playback->Fill(*m_mixer, m_sim->OnAir(), now, now + kLeadMs);
    ShowStatus();
}

void PileupPage::ShowStatus()
{
    // While idle, the rate is worked out at time 0 and no clock is shown.
    const double now = m_running ? NowMs() : 0;
    QString text = FormatMessage(QStringLiteral("Spojení: %s"), QString::number(m_log.size()));
    text += QStringLiteral("   ")
        + FormatMessage(QStringLiteral("Rychlost: %s za hodinu"), QString::number(std::lround(QsoRate(m_log, now))));
    if (m_running && m_durationMs > 0) {
        // A timed run shows the time left; any other run shows the time elapsed.
        text += QStringLiteral("   ") + FormatMessage(QStringLiteral("Zbývá: %s"), Clock(m_durationMs - now));
    } else if (m_running) {
        text += QStringLiteral("   ") + FormatMessage(QStringLiteral("Čas: %s"), Clock(now));
    }
    m_status->setText(text);
}

void PileupPage::ShowLog()
{
    // The grid is rebuilt whole on every change. Rows beyond m_check's QSOs, of which there are
    // none until Finish, get an empty check cell.
    m_grid->setRowCount(static_cast<int>(m_log.size()));
    for (int r = 0; r < static_cast<int>(m_log.size()); ++r) {
        const LogQso& q = m_log[static_cast<size_t>(r)];
        // The wall time is the start plus the whole seconds into the run; only the first four
        // characters of UtcTime are shown.
        const int64_t at = m_startUtc + static_cast<int64_t>(q.timeMs / 1000);
        const QString time = QString::fromLatin1(UtcTime(at).substr(0, 4).c_str());
        const bool checked = static_cast<size_t>(r) < m_check.qsos.size();
        const QString cells[] = { QString::number(r + 1),          time,
                                  FromCp1250(q.call),              FromCp1250(q.rstSent),
                                  FromCp1250(q.exchangeSent),      FromCp1250(q.rstReceived),
                                  FromCp1250(q.exchangeReceived),  checked ? Verdict(m_check.qsos[static_cast<size_t>(r)]) : QString() };
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (checked && m_check.qsos[static_cast<size_t>(r)].verdict != QsoVerdict::Good) {
                // A QSO the check did not accept gets light red cells, tinted to stay readable on
                // the current palette.
                const QColor tint = ReadableTint(QColor(255, 224, 224), m_grid->palette());
                item->setBackground(tint);
                item->setForeground(ReadableColour(QColor(160, 0, 0), tint));
            }
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->scrollToBottom();
}

void PileupPage::Finish()
{
    if (!m_running) {
        return;
    }
    // At least 1 ms, so the rate chart gets a positive end.
    const double end = std::max(NowMs(), 1.0);
    m_playback->Stop();
    SetRunning(false);
    // Playback stops and the controls unlock before the log is checked against the stations' own
    // logs; the last argument tells the check whether the exchange is a serial number.
    m_check = CheckLog(m_log, m_sim->StationLogs(), Exchange() == ExchangeKind::Serial);
    ShowLog();
    ShowResult();
    ShowRate(end);

    // Only a run with QSOs is recorded.
    if (!m_log.empty()) {
        PileupResult r;
        r.user = ToCp1250(User());
        r.date = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        static const char* const modes[] = { "single", "pileup", "run" };
        // Indexed by the mode, so this array must keep the order of PileupMode.
        r.mode = modes[static_cast<int>(Mode())];
        // Rounded to whole minutes: 95 s gives 2.
        r.minutes = static_cast<int>(std::lround(end / 60000));
        r.qsos = static_cast<int>(m_log.size());
        r.good = m_check.good;
        r.multipliers = m_check.multipliers;
        r.score = m_check.score;
        r.busted = m_check.busted;
        r.notInLog = m_check.notInLog;
        r.dupes = m_check.dupes;
        r.wrongExchange = m_check.wrongExchange;
        // QSOs per hour over at least one minute: 5 QSOs in 30 s count as 300 an hour, not 600.
        r.rate = static_cast<double>(m_log.size()) * 3600000.0 / std::max(end, 60000.0);
        const QString path = FromNativePath(ResultsPath());
        UmisteniSouboru.PrepareFolderFor(ResultsPath());
        // A damaged file is never written. The result is still added to m_results below, so this
        // session's chart shows it.
        switch (m_resultsDamaged ? ResultsWrite::Damaged : AppendResult(ResultsPath(), r)) {
        case ResultsWrite::Written:
            break;
        case ResultsWrite::Damaged:
            MessageBox::warning(this, FormatMessage(QStringLiteral("Výsledek nebyl uložen: soubor s výsledky %s je "
                                                                   "poškozený."), path));
            break;
        case ResultsWrite::Failed:
            MessageBox::warning(this, FormatMessage(QStringLiteral("Výsledek se nepodařilo uložit do souboru %s."), path));
            break;
        }
        m_results.push_back(r);
    }
    m_charts->ShowScores(ResultsOf(m_results, ToCp1250(User())));
    m_start->setFocus();
}

void PileupPage::ShowRate(double endMs)
{
    // A dozen bars at most, of whole minutes (a timed run's bars are as long from its start).
    const double span = std::max(endMs, m_durationMs);
    // Example: a 30-minute timed run spans 1,800,000 ms, and 30/12 = 2.5 rounds up to 3-minute
    // bins; a 10-minute run gets 1-minute bins.
    const double binMinutes = std::max(1.0, std::ceil(span / 60000.0 / 12));
    m_charts->ShowRate(RateByBin(m_log, std::max(endMs, 1.0), binMinutes * 60000), binMinutes);
}

void PileupPage::ShowResult()
{
    const LogCheck& c = m_check;
    QStringList parts;
    parts << FormatMessage(QStringLiteral("Spojení: %s"), QString::number(m_log.size()))
          << FormatMessage(QStringLiteral("dobře: %s"), QString::number(c.good))
          << FormatMessage(QStringLiteral("chybná značka: %s"), QString::number(c.busted))
          << FormatMessage(QStringLiteral("chybná výměna: %s"), QString::number(c.wrongExchange))
          << FormatMessage(QStringLiteral("není v deníku: %s"), QString::number(c.notInLog))
          << FormatMessage(QStringLiteral("duplicitní: %s"), QString::number(c.dupes));
    // Two lines: the counts by verdict, then multipliers, score and claimed score.
    QString text = parts.join(QStringLiteral(", ")) + QLatin1Char('\n');
    text += FormatMessage(QStringLiteral("Násobiče (prefixy): %s"), QString::number(c.multipliers)) + QStringLiteral("   ")
        + FormatMessage(QStringLiteral("Skóre: %s"), QString::number(c.score)) + QStringLiteral("   ")
        + FormatMessage(QStringLiteral("(deklarováno %s)"), QString::number(c.claimedScore));
    m_score->setText(text);
}

void PileupPage::Export(bool adif)
{
    if (m_log.empty()) {
        return;
    }
    const FileDialog::Result chosen = adif
        ? FileDialog::getSaveFileName(this, TranslateString(QStringLiteral("Uložit deník jako ADIF")),
                                      TranslateString(QStringLiteral("Deník ADIF (*.adi)|*.adi|Všechny soubory|*")),
                                      QStringLiteral("adi"))
        : FileDialog::getSaveFileName(this, TranslateString(QStringLiteral("Uložit deník jako Cabrillo")),
                                      TranslateString(QStringLiteral("Deník Cabrillo (*.log)|*.log|Všechny soubory|*")),
                                      QStringLiteral("log"));
    // An empty path means the dialog was cancelled.
    if (chosen.path.isEmpty()) {
        return;
    }
    LogExportInfo info;
    // The export uses the own call as the field holds it now.
    info.myCall = ToCp1250(ContestText(m_myCall->text()).simplified());
    info.startUtcSeconds = m_startUtc;
    info.exchange = Exchange();
    info.claimedScore = m_check.claimedScore;
    const std::string text = adif ? WriteAdif(m_log, info) : WriteCabrillo(m_log, info);
    // A failed write only shows a message; the log stays in memory for another try.
    if (!WriteFileAtomic(NativePath(chosen.path), text)) {
        MessageBox::warning(this, FormatMessage(QStringLiteral("Deník se nepodařilo uložit do souboru %s."), chosen.path));
    }
}

void PileupPage::Close()
{
    if (m_running) {
        m_playback->Stop();
        SetRunning(false);   // a run cut short is not recorded
    }
    m_host.Leave(this);
}

void PileupPage::Relabel()
{
    // Retranslates the texts no language-file path reaches, the grid headers and the combo items,
    // from the same Czech sources the constructor uses; RST is left as it is.
    m_grid->setHorizontalHeaderLabels({ TranslateString(QStringLiteral("Č.")), TranslateString(QStringLiteral("Čas")),
                                        TranslateString(QStringLiteral("Značka")), QStringLiteral("RST"),
                                        TranslateString(QStringLiteral("Odesláno")), QStringLiteral("RST"),
                                        TranslateString(QStringLiteral("Přijato")),
                                        TranslateString(QStringLiteral("Kontrola")) });
    const char* const modes[] = { "Jednotlivé stanice", "Pileup", "Závod na čas" };
    for (int i = 0; i < 3; ++i) {
        m_mode->setItemText(i, TranslateString(QString::fromUtf8(modes[i])));
    }
    const char* const exchanges[] = { "Pořadové číslo", "Zóna", "Stát", "Jméno" };
    for (int i = 0; i < 4; ++i) {
        m_exchange->setItemText(i, TranslateString(QString::fromUtf8(exchanges[i])));
    }
    ShowStatus();
    // The log and the result build their texts when drawn, so they are redrawn only when a checked
    // run is on show.
    if (!m_running && !m_check.qsos.empty()) {
        ShowLog();
        ShowResult();
    }
}
