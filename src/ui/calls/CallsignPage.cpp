/*
 * A tab page for callsign training with two modes. In the run mode, whole callsigns are typed and
 * confirmed with Enter. In the ICR mode, each single character is answered by one keystroke. Open
 * loads the history and the stored setup. Start saves the setup, builds either m_run or m_icr
 * (never both), and plays the current item. Answer and IcrKey score the item, then show and
 * announce the verdict; after that they either call Finish or start the single-shot m_next, which
 * plays the next item after m_pauseMs. Finish appends a record to the history file, while Stop
 * throws the run away without writing anything.
 */
#include "calls/CallsignPage.h"
#include "window/WindowPlacement.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QChartView>
#include <algorithm>
#include <cmath>

#include "a11y/Announcer.h"
#include "a11y/SpokenAnswers.h"
#include "calls/CallsCharts.h"
#include "core/band/BandPlayback.h"
#include "core/band/QrmStation.h"
#include "core/calls/CallGenerator.h"
#include "core/calls/CallList.h"
#include "core/paths/ProgramPaths.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/text/FileIO.h"
#include "core/tone/SoundOutput.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "koch/KochPrehravani.h"
#include "platform/Texts.h"
#include "a11y/PaletteColours.h"

namespace
{
// The red of wrong characters, readable on the desktop's colours.
QString Red()
{
    return HtmlColour(QColor(0xc0, 0, 0), nullptr);
}

// The settings section that holds every value this page stores. The default constants below are
// used both when reading the values in Open and when writing them in SaveSetup.
constexpr std::string_view kSection = "Volacky";
constexpr const char* kHistoryFile = "volacky-historie.txt";
constexpr const char* kPrefixFile = "prefixy.dat";
constexpr int kDefaultCount = 50;
constexpr int kDefaultWpm = 20;
constexpr int kDefaultStep = 2;

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression; Retranslate later finds some of these widgets by name.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Maps each byte to one Latin-1 character and then HTML-escapes it, so a call containing '<' or
// '&' cannot break the surrounding markup.
QString Html(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
}

// The copy against its call: right characters plain; a wrong, missing ("_") or extra character in
// red and underlined, with "^" under it on the second line, so the mark does not rely on colour.
QString MarkedCopy(const CallResult& r)
{
    QString line;
    QString marks;
    // The loop handles one alignment step per character position, and marks grows by exactly one
    // character per step, so each '^' sits under its step inside the <pre>. For example, if the
    // copy "OK1B" of the call "OK1AB" is aligned with A as Vynechany, the first line reads "OK1_B"
    // and the second reads "   ^ ".
    for (const KrokZarovnani& k : r.steps) {
        if (k.Druh == DruhKroku::Shoda) {
            line += Html(std::string(1, r.call[static_cast<size_t>(k.Odeslany)]));
            marks += QLatin1Char(' ');
            continue;
        }
        const std::string shown = k.Druh == DruhKroku::Vynechany ? "_" : std::string(1, r.copy[static_cast<size_t>(k.Opsany)]);
        line += QStringLiteral("<span style=\"color:%1;text-decoration:underline;font-weight:bold\">").arg(Red())
            + Html(shown) + QStringLiteral("</span>");
        marks += QLatin1Char('^');
    }
    // A right copy has no wrong steps, so the marks line is left out.
    if (r.right)
        return QStringLiteral("<pre style=\"margin:0\">") + line + QStringLiteral("</pre>");
    return QStringLiteral("<pre style=\"margin:0\">") + line + QStringLiteral("\n<span style=\"color:%1\">").arg(Red())
        + marks + QStringLiteral("</span></pre>");
}
} // namespace

// The player is given a factory that asks the host on every call, so it picks up a generator that
// makeGenerator creates later. It returns nullptr when the host supplies none.
CallsignPage::CallsignPage(CallsignHost host, QWidget* parent)
    : QWidget(parent)
    , m_host(std::move(host))
    , m_player(new KochPrehravani(
          [this] { return m_host.generator ? m_host.generator() : nullptr; }, this))
    , m_charts(std::make_unique<CallsCharts>(this))
{
    setObjectName(QStringLiteral("tabVolacky"));
    // The main window keeps its main tool bar on this page.
    setProperty("keepsMainBar", true);
    // F6 replays the call here.
    setProperty("ownsFunctionKeys", true);
    // The settings box sits on the left and the run box on the right with twice its stretch; the
    // charts row is below, sharing the height equally with the top row.
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top, 1);

    auto* setup = Named(new QGroupBox(this), "groupVolackyNastaveni");
    auto* grid = new QGridLayout(setup);
    m_user = Named(new QComboBox(setup), "comboVolackyUzivatel");
    m_user->setEditable(true);
    m_mode = Named(new QComboBox(setup), "comboVolackyRezim");
    // The two empty items get their texts in Retranslate. Index 0 means callsign runs or the
    // prefix table, and index 1 means the ICR drill or a list file; the rest of the page branches
    // on these indices.
    m_mode->addItems({QString(), QString()});
    m_source = Named(new QComboBox(setup), "comboVolackyZdroj");
    m_source->addItems({QString(), QString()});
    m_chooseList = Named(new QPushButton(setup), "buttonVolackySeznam");
    m_listName = Named(new QLabel(setup), "labelVolackySeznamSoubor");
    m_wpm = Named(new QSpinBox(setup), "spinVolackyRychlost");
    m_wpm->setRange(5, 80);
    m_wpm->setSuffix(QStringLiteral(" WPM"));
    m_step = Named(new QSpinBox(setup), "spinVolackyKrok");
    m_step->setRange(0, 10);
    m_step->setSuffix(QStringLiteral(" WPM"));
    m_count = Named(new QSpinBox(setup), "spinVolackyPocet");
    m_count->setRange(1, 500);
    m_start = Named(new QPushButton(setup), "buttonVolackyZacit");
    auto* close = Named(new QPushButton(setup), "buttonVolackyZavrit");
    // The order of these rows must match the labels array in Retranslate, which assigns texts to
    // m_labels by position.
    const std::pair<const char*, QWidget*> rows[] = {
        {"labelVolackyUzivatel", m_user}, {"labelVolackyRezim", m_mode},  {"labelVolackyZdroj", m_source},
        {"labelVolackyRychlost", m_wpm},  {"labelVolackyKrok", m_step},   {"labelVolackyPocet", m_count}};
    int row = 0;
    for (const auto& [name, field] : rows) {
        auto* label = Named(new QLabel(setup), name);
        label->setBuddy(field);
        m_labels.append(label);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        // The list chooser takes its own row right under the source row, so row advances twice on
        // that pass.
        if (field == m_source) {
            ++row;
            grid->addWidget(m_chooseList, row, 0);
            grid->addWidget(m_listName, row, 1);
        }
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(close);
    grid->addLayout(buttons, row, 0, 1, 2);
    // The stretch row below the buttons keeps the fields packed at the top of the box.
    grid->setRowStretch(row + 1, 1);
    top->addWidget(setup);

    auto* runBox = Named(new QGroupBox(this), "groupVolackyBeh");
    auto* runLayout = new QVBoxLayout(runBox);
    m_status = Named(new QLabel(runBox), "labelVolackyStav");
    m_copy = Named(new QLineEdit(runBox), "editVolackyOpis");
    // The copy field and the feedback label share this enlarged monospace font, so the '^' marks
    // line up under the characters they point to.
    QFont big = m_copy->font();
    big.setPointSize(big.pointSize() + 8);
    big.setFamily(QStringLiteral("Monospace"));
    big.setStyleHint(QFont::TypeWriter);
    m_copy->setFont(big);
    m_feedback = Named(new QLabel(runBox), "labelVolackyOdezva");
    m_feedback->setTextFormat(Qt::RichText);
    m_feedback->setFont(big);
    auto* runButtons = new QHBoxLayout;
    m_replay = Named(new QPushButton(runBox), "buttonVolackyZnovu");
    m_stop = Named(new QPushButton(runBox), "buttonVolackyStop");
    runButtons->addWidget(m_replay);
    runButtons->addWidget(m_stop);
    runButtons->addStretch(1);
    runLayout->addWidget(m_status);
    runLayout->addWidget(m_copy);
    runLayout->addWidget(m_feedback);
    runLayout->addLayout(runButtons);
    m_score = Named(new QLabel(runBox), "labelVolackySkore");
    m_best = Named(new QLabel(runBox), "labelVolackyRekord");
    runLayout->addWidget(m_score);
    runLayout->addWidget(m_best);
    m_result = Named(new QTextBrowser(runBox), "textVolackyVysledek");
    runLayout->addWidget(m_result, 1);
    top->addWidget(runBox, 2);

    auto* charts = new QHBoxLayout;
    charts->addWidget(m_charts->runs());
    charts->addWidget(m_charts->icr());
    main->addLayout(charts, 1);

    // m_next is the pause before the next item. While it is active, Answer, Replay and IcrKey
    // ignore input, so nothing can be answered twice.
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, [this] { PlayCurrent(); });
    connect(m_start, &QPushButton::clicked, this, &CallsignPage::Start);
    // Closing stops any run, hides this tab and returns to the first tab. m_pages is null unless
    // InstallCallsignTrainer set it.
    connect(close, &QPushButton::clicked, this, [this] {
        Stop();
        if (m_pages != nullptr && m_pages->indexOf(this) >= 0) {
            m_pages->setTabVisible(m_pages->indexOf(this), false);
            m_pages->setCurrentIndex(0);
        }
    });
    connect(m_stop, &QPushButton::clicked, this, &CallsignPage::Stop);
    connect(m_replay, &QPushButton::clicked, this, &CallsignPage::Replay);
    connect(m_chooseList, &QPushButton::clicked, this, &CallsignPage::ChooseList);
    // Enter starts a run when idle and confirms a copy in the run mode. In the ICR mode it does
    // nothing while running, because keys are answered as they are typed.
    connect(m_copy, &QLineEdit::returnPressed, this, [this] {
        if (!m_running)
            Start();
        else if (m_run)
            Answer();
    });
    // textEdited fires only on user edits, so the clear() inside IcrKey does not call IcrKey
    // again.
    connect(m_copy, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_running && m_icr)
            IcrKey(text);
    });
    // A change of mode or source re-applies SetRunning, so the controls that depend on the mode
    // are enabled or disabled and the status text follows.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { SetRunning(m_running); });
    // Another user's high score and charts.
    connect(m_user, &QComboBox::currentTextChanged, this, [this] {
        if (!m_running)
            ShowHistory();
    });
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] { SetRunning(m_running); });
    // This context limits F6 and Esc to moments when focus is inside this page.
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    f6->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f6, &QShortcut::activated, this, &CallsignPage::Replay);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &CallsignPage::Stop);

    Retranslate();
    SetRunning(false);
}

CallsignPage::~CallsignPage() = default;

void CallsignPage::Retranslate()
{
    setWindowTitle(TranslateString(QStringLiteral("Volací znaky")));
    findChild<QGroupBox*>(QStringLiteral("groupVolackyNastaveni"))->setTitle(TranslateString(QStringLiteral("Nastavení")));
    findChild<QGroupBox*>(QStringLiteral("groupVolackyBeh"))->setTitle(TranslateString(QStringLiteral("Běh")));
    // Six texts, in the same order as the rows built in the constructor; adding a row needs an
    // entry here too.
    const QString labels[] = {TranslateString(QStringLiteral("Uživatel:")), TranslateString(QStringLiteral("Režim:")),
                              TranslateString(QStringLiteral("Volačky:")),
                              TranslateString(QStringLiteral("Počáteční rychlost:")),
                              TranslateString(QStringLiteral("Krok rychlosti:")),
                              TranslateString(QStringLiteral("Počet:"))};
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(labels[i]);
    m_mode->setItemText(0, TranslateString(QStringLiteral("Běh volacích znaků")));
    m_mode->setItemText(1, TranslateString(QStringLiteral("ICR: okamžité poznání znaku")));
    m_source->setItemText(0, TranslateString(QStringLiteral("Tvořené z tabulky prefixů")));
    m_source->setItemText(1, TranslateString(QStringLiteral("Ze seznamu volaček")));
    m_chooseList->setText(TranslateString(QStringLiteral("Seznam...")));
    m_start->setText(TranslateString(QStringLiteral("Začít (Enter)")));
    findChild<QPushButton*>(QStringLiteral("buttonVolackyZavrit"))->setText(TranslateString(QStringLiteral("Zavřít")));
    m_replay->setText(TranslateString(QStringLiteral("Znovu (F6)")));
    m_stop->setText(TranslateString(QStringLiteral("Ukončit (Esc)")));
    // The placeholder is used only without a path; otherwise the file name set by Open or
    // ChooseList stays.
    if (m_listPath.isEmpty())
        m_listName->setText(TranslateString(QStringLiteral("(žádný soubor)")));
    if (m_pages != nullptr && m_pages->indexOf(this) >= 0)
        m_pages->setTabText(m_pages->indexOf(this), windowTitle());
    ShowStatus();
    if (!m_running)
        ShowHistory();
}

bool CallsignPage::Playing() const
{
    // True while a sign is sounding or during the pause before the next one.
    return m_player->Bezi() || m_next.isActive();
}

QString CallsignPage::User() const
{
    const QString name = m_user->currentText().trimmed();
    // A blank name is stored and looked up as "Anonym", so every record has a user.
    return name.isEmpty() ? QStringLiteral("Anonym") : name;
}

std::string CallsignPage::HistoryFile() const
{
    return UmisteniSouboru.UserFile(kHistoryFile);
}

uint64_t CallsignPage::Seed()
{
    // With a test seed set, each call takes the next consecutive value, so runs repeat exactly;
    // otherwise a fresh seed is used.
    if (m_testSeed)
        return (*m_testSeed)++;
    return FreshBandSeed();
}

void CallsignPage::Open()
{
    const HistoryRead read = ReadCallsHistory(HistoryFile());
    m_history = read.history;
    // m_historyCorrupt still holds the previous result here, so a file that stays bad is reported
    // only once. A successful read clears the flag, and while the flag is set, Finish writes
    // nothing.
    if (read.state != HistoryState::Read && !m_historyCorrupt) {
        MessageBox::warning(this, FormatMessage(QStringLiteral("Soubor s historií %s je poškozený nebo nečitelný. "
                                                               "Trénink poběží bez historie a soubor zůstane, jak je."),
                                                FromNativePath(HistoryFile())));
    }
    m_historyCorrupt = read.state != HistoryState::Read;
    QString user = FromCp1250(VlastniNastaveni.GetString(kSection, "Uzivatel", ""));
    // Without a stored name, whoever trained last.
    if (user.isEmpty() && !m_history.runs.empty())
        user = FromCp1250(m_history.runs.back().user);
    m_user->clear();
    for (const std::string& u : HistoryUsers(m_history))
        m_user->addItem(FromCp1250(u));
    m_user->setCurrentText(user);
    // The limits passed to GetInt match the ranges the constructor set on the combos and spin
    // boxes.
    m_mode->setCurrentIndex(VlastniNastaveni.GetInt(kSection, "Rezim", 0, 0, 1));
    m_source->setCurrentIndex(VlastniNastaveni.GetInt(kSection, "Zdroj", 0, 0, 1));
    m_listPath = FromNativePath(VlastniNastaveni.GetString(kSection, "Seznam", ""));
    if (!m_listPath.isEmpty())
        m_listName->setText(m_listPath.section(QLatin1Char('/'), -1));
    m_wpm->setValue(VlastniNastaveni.GetInt(kSection, "Wpm", kDefaultWpm, 5, 80));
    m_step->setValue(VlastniNastaveni.GetInt(kSection, "Krok", kDefaultStep, 0, 10));
    m_count->setValue(VlastniNastaveni.GetInt(kSection, "Pocet", kDefaultCount, 1, 500));
    // Retranslate runs after the loading, so the list label and the best score shown by
    // ShowHistory reflect the loaded path and user.
    Retranslate();
    SetRunning(false);
    m_copy->setFocus();
}

void CallsignPage::SaveSetup()
{
    VlastniNastaveni.Set(kSection, "Uzivatel", ToCp1250(m_user->currentText().trimmed()), "");
    VlastniNastaveni.SetInt(kSection, "Rezim", m_mode->currentIndex(), 0);
    VlastniNastaveni.SetInt(kSection, "Zdroj", m_source->currentIndex(), 0);
    VlastniNastaveni.Set(kSection, "Seznam", NativePath(m_listPath), "");
    VlastniNastaveni.SetInt(kSection, "Wpm", m_wpm->value(), kDefaultWpm);
    VlastniNastaveni.SetInt(kSection, "Krok", m_step->value(), kDefaultStep);
    VlastniNastaveni.SetInt(kSection, "Pocet", m_count->value(), kDefaultCount);
}

void CallsignPage::ChooseList()
{
    const FileDialog::Result chosen = FileDialog::getOpenFileName(
        this, TranslateString(QStringLiteral("Seznam volaček")),
        TranslateString(QStringLiteral("Seznamy volaček|*.txt;*.scp;*.SCP|Všechny soubory|*.*")), QString());
    // Cancelling the dialog leaves the path and the source unchanged.
    if (chosen.path.isEmpty())
        return;
    m_listPath = chosen.path;
    m_listName->setText(m_listPath.section(QLatin1Char('/'), -1));
    // Choosing a file also switches the source to the list.
    m_source->setCurrentIndex(1);
}

bool CallsignPage::PrepareCalls(std::vector<std::string>& calls)
{
    const auto count = static_cast<size_t>(m_count->value());
    // The list source asks for a file if none is set, and returns false on a cancelled choice, an
    // unreadable file or a list with no calls; Start then stays idle.
    if (m_source->currentIndex() == 1) {
        if (m_listPath.isEmpty())
            ChooseList();
        if (m_listPath.isEmpty())
            return false;
        const std::optional<std::string> bytes = ReadFileBytes(NativePath(m_listPath));
        if (!bytes) {
            MessageBox::warning(this, FormatMessage(QStringLiteral("Seznam volaček %s nelze přečíst."), m_listPath));
            return false;
        }
        const std::vector<std::string> list = ParseCallList(*bytes);
        if (list.empty()) {
            MessageBox::warning(this, FormatMessage(QStringLiteral("V souboru %s není žádná volačka."), m_listPath));
            return false;
        }
        // The run length is whatever DrawCalls returns; Start takes it from calls.size(), not from
        // the spin box.
        calls = DrawCalls(list, count, Seed());
        return true;
    }
    // If the prefix file is not found or not readable, the generator gets an empty table.
    std::vector<PrefixEntry> table;
    if (const std::optional<std::string> bytes = ReadFileBytes(UmisteniSouboru.Find(kPrefixFile)))
        table = ParsePrefixTable(*bytes);
    CallGenerator generator(table, Seed());
    for (size_t i = 0; i < count; ++i)
        calls.push_back(generator.Next());
    return true;
}

void CallsignPage::Start()
{
    // A second Start during a run is ignored.
    if (m_running)
        return;
    SaveSetup();
    // The previous run, drill and feedback are dropped before preparing, so a cancelled list
    // choice leaves an idle page with empty feedback.
    m_run.reset();
    m_icr.reset();
    m_lastFeedback.clear();
    m_feedback->clear();
    if (m_mode->currentIndex() == 0) {
        std::vector<std::string> calls;
        if (!PrepareCalls(calls))
            return;
        RunSettings s;
        s.calls = static_cast<int>(calls.size());
        s.startWpm = m_wpm->value();
        s.stepWpm = m_step->value();
        m_run.emplace(std::move(calls), s);
    } else {
        m_icr.emplace(kIcrCharacters, Seed());
        // m_icrCount is the total number of characters and m_icrLeft the number still to answer;
        // the first character is chosen before anything plays.
        m_icrCount = m_icrLeft = m_count->value();
        m_icr->Next();
    }
    // The generator is made before PlayCurrent, so the player's factory finds it.
    if (m_host.makeGenerator)
        m_host.makeGenerator();
    m_result->clear();
    SetRunning(true);
    m_copy->clear();
    m_copy->setFocus();
    PlayCurrent();
}

void CallsignPage::PlayCurrent()
{
    if (!m_running)
        return;
    std::string text;
    // The ICR drill plays at the start speed; a run plays at its current speed, which can change
    // from call to call.
    int wpm = m_wpm->value();
    if (m_run) {
        text = m_run->Current();
        wpm = m_run->Wpm();
    } else if (m_icr) {
        text = std::string(1, m_icr->Current());
    }
    TNastaveniProgramu n = NastaveniProgramu;
    // A copy of the program settings with the dot length taken from the speed. Its floor of 1 ms
    // keeps a very high speed from giving an empty dot.
    n.DelkaTecky = std::max(1, static_cast<int>(std::lround(DotMsFromWpm(wpm))));
    PlaybackSchedule schedule = BuildSchedule(PlainToNotation(text, n.StandardniTecka, n.StandardniCarka), n,
                                              SoundOutput::kStreamRate);
    // The schedule's length in samples is multiplied by 1000 before dividing by the stream rate,
    // so the milliseconds keep their integer precision.
    const auto ms = static_cast<int>(schedule.totalLength * 1000 / SoundOutput::kStreamRate);
    auto play = [this, schedule = std::move(schedule)] { m_player->Spust(schedule); };
    if (m_run) {
        // In the run mode, the call, its length in ms and the start of playback are handed to
        // SpokenAnswers.
        SpokenAnswers::Of(this)->Present(text, ms, std::move(play));
    } else {
        play(); // the reaction time of the ICR drill runs from the end of the sign
    }
    ShowStatus();
}

void CallsignPage::Replay()
{
    // Replay works only in the run mode while running and outside the pause; the status text tells
    // the user that a replay is worth a quarter of the points.
    if (!m_running || !m_run || m_next.isActive())
        return;
    m_run->Replay();
    PlayCurrent();
    m_copy->setFocus();
}

void CallsignPage::Answer()
{
    if (!m_run || m_next.isActive())
        return;
    // Sound and speech stop first, so confirming an answer cuts the current call short.
    m_player->Zastav();
    SpokenAnswers::Of(this)->Stop();
    const CallResult& r = m_run->Answer(m_copy->text().toStdString());
    m_copy->clear();
    // The feedback is a tick or a cross, the call, and then either the points or the marked copy.
    m_lastFeedback = (r.right ? QStringLiteral("&#10003; ") : QStringLiteral("&#10007; ")) + Html(r.call)
        + QStringLiteral(" &nbsp; ") + (r.right ? QStringLiteral("+") + QString::number(r.points) : MarkedCopy(r));
    m_feedback->setText(m_lastFeedback);
    AnnounceVerdict(r.right);
    // After the last call, Finish runs at once with no pause.
    if (m_run->Finished()) {
        Finish();
        return;
    }
    ShowStatus();
    m_next.start(m_pauseMs);
}

void CallsignPage::AnnounceVerdict(bool right)
{
    // The marks of the shown verdict (a tick or a cross, the wrong signs underlined) said in words.
    QString verdict = QTextDocumentFragment::fromHtml(m_lastFeedback).toPlainText().simplified();
    // Everything up to the first space is the tick or cross, so it is cut off. For example, "✓
    // OK1AB +12" is announced as the verdict word followed by ": OK1AB +12".
    verdict.remove(0, verdict.indexOf(QLatin1Char(' ')) + 1);
    Announce(m_feedback, TranslateString(right ? QStringLiteral("Správně") : QStringLiteral("Chybně"))
                             + QStringLiteral(": ") + verdict);
}

void CallsignPage::IcrKey(const QString& text)
{
    // The field is cleared at once, so each keystroke arrives as text whose last character is the
    // key just pressed; keys pressed during the pause are dropped.
    m_copy->clear();
    if (text.isEmpty() || m_next.isActive())
        return;
    const QChar typed = text.back();
    // The reaction time is the amount by which Uplynulo exceeds Delka, converted from samples to
    // ms. A key pressed before the sign ends counts as 0 ms.
    const double ms = std::max<double>(0, static_cast<double>(m_player->Uplynulo() - m_player->Delka()) * 1000.0
                                              / SoundOutput::kStreamRate);
    m_player->Zastav();
    const char asked = m_icr->Current();
    // A key outside Latin-1 becomes 0 here and is judged against the asked character like any
    // other key.
    const bool right = m_icr->Answer(typed.toLatin1(), ms);
    --m_icrLeft;
    m_lastFeedback = (right ? QStringLiteral("&#10003; ") : QStringLiteral("&#10007; "))
        + Html(std::string(1, asked)) + QStringLiteral(" &nbsp; ")
        + (right ? QString::number(std::lround(ms)) + QStringLiteral(" ms")
                 : QStringLiteral("<span style=\"color:%1;text-decoration:underline\">").arg(Red())
                       + QString(typed).toHtmlEscaped() + QStringLiteral("</span>"));
    m_feedback->setText(m_lastFeedback);
    AnnounceVerdict(right);
    // The drill ends after m_icrCount answers. Otherwise Next runs before ShowStatus, so the
    // status already shows the next number.
    if (m_icrLeft <= 0) {
        Finish();
        return;
    }
    m_icr->Next();
    ShowStatus();
    m_next.start(m_pauseMs);
}

void CallsignPage::Stop()
{
    // Stop drops the run or the drill without calling Finish, so no record is written.
    if (!m_running)
        return;
    m_player->Zastav();
    SpokenAnswers::Of(this)->Stop();
    m_next.stop();
    SetRunning(false);
    m_run.reset();
    m_icr.reset();
    m_feedback->setText(TranslateString(QStringLiteral("Běh byl ukončen; nic se nezapsalo.")));
    ShowStatus();
}

void CallsignPage::Finish()
{
    m_player->Zastav();
    m_next.stop();
    SetRunning(false);
    const std::string user = ToCp1250(User());
    const std::string date = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    // The best score is read before the append, so it is the best of earlier runs.
    const int before = HighScore(m_history, user);
    std::string line;
    if (m_run) {
        line = FormatRecord(CallRunRecord {user, date, m_run->Score(), m_run->TopWpm(), m_run->RightCopies(),
                                           static_cast<int>(m_run->Count()), m_wpm->value()});
    } else if (m_icr) {
        IcrRecord r {user, date, {}};
        // Only characters that were asked at least once go into the ICR record, each with its mean
        // time rounded to whole ms.
        for (const IcrDrill::Stat& s : m_icr->Stats()) {
            if (s.right + s.wrong > 0)
                r.characters.push_back({s.character, s.right, s.wrong, static_cast<int>(std::lround(s.MeanMs()))});
        }
        line = FormatRecord(r);
    }
    // Nothing is appended while the history is marked corrupt. Only a successful append rereads
    // the file, so the charts include the run just finished.
    if (!m_historyCorrupt) {
        const HistoryWrite written = AppendRecord(HistoryFile(), line);
        if (written == HistoryWrite::Corrupt) {
            m_historyCorrupt = true;
            MessageBox::warning(this, FormatMessage(QStringLiteral("Soubor s historií %s je poškozený nebo nečitelný. "
                                                                   "Trénink poběží bez historie a soubor zůstane, jak je."),
                                                    FromNativePath(HistoryFile())));
        } else if (written == HistoryWrite::WriteError) {
            MessageBox::warning(this, FormatMessage(QStringLiteral("Výsledek nelze zapsat do souboru %s."),
                                                    FromNativePath(HistoryFile())));
        } else {
            m_history = ReadCallsHistory(HistoryFile()).history;
        }
    }
    // A new user name joins the combo, so it can be chosen next time.
    if (m_user->findText(User()) < 0)
        m_user->addItem(User());
    ShowResult();
    if (m_run && m_run->Score() > before && before > 0)
        m_best->setText(m_best->text() + QStringLiteral(" &nbsp; ") + TranslateString(QStringLiteral("Nový rekord!")));
    ShowHistory();
    m_copy->setFocus();
}

void CallsignPage::ShowResult()
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\" style=\"border-collapse:collapse\">");
    if (m_run) {
        html += QStringLiteral("<tr><th>#</th><th>%1</th><th></th><th>%2</th><th>WPM</th><th>%3</th></tr>")
                    .arg(TranslateString(QStringLiteral("Volačka")), TranslateString(QStringLiteral("Opis")),
                         TranslateString(QStringLiteral("Body")));
        int i = 0;
        for (const CallResult& r : m_run->Results()) {
            // The three-argument arg fills %2, %3 and %4 in one pass, so the call, the mark and
            // the marked copy are not scanned for placeholders again.
            html += QStringLiteral("<tr><td>%1</td><td><pre style=\"margin:0\">%2</pre></td><td>%3</td><td>%4</td>"
                                   "<td>%5</td><td>%6</td></tr>")
                        .arg(++i)
                        .arg(Html(r.call), r.right ? QStringLiteral("&#10003;") : QStringLiteral("&#10007;"), MarkedCopy(r))
                        .arg(r.wpm)
                        .arg(r.points);
        }
        html += QStringLiteral("</table><p>") + TranslateString(QStringLiteral("Červeně a značkou ^: chybný znak; _ je vynechaný znak."))
            + QStringLiteral("</p>");
        m_score->setText(TranslateString(QStringLiteral("Skóre")) + QStringLiteral(": ") + QString::number(m_run->Score())
                         + QStringLiteral(" · ") + TranslateString(QStringLiteral("správně")) + QLatin1Char(' ')
                         + QString::number(m_run->RightCopies()) + QStringLiteral("/") + QString::number(m_run->Count())
                         + QStringLiteral(" · ") + TranslateString(QStringLiteral("nejvyšší rychlost")) + QLatin1Char(' ')
                         + QString::number(m_run->TopWpm()) + QStringLiteral(" WPM"));
    } else if (m_icr) {
        html += QStringLiteral("<tr><th>%1</th><th>%2</th><th>%3</th><th>ms</th></tr>")
                    .arg(TranslateString(QStringLiteral("Znak")), TranslateString(QStringLiteral("Správně")),
                         TranslateString(QStringLiteral("Chybně")));
        int right = 0;
        int wrong = 0;
        for (const IcrDrill::Stat& s : m_icr->Stats()) {
            if (s.right + s.wrong == 0)
                continue;
            right += s.right;
            wrong += s.wrong;
            // arg fills the lowest placeholder first, so the fifth value (the red style, added
            // only when s.wrong > 0) lands in %5 inside the wrong-count cell's tag.
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td%5>%3</td><td>%4</td></tr>")
                        .arg(Html(std::string(1, s.character)))
                        .arg(s.right)
                        .arg(s.wrong)
                        .arg(std::lround(s.MeanMs()))
                        .arg(s.wrong > 0 ? QStringLiteral(" style=\"color:%1\"").arg(Red()) : QString());
        }
        html += QStringLiteral("</table>");
        m_score->setText(TranslateString(QStringLiteral("Správně")) + QStringLiteral(": ") + QString::number(right)
                         + QStringLiteral(" · ") + TranslateString(QStringLiteral("Chybně")) + QStringLiteral(": ")
                         + QString::number(wrong));
    }
    m_result->setHtml(html);
}

void CallsignPage::ShowHistory()
{
    // The best score and the charts are worked out from m_history for whoever the combo currently
    // names.
    const std::string user = ToCp1250(User());
    m_best->setText(TranslateString(QStringLiteral("Rekord")) + QStringLiteral(" (") + User().toHtmlEscaped()
                    + QStringLiteral("): ") + QString::number(HighScore(m_history, user)));
    m_charts->Show(RunsOf(m_history, user), IcrSummary(m_history, user));
}

void CallsignPage::ShowStatus()
{
    if (!m_running) {
        m_status->setText(m_mode->currentIndex() == 0
                              ? TranslateString(QStringLiteral("Stiskněte Enter a opisujte volačky; Enter potvrdí, F6 "
                                                               "přehraje znovu (za čtvrtinu bodů)."))
                              : TranslateString(QStringLiteral("Stiskněte Enter; na každý znak stiskněte jeho klávesu, "
                                                               "jakmile jej poznáte.")));
        return;
    }
    if (m_run) {
        m_status->setText(TranslateString(QStringLiteral("Volačka")) + QLatin1Char(' ')
                          + QString::number(m_run->Index() + 1) + QLatin1Char('/') + QString::number(m_run->Count())
                          + QStringLiteral(" · ") + QString::number(m_run->Wpm()) + QStringLiteral(" WPM · ")
                          + TranslateString(QStringLiteral("Skóre")) + QStringLiteral(": ")
                          + QString::number(m_run->Score()));
    } else if (m_icr) {
        // The number shown is the count already answered plus one; for example, 50 characters with
        // 47 left shows 4/50.
        m_status->setText(TranslateString(QStringLiteral("Znak")) + QLatin1Char(' ')
                          + QString::number(m_icrCount - m_icrLeft + 1) + QLatin1Char('/') + QString::number(m_icrCount)
                          + QStringLiteral(" · ") + TranslateString(QStringLiteral("stiskněte jeho klávesu")));
    }
}

void CallsignPage::SetRunning(bool running)
{
    m_running = running;
    const bool calls = m_mode->currentIndex() == 0;
    // The shared controls are locked during a run. Source, step and the list chooser are usable
    // only when idle in the run mode, and replay only while a run is going.
    for (QWidget* w : std::initializer_list<QWidget*> {m_user, m_mode, m_wpm, m_count, m_start})
        w->setEnabled(!running);
    m_source->setEnabled(!running && calls);
    m_step->setEnabled(!running && calls);
    m_chooseList->setEnabled(!running && calls);
    m_replay->setEnabled(running && calls);
    m_stop->setEnabled(running);
    ShowStatus();
}

CallsignPage* InstallCallsignTrainer(QMenu* quizMenu, QTabWidget* pages, CallsignHost host)
{
    // The page starts hidden and parented to the window; it becomes a tab only when its menu
    // action is first used.
    auto* page = new CallsignPage(std::move(host), pages->window());
    page->hide();
    page->m_pages = pages;
    QAction* action = quizMenu->addAction(page->windowTitle());
    action->setObjectName(QStringLiteral("menuVolacky"));
    // The menu item's text follows the page title, so Retranslate also renames the action.
    QObject::connect(page, &QWidget::windowTitleChanged, action, &QAction::setText);
    // Each trigger adds the tab if it is missing, shows and selects it, lets the window grow to
    // fit it, and calls Open to reload the history and the setup.
    QObject::connect(action, &QAction::triggered, page, [page, pages] {
        if (pages->indexOf(page) < 0)
            pages->addTab(page, page->windowTitle());
        pages->setTabVisible(pages->indexOf(page), true);
        pages->setCurrentWidget(page);
        GrowToShow(page);
        page->Open();
    });
    return page;
}
