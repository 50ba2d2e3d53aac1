/*
 * Adds a panel under the practice key window that decodes what is keyed, runs an iambic keyer,
 * shows element timing and runs a sending drill. Key and mouse events reach the panel through
 * eventFilter, which feeds paddle changes to the IambicKeyer. Sound schedules the tones the keyer
 * returns on the window's tone generator and feeds the same edges to the KeyDecoder. Pump runs on
 * a single-shot decision timer and a 40 ms idle timer, advances keyer and decoder, and emits keyed
 * text after a long enough pause. In straight mode the window reports its own key through
 * StraightKeyChanged instead. Keyer times are stream samples and decoder times milliseconds; the
 * panel's choices are saved under one settings section.
 */
#include "keyer/KeyerPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <random>

#include "RucniOkno.h"
#include "core/keyer/HeardCopy.h"
#include "core/keyer/SendingDrill.h"
#include "core/settings/DialogLimits.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/settings/SoundStyle.h"
#include "core/tables/Tabulka.h"
#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"
#include "dialogs/InputBox.h"
#include "keyer/TimingView.h"
#include "platform/Texts.h"
#include "prosign/VolbaProsignu.h"
#include "soundstyle/SoundStyleOptions.h"
#include "a11y/PaletteColours.h"

namespace
{
// Settings section for everything the panel saves: mode, speed, tone, paddle keys, drill set and
// the expanded state.
constexpr std::string_view kSection = "Klicovani";
// Converts between the keyer's sample times and the decoder's milliseconds: samples divided by
// this give ms, and ms times this give samples.
constexpr double kSamplesPerMs = SoundOutput::kStreamRate / 1000.0;
// Edge length in ms that Sound gives every iambic tone, whatever the straight key's sound style
// says.
constexpr int kEdgeMs = 5;
// Keeps Pump running while no key moves, so the decoder's idle handling and the pause that emits
// text still happen.
constexpr int kIdleTickMs = 40;
constexpr quint32 kLeftCtrl = 0xffe3;    // the X keysyms of the two Ctrl keys
constexpr quint32 kRightCtrl = 0xffe4;
// Dot on left Ctrl and dash on right Ctrl: both share Qt::Key_Control, so only the native keysym
// tells them apart.
const KeyerPanel::PaddleKey kDefaultDot {Qt::Key_Control, kLeftCtrl};
const KeyerPanel::PaddleKey kDefaultDash {Qt::Key_Control, kRightCtrl};

// Saved form "key:native"; left Ctrl becomes "16777249:65507" (Qt::Key_Control is 0x01000021, the
// keysym 0xffe3).
std::string KeyText(const KeyerPanel::PaddleKey& key)
{
    return std::to_string(key.key) + ":" + std::to_string(key.native);
}

// Any saved text other than two numbers with a non-zero Qt key gives the default: "abc" fails
// toInt, "1:2:3" has three parts. "65:0" is kept, and its native 0 then matches any native code in
// Matches.
KeyerPanel::PaddleKey ReadKey(std::string_view name, const KeyerPanel::PaddleKey& def)
{
    const QString text = QString::fromStdString(VlastniNastaveni.GetString(kSection, name, KeyText(def)));
    const QStringList parts = text.split(QLatin1Char(':'));
    bool ok1 = false;
    bool ok2 = false;
    const KeyerPanel::PaddleKey key {parts.value(0).toInt(&ok1), parts.value(1).toUInt(&ok2)};
    return ok1 && ok2 && parts.size() == 2 && key.key != 0 ? key : def;
}

// No focus and no auto-default: Enter or Space must never press a button, because every key goes
// to the paddles through the window's event filter.
QPushButton* Button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Nothing here takes the focus: every key belongs to the practice key.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

// Read-only display field that never takes the focus, so typing cannot land in it.
QLineEdit* Shown(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Turns one CP1250 byte of drill text into HTML-escaped text, so a '<' sent or expected shows as a
// character and not as markup.
QString Escaped(char c)
{
    return FromCp1250Raw(std::string(1, c)).toHtmlEscaped();
}

// A number box of the window's own: it takes the focus only when clicked or tabbed to.
QSpinBox* NumberBox(QWidget* parent, const char* name, int min, int max, const QString& suffix)
{
    // Keyboard tracking is off, so valueChanged fires once an edit is finished and not for each
    // digit; the speed box therefore rebuilds the keyer once per value.
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    box->setSuffix(suffix);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setKeyboardTracking(false);
    return box;
}

QLabel* Label(QWidget* parent, const char* name, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

// The characters a drill may draw from, by the choice in the window.
std::vector<std::string> Characters(const char* set)
{
    // One string per character: "ABC" gives {"A","B","C"}; an empty set gives an empty vector,
    // which DrillText replaces with the letters.
    std::vector<std::string> out;
    for (const char* c = set; *c != 0; ++c)
        out.emplace_back(1, *c);
    return out;
}
// A random drill is six groups of five characters, as DrillGroups builds it.
constexpr int kDrillGroups = 6;
constexpr int kMinWpm = 1200 / kDotMsLimit.max + 1;   // 2 WPM: a dot of 600 ms
constexpr int kMaxWpm = 1200 / kDotMsLimit.min;       // 120 WPM: a dot of 10 ms
constexpr int kDrillGroupLength = 5;
} // namespace

KeyerPanel::KeyerPanel(RucniOknoDialog* window, Host host)
    : QWidget(window)
    , m_window(window)
    , m_keyWindow(window)
    , m_key(window->button())
    , m_host(std::move(host))
{
    setObjectName(QStringLiteral("panelKlicovani"));
    // The stream's clock as it maps the steady clock: it runs evenly while the device renders in
    // steps of its buffer, and does not stand still while a device opens.
    m_clock = [this] { return m_host.generator != nullptr ? m_host.generator->SampleAt(SteadyMicroseconds()) : 0; };
    // The decoder expects the window's own speed first.
    TNastaveniProgramu settings = NastaveniProgramu;
    // The window's dot length, rounded: 20 WPM gives 1200 / 20 = 60 ms.
    settings.DelkaTecky = static_cast<int>(std::lround(DotMs()));
    m_decoder = std::make_unique<KeyDecoder>(settings);
    // Prosigns the decoder can recognise; an empty table stands in when the host gives no
    // alphabet.
    m_prosigny = ProsignyProSlyseny(NastaveniProgramu, m_host.abeceda != nullptr ? *m_host.abeceda : Tabulka{});
    m_dotKey = ReadKey("KlavesaTecky", kDefaultDot);
    m_dashKey = ReadKey("KlavesaCarky", kDefaultDash);

    // The toggle belongs to the window, not to the panel, so it stays visible when the panel is
    // hidden; PlaceToggle keeps it in the top right corner.
    m_toggle = new QToolButton(window);
    m_toggle->setObjectName(QStringLiteral("toolRozsirit"));
    m_toggle->setFocusPolicy(Qt::NoFocus);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setFixedSize(22, 18);

    // Always shown under the key: what keys it, and its speed, tone and volume.
    m_hint = Label(window, "labelNapovedaKlice");
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The ranges of the settings dialog: its dot lengths in WPM, its pitches.
    m_wpmBox = NumberBox(window, "spinRychlostKlice", kMinWpm, kMaxWpm, QStringLiteral(" WPM"));
    m_toneBox = NumberBox(window, "spinTonKlice", kPitchLimit.min, kPitchLimit.max, QStringLiteral(" Hz"));
    m_volumeBox = NumberBox(window, "spinHlasitostKlice", 0, 100, QStringLiteral(" %"));

    // From here on the widgets belong to the panel and hide with it when it collapses.
    m_modeBox = new QComboBox(this);
    m_modeBox->setObjectName(QStringLiteral("comboRezim"));
    m_modeBox->setFocusPolicy(Qt::NoFocus);
    m_dotKeyButton = Button(this, "buttonKlavesaTecky");
    m_dashKeyButton = Button(this, "buttonKlavesaCarky");
    m_speed = new QLabel(this);
    m_speed->setObjectName(QStringLiteral("labelRychlostKlice"));
    SetTextColour(m_speed, QColor(128, 0, 128));
    QFont bold = m_speed->font();
    bold.setBold(true);
    m_speed->setFont(bold);
    m_notationLabel = new QLabel(this);
    m_notation = Shown(this, "editZapisKlice");
    m_textLabel = new QLabel(this);
    m_text = Shown(this, "editTextKlice");
    QFont bigger = m_text->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    bigger.setBold(true);
    m_text->setFont(bigger);
    m_timing = new TimingView(this);
    m_timingLegend = Label(this, "labelLegendaCasovani");
    m_timingLegend->setTextFormat(Qt::RichText);
    m_drillSet = new QComboBox(this);
    m_drillSet->setObjectName(QStringLiteral("comboZnakyNacviku"));
    m_drillSet->setFocusPolicy(Qt::NoFocus);
    m_drillLegend = Label(this, "labelLegendaNacviku");
    m_drillLegend->setWordWrap(true);
    m_randomButton = Button(this, "buttonNahodnyText");
    m_lineButton = Button(this, "buttonVlastniText");
    m_clearButton = Button(this, "buttonVymazat");
    m_targetLabel = new QLabel(this);
    m_targetLabel->setObjectName(QStringLiteral("labelCil"));
    m_targetLabel->setWordWrap(true);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("labelVysledek"));
    m_result->setTextFormat(Qt::RichText);
    m_result->setWordWrap(true);

    // Panel layout from the top: mode, paddle keys and speed; notation and text; the timing view
    // and its legend; drill controls; target, result and legend.
    auto* top = new QHBoxLayout;
    top->addWidget(m_modeBox);
    top->addWidget(m_dotKeyButton);
    top->addWidget(m_dashKeyButton);
    top->addStretch(1);
    top->addWidget(m_speed);
    auto* grid = new QGridLayout;
    grid->addWidget(m_notationLabel, 0, 0);
    grid->addWidget(m_notation, 0, 1);
    grid->addWidget(m_textLabel, 1, 0);
    grid->addWidget(m_text, 1, 1);
    auto* drill = new QHBoxLayout;
    drill->addWidget(m_drillSet);
    drill->addWidget(m_randomButton);
    drill->addWidget(m_lineButton);
    drill->addWidget(m_clearButton);
    drill->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->addLayout(top);
    column->addLayout(grid);
    column->addWidget(m_timing);
    column->addWidget(m_timingLegend);
    column->addLayout(drill);
    column->addWidget(m_targetLabel);
    column->addWidget(m_result);
    column->addWidget(m_drillLegend);
    // Adds the hint, the number boxes and the panel itself to the window's own layout.
    PlaceControls(window);

    // The decision timer wakes Pump exactly when the keyer must next decide; the idle timer
    // repeats regardless, for waits beyond the decision timer's 1000 ms cap and for straight mode.
    m_decisionTimer = new QTimer(this);
    m_decisionTimer->setSingleShot(true);
    m_decisionTimer->setTimerType(Qt::PreciseTimer);
    connect(m_decisionTimer, &QTimer::timeout, this, [this] { Pump(); });
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleTickMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { Pump(); });
    m_idleTimer->start();

    connect(m_toggle, &QToolButton::toggled, this, [this](bool on) { setExpanded(on); });
    // The combo's index is cast straight to KeyerMode, so the order of items added in UpdateTexts
    // has to follow the enum's order.
    connect(m_modeBox, &QComboBox::activated, this, [this](int index) { setMode(static_cast<KeyerMode>(index)); });
    connect(m_dotKeyButton, &QPushButton::clicked, this, [this] { CaptureKey(Paddle::Dot); });
    connect(m_dashKeyButton, &QPushButton::clicked, this, [this] { CaptureKey(Paddle::Dash); });
    // An empty target ends the drill; StartDrill also clears what was decoded.
    connect(m_clearButton, &QPushButton::clicked, this, [this] { StartDrill(std::string()); });
    connect(m_randomButton, &QPushButton::clicked, this, [this] { StartDrill(DrillText()); });
    // Only the index is saved; DrillText reads the current choice when a text is drawn.
    connect(m_drillSet, &QComboBox::activated, this,
            [](int index) { VlastniNastaveni.SetInt(kSection, "ZnakyNacviku", index, 0); });
    connect(m_wpmBox, &QSpinBox::valueChanged, this, [this](int wpm) {
        // The program's speed until the user sets one here.
        VlastniNastaveni.SetInt(kSection, "Wpm", wpm, 0);
        // A new speed rebuilds the keyer, dropping any element it had pending.
        NewKeyer();
    });
    connect(m_toneBox, &QSpinBox::valueChanged, this, [this](int hz) {
        // Iambic tones take ToneHz in Sound each time; only the straight key's prepared tone has
        // to be rebuilt for the new pitch.
        VlastniNastaveni.SetInt(kSection, "Ton", hz, 0);
        if (m_mode == KeyerMode::Straight)
            PrepareStraightKey();
    });
    connect(m_volumeBox, &QSpinBox::valueChanged, this, [](int volume) {
        // Volume is part of the shared sound style, so the change is saved there and applied to
        // the program's sound as a whole.
        SoundStyle style = ReadSoundStyle(VlastniNastaveni);
        style.volume = volume;
        WriteSoundStyle(VlastniNastaveni, style);
        ApplySoundStyle();
    });
    // Enter in a box ends the edit: the keyboard is the key's again.
    for (QSpinBox* box : {m_wpmBox, m_toneBox, m_volumeBox})
        connect(box, &QSpinBox::editingFinished, this, [this, box] {
            if (box->hasFocus())
                m_window->setFocus(Qt::OtherFocusReason);
        });
    connect(m_lineButton, &QPushButton::clicked, this, [this] {
        // A blank or whitespace-only answer keeps the drill as it is; otherwise runs of whitespace
        // become single spaces before conversion to CP1250 bytes.
        const QString line = InputBox::getText(m_window, TranslateString(QStringLiteral("Nácvik vysílání")),
                                               TranslateString(QStringLiteral("Text k vysílání:")));
        if (!line.trimmed().isEmpty())
            StartDrill(ToCp1250Raw(line.simplified()));
    });

    // The window's filter gives key presses and resizes; the key's filter gives mouse buttons for
    // the paddles.
    window->installEventFilter(this);
    m_key->installEventFilter(this);
    // The window calls the observer when its straight key's tone goes on or off, and the key-tone
    // hook when it needs the straight key's tone prepared.
    window->setObserver([this] { StraightKeyChanged(); });
    window->setKeyTone([this] { PrepareStraightKey(); });

    {
        // Blocked while filling in saved values, so setting them does not write them back or
        // rebuild the keyer; 60 ms dots show as 1200 / 60 = 20 WPM.
        const QSignalBlocker b1(m_wpmBox);
        const QSignalBlocker b2(m_toneBox);
        const QSignalBlocker b3(m_volumeBox);
        m_wpmBox->setValue(static_cast<int>(std::lround(1200.0 / DotMs())));
        m_toneBox->setValue(ToneHz());
        m_volumeBox->setValue(ReadSoundStyle(VlastniNastaveni).volume);
    }
    // A saved mode outside 0 to 2 is clamped into that range.
    m_mode = static_cast<KeyerMode>(VlastniNastaveni.GetInt(kSection, "Rezim", 0, 0, 2));
    UpdateTexts();
    // Must follow UpdateTexts, which fills the combo; before that its count is 0 and the range
    // would be empty.
    m_drillSet->setCurrentIndex(VlastniNastaveni.GetInt(kSection, "ZnakyNacviku", 0, 0, m_drillSet->count() - 1));
    // Builds the keyer for the loaded mode and speed.
    NewKeyer();
    // The first press sounds at once, not after the tone is made and converted.
    if (m_mode == KeyerMode::Straight)
        PrepareStraightKey();
    // setExpanded also sizes the window, so it runs after every control exists and the layouts are
    // complete.
    setExpanded(VlastniNastaveni.GetBool(kSection, "Rozsireno", false));
    Refresh();
}

KeyerPanel::~KeyerPanel()
{
    // Cancels tones the keyer scheduled, so none sounds after the panel is gone.
    RestoreGenerator();
}

void KeyerPanel::RestoreGenerator()
{
    // The keyer borrowed the generator: what it scheduled is not heard once the mode or the window
    // has gone, and the generator is again the straight key's whole tone, square as it always was.
    TToneGen* g = m_host.generator;
    if (!m_borrowed || g == nullptr)
        return;
    // Cleared first, so a second call does nothing until Sound borrows the generator again.
    m_borrowed = false;
    g->CancelScheduled();
    PrepareStraightKey();
}

void KeyerPanel::PrepareStraightKey()
{
    // The straight key's whole tone: the window's pitch, square or with the user's soft edges.
    TToneGen* g = m_host.generator;
    if (g == nullptr)
        return;
    const int edge = ReadSoundStyle(VlastniNastaveni).EdgeMs();
    // Rebuilt only when pitch, edge, the 5000 ms length or the looping differ or the generator
    // reports a change, so repeated calls keep a tone that is already made.
    if (g->Frequency() != ToneHz() || g->Duration() != 5000 || g->Edge() != edge || g->Loop() ||
        g->ParamsChanged() || g->PlainStale()) {
        g->SetEdge(edge);
        g->SetFrequency(ToneHz());
        g->SetDuration(5000);
        g->SetLoop(false);
        g->Prepare();
    }
    // A press then only schedules: the tone is already converted for the device.
    g->Preload();
}

int KeyerPanel::ToneHz() const
{
    // A saved tone of 0 means none of the window's own: the program's pitch is used. Any other
    // value is clamped to the dialog's pitch range.
    const int own = VlastniNastaveni.GetInt(kSection, "Ton", 0, 0, kPitchLimit.max);
    return own > 0 ? kPitchLimit(own) : NastaveniProgramu.VyskaTonu;
}

double KeyerPanel::DotMs() const
{
    const int wpm = VlastniNastaveni.GetInt(kSection, "Wpm", 0, 0, kMaxWpm);
    // A saved WPM is raised to kMinWpm at least; with none saved the program's dot length is
    // clamped to the dialog's range. 20 WPM gives 60 ms.
    return wpm > 0 ? 1200.0 / std::max(wpm, kMinWpm) : kDotMsLimit(NastaveniProgramu.DelkaTecky);
}

double KeyerPanel::PauseMs() const
{
    // Twice a word gap at the speed the decoder hears.
    const double unit = m_decoder->Wpm() > 0 ? 1200.0 / m_decoder->Wpm() : DotMs();
    // At a decoded 20 WPM the unit is 60 ms and the pause 2 × 7 × 60 = 840 ms.
    return 2 * 7 * unit;
}

void KeyerPanel::Relabel(const QString& title)
{
    m_window->setWindowTitle(title);
    UpdateTexts();
    // A notation the decoder never produces, so Refresh cannot return early and redraws everything
    // in the new language.
    m_shownNotation = "\x01";   // shows the drill's result anew
    Refresh();
}

void KeyerPanel::setClockForTesting(std::function<int64_t()> clock)
{
    // Panel and window share the clock, so edges the window stamps and the panel's Now stay on one
    // time base.
    m_clock = clock;
    m_keyWindow->setClockForTesting(std::move(clock));
}

int64_t KeyerPanel::Now() const
{
    return m_clock();
}

bool KeyerPanel::expanded() const
{
    // Follows the panel's own visibility, which setExpanded sets.
    return !isHidden();
}

void KeyerPanel::setExpanded(bool on)
{
    {
        // Blocked so setting the check state does not emit toggled and call setExpanded again.
        const QSignalBlocker block(m_toggle);
        m_toggle->setChecked(on);
    }
    // « while expanded, » while collapsed.
    m_toggle->setText(on ? QStringLiteral("\u00AB") : QStringLiteral("\u00BB"));
    setVisible(on);
    // Expanded, the key gives most of the room to what it decodes.
    m_key->setMaximumHeight(on ? 90 : QWIDGETSIZE_MAX);
    m_key->setMinimumHeight(on ? 70 : 0);
    VlastniNastaveni.SetBool(kSection, "Rozsireno", on, false);
    // Collapsed, the window is the practice key with its hint and controls, at least its classic size
    // and wide enough for its title beside the window manager's buttons.
    QSize compact(200, 100);
    if (!on) {
        // Activating the layout first makes the minimum size reflect the panel just hidden. A 200
        // px title needs 360 px of width with the 160 px allowance.
        m_window->layout()->activate();
        const QSize needed = m_window->layout()->minimumSize();
        const int title = m_window->fontMetrics().horizontalAdvance(m_window->windowTitle()) + 160;
        compact = QSize(std::max({compact.width(), needed.width(), title}),
                        std::max(compact.height(), needed.height() + 40));
    }
    // The expanded window takes a fixed 660 × 480 whatever its earlier size.
    m_window->resize(on ? QSize(660, 480) : compact);
    PlaceToggle();
}

void KeyerPanel::PlaceControls(QWidget* window)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 4);
    const std::pair<const char*, QSpinBox*> boxes[] = {{"labelRychlostKliceNazev", m_wpmBox},
                                                       {"labelTonKliceNazev", m_toneBox},
                                                       {"labelHlasitostKliceNazev", m_volumeBox}};
    for (const auto& [name, box] : boxes) {
        row->addWidget(Label(window, name, box));
        row->addWidget(box);
    }
    row->addStretch(1);
    // Placed only when the window's layout is a box layout; otherwise the panel and the row stay
    // out of any layout.
    if (auto* box = qobject_cast<QBoxLayout*>(window->layout())) {
        // The room left goes to the key, or, expanded, to what it decodes.
        box->addWidget(m_hint, 0);
        box->addLayout(row, 0);
        box->addWidget(this, 1);
    }
}

void KeyerPanel::setMode(KeyerMode mode)
{
    m_mode = mode;
    m_modeBox->setCurrentIndex(static_cast<int>(mode));
    VlastniNastaveni.SetInt(kSection, "Rezim", static_cast<int>(mode), 0);
    // Scheduled tones of the old mode are cancelled before the new keyer starts.
    RestoreGenerator();
    NewKeyer();
    // Shows or hides the paddle buttons and switches the hint for the new mode.
    UpdateTexts();
}

void KeyerPanel::NewKeyer()
{
    const TNastaveniProgramu& n = NastaveniProgramu;
    // Hand-edited values count as the nearest end of the dialog's ranges, so the products stay small.
    const auto dot = static_cast<int64_t>(DotMs() * kSamplesPerMs);
    m_keyer = std::make_unique<IambicKeyer>(m_mode, dot, dot * kDotUnitsLimit(n.DelkaCarky),
                                            dot * kDotUnitsLimit(n.MezeraMeziZvuky));
    m_decisionTimer->stop();
}

void KeyerPanel::SetPaddle(Paddle paddle, bool down)
{
    std::vector<KeyerTone> tones;
    // Stamped the lead ahead of the clock, so the tones it yields lie in the future and the
    // generator can schedule them.
    m_keyer->SetPaddle(paddle, down, Now() + static_cast<int64_t>(kLeadMs * kSamplesPerMs), tones);
    Sound(tones);
    ScheduleDecision();
    Refresh();
}

void KeyerPanel::Sound(const std::vector<KeyerTone>& tones)
{
    TToneGen* g = m_host.generator;
    for (const KeyerTone& t : tones) {
        if (g != nullptr) {
            m_borrowed = true;
            g->SetEdge(kEdgeMs);
            g->SetFrequency(ToneHz());
            // Length in samples becomes ms, rounded to the nearest whole ms.
            g->SetDuration(static_cast<int>(std::lround(static_cast<double>(t.length) / kSamplesPerMs)));
            g->PlayAt(t.start);
        }
        m_decoder->KeyDown(static_cast<double>(t.start) / kSamplesPerMs);
        m_decoder->KeyUp(static_cast<double>(t.start + t.length) / kSamplesPerMs);
        m_lastEdgeMs = static_cast<double>(t.start + t.length) / kSamplesPerMs;
    }
}

void KeyerPanel::ScheduleDecision()
{
    const int64_t next = m_keyer->NextDecision();
    if (next < 0) {
        m_decisionTimer->stop();
        return;
    }
    // The decision is due when the clock, run ahead by the lead, reaches it.
    const int64_t wait = next - static_cast<int64_t>(kLeadMs * kSamplesPerMs) - Now();
    // The wait in samples becomes whole ms, clamped to 0 to 1000; a wait already past fires at
    // once, and a longer one is covered by the idle timer.
    m_decisionTimer->start(static_cast<int>(std::clamp<int64_t>(wait / static_cast<int64_t>(kSamplesPerMs), 0, 1000)));
}

void KeyerPanel::Pump()
{
    if (m_mode != KeyerMode::Straight) {
        const int64_t now = Now() + static_cast<int64_t>(kLeadMs * kSamplesPerMs);
        std::vector<KeyerTone> tones;
        m_keyer->Run(now, tones);
        Sound(tones);
        ScheduleDecision();
        m_decoder->Idle(static_cast<double>(now) / kSamplesPerMs);
        // The elements still to sound are not yet keyed.
        if (!m_keyer->Held(Paddle::Dot) && !m_keyer->Held(Paddle::Dash) && m_keyer->NextDecision() < 0)
            EmitPause(static_cast<double>(Now()) / kSamplesPerMs);
    } else {
        m_decoder->Idle(static_cast<double>(Now()) / kSamplesPerMs);
        if (!m_straightOn)
            EmitPause(static_cast<double>(Now()) / kSamplesPerMs);
    }
    Refresh();
}

void KeyerPanel::EmitPause(double nowMs)
{
    const std::string& notation = m_decoder->Notation();
    if (m_sentNotation > notation.size())
        m_sentNotation = 0;   // the decoder started over
    if (notation.size() <= m_sentNotation || nowMs - m_lastEdgeMs < PauseMs())
        return;
    const std::string fresh = notation.substr(m_sentNotation);
    m_sentNotation = notation.size();
    const QString message = FromCp1250Raw(Decode(fresh)).simplified();
    // A fragment that decodes to nothing but spaces emits nothing, though it still counts as sent.
    if (!message.isEmpty())
        emit keyed(message);
}

void KeyerPanel::StraightKeyChanged()
{
    if (m_mode != KeyerMode::Straight || !m_host.toneOn)
        return;
    const bool on = m_host.toneOn();
    if (on == m_straightOn)
        return;
    m_straightOn = on;
    // A snapshot of the decoder is taken before every release; if the window reports the press as
    // a resumption, the snapshot replaces the decoder and the spurious release is undone.
    if (on && m_keyWindow->Resumed() && m_beforeUp) {
        // The release was the key's auto-repeat: the decoder goes back to the key held down.
        *m_decoder = *m_beforeUp;
        Refresh();
        return;
    }
    // The edge as the window stamped it and its tone sounds it.
    const double ms = static_cast<double>(m_keyWindow->EdgeSample()) / kSamplesPerMs;
    m_lastEdgeMs = ms;
    if (on) {
        m_decoder->KeyDown(ms);
    } else {
        m_beforeUp = std::make_unique<KeyDecoder>(*m_decoder);
        m_decoder->KeyUp(ms);
    }
    Refresh();
}

std::string KeyerPanel::decodedText() const
{
    return Decode(m_decoder->Notation());
}

std::string KeyerPanel::Decode(const std::string& notation) const
{
    // Without an alphabet nothing can be decoded, so the text stays empty.
    if (m_host.abeceda == nullptr)
        return std::string();
    // What the hand keyed is heard Morse: copied as an operator writes it, unless the user said otherwise.
    const bool asHeard = CopyAsHeard(VlastniNastaveni);
    std::string text = DecodedText(notation, *m_host.abeceda,
                                   asHeard ? HeardCopySettings(NastaveniProgramu) : NastaveniProgramu,
                                   m_prosigny ? &*m_prosigny : nullptr);
    if (asHeard)
        HeardCopyCase(text);
    return text;
}

void KeyerPanel::Refresh()
{
    m_speed->setText(TranslateString(QStringLiteral("%1 slov za minutu")).arg(QString::number(m_decoder->Wpm(), 'f', 1)));
    const auto& marks = m_decoder->Marks();
    const double lastMark = marks.empty() ? -1 : marks.back().startMs;
    if (m_decoder->Notation() == m_shownNotation && lastMark == m_shownMark)
        return;
    m_shownNotation = m_decoder->Notation();
    m_shownMark = lastMark;
    m_notation->setText(FromCp1250Raw(m_shownNotation));
    // Scrolls the field to the end, so the latest characters stay in view.
    m_notation->end(false);
    const std::string text = decodedText();
    m_text->setText(FromCp1250Raw(text));
    m_text->end(false);
    m_timing->setMarks(m_decoder->Marks());

    ShowDrill(text);
}

void KeyerPanel::ShowDrill(const std::string& text)
{
    if (m_target.empty()) {
        m_result->clear();
        m_drillLegend->hide();
        return;
    }
    // The target as it should go: each wrong, missed or extra character marked by a sign as well as a
    // colour; what is still to be sent waits in grey, and counts only once something is sent.
    const DrillResult r = CompareSoFar(m_target, text);
    const QString red = HtmlColour(QColor(0xc0, 0, 0), m_result);
    QString html;
    for (const DrillStep& s : r.steps) {
        // A space in the target shows as a non-breaking space in the missing and pending marks, so
        // an empty position stays visible.
        const QString target = s.target == ' ' ? QStringLiteral("&nbsp;") : Escaped(s.target);
        switch (s.kind) {
        case DrillStep::Right:
            html += Escaped(s.target);
            break;
        case DrillStep::Wrong:
            html += QStringLiteral("<span style=\"color:%1;font-weight:bold\">%2</span>"
                                   "<sub style=\"color:%1\">^%3</sub>")
                        .arg(red, Escaped(s.target), Escaped(s.sent));
            break;
        case DrillStep::Missing:
            html += QStringLiteral("<span style=\"color:%1;text-decoration:underline\">%2</span>"
                                   "<sub style=\"color:%1\">_</sub>")
                        .arg(red, target);
            break;
        case DrillStep::Extra:
            html += QStringLiteral("<sub style=\"color:%1\">+<s>%2</s></sub>")
                        .arg(HtmlColour(QColor(0xd0, 0x70, 0), m_result),
                             s.sent == ' ' ? QStringLiteral("&nbsp;") : Escaped(s.sent));
            break;
        case DrillStep::Pending:
            html += QStringLiteral("<span style=\"color:%1\">%2</span>")
                        .arg(ReadableColour(QColor(0x90, 0x90, 0x90), m_result->palette().color(QPalette::Window),
                                            kMarkContrast)
                                 .name(),
                             target);
            break;
        }
    }
    // The error count and the legend appear only once some step is other than pending, so a fresh
    // target shows only as grey.
    const bool sent = std::any_of(r.steps.begin(), r.steps.end(),
                                  [](const DrillStep& s) { return s.kind != DrillStep::Pending; });
    QString count;
    if (sent)
        count = TranslateString(QStringLiteral("Chyb: %1 (znaků v textu: %2)")).arg(r.errors).arg(r.targetLength);
    m_result->setText(QStringLiteral("<p>%1</p><p>%2</p>").arg(html, count));
    m_drillLegend->setVisible(sent);
}

void KeyerPanel::UpdateTexts()
{
    const QSignalBlocker block(m_modeBox);
    const int index = static_cast<int>(m_mode);
    m_modeBox->clear();
    m_modeBox->addItem(TranslateString(QStringLiteral("Ruční klíč")));
    m_modeBox->addItem(TranslateString(QStringLiteral("Jambický klíč A")));
    m_modeBox->addItem(TranslateString(QStringLiteral("Jambický klíč B")));
    m_modeBox->setCurrentIndex(index);
    m_toggle->setToolTip(TranslateString(QStringLiteral("Dekódování, jambický klíč a nácvik vysílání")));
    const bool iambic = m_mode != KeyerMode::Straight;
    m_dotKeyButton->setVisible(iambic);
    m_dashKeyButton->setVisible(iambic);
    m_dotKeyButton->setText(m_capturing == 0 ? TranslateString(QStringLiteral("Stiskněte klávesu…"))
                                             : TranslateString(QStringLiteral("Tečka: %1")).arg(KeyName(m_dotKey)));
    m_dashKeyButton->setText(m_capturing == 1 ? TranslateString(QStringLiteral("Stiskněte klávesu…"))
                                              : TranslateString(QStringLiteral("Čárka: %1")).arg(KeyName(m_dashKey)));
    m_dotKeyButton->setToolTip(TranslateString(QStringLiteral("Klávesa pádla teček (také levé tlačítko myši)")));
    m_dashKeyButton->setToolTip(TranslateString(QStringLiteral("Klávesa pádla čárek (také pravé tlačítko myši)")));
    m_notationLabel->setText(TranslateString(QStringLiteral("Přijaté značky")));
    m_textLabel->setText(TranslateString(QStringLiteral("Přijatý text")));
    m_randomButton->setText(TranslateString(QStringLiteral("Náhodný text k vysílání")));
    m_lineButton->setText(TranslateString(QStringLiteral("Vlastní text…")));
    m_clearButton->setText(TranslateString(QStringLiteral("Smazat přijaté")));
    {
        const QSignalBlocker blockSet(m_drillSet);
        // With the combo still empty its index is -1, taken as 0.
        const int set = std::max(0, m_drillSet->currentIndex());
        m_drillSet->clear();
        m_drillSet->addItem(TranslateString(QStringLiteral("Znaky lekce Kochovy metody")));
        m_drillSet->addItem(TranslateString(QStringLiteral("Písmena")));
        m_drillSet->addItem(TranslateString(QStringLiteral("Písmena a číslice")));
        m_drillSet->addItem(TranslateString(QStringLiteral("Písmena, číslice a znaménka")));
        m_drillSet->setCurrentIndex(set);
        m_drillSet->setToolTip(TranslateString(QStringLiteral("Z jakých znaků je náhodný text k vysílání")));
    }
    m_hint->setText(
        iambic ? TranslateString(QStringLiteral("Pádla: tečky %1, čárky %2 (nebo levé a pravé tlačítko myši)"))
                     .arg(KeyName(m_dotKey), KeyName(m_dashKey))
               : TranslateString(QStringLiteral("Klíč: kterákoli klávesa nebo tlačítko myši")));
    m_hint->setText(m_hint->text() + QStringLiteral(". ") + TranslateString(QStringLiteral("Esc zavře okno.")));
    const std::pair<const char*, QString> labels[] = {{"labelRychlostKliceNazev", QStringLiteral("&Rychlost:")},
                                                      {"labelTonKliceNazev", QStringLiteral("&Tón:")},
                                                      {"labelHlasitostKliceNazev", QStringLiteral("&Hlasitost:")}};
    for (const auto& [name, text] : labels)
        m_window->findChild<QLabel*>(QString::fromLatin1(name))->setText(TranslateString(text));
    // The timing view's colours, as it draws them on its background.
    const QColor base = m_timing->palette().color(QPalette::Base);
    const auto mark = [&base](const QColor& c) { return ReadableColour(c, base, kMarkContrast).name(); };
    m_timingLegend->setText(QStringLiteral("<span style=\"color:%1\">&#9632;</span> %4 &nbsp; "
                                           "<span style=\"color:%2\">&#9644;</span> %5 &nbsp; "
                                           "<span style=\"color:%3\">&#9644;</span> %6")
                                .arg(mark(QColor(40, 90, 200)), mark(QColor(0, 150, 0)), mark(QColor(200, 60, 40)),
                                     TranslateString(QStringLiteral("klíčovaný tón")).toHtmlEscaped(),
                                     TranslateString(QStringLiteral("ideální délka")).toHtmlEscaped(),
                                     TranslateString(QStringLiteral("delší než ideál")).toHtmlEscaped()));
    m_drillLegend->setText(TranslateString(QStringLiteral("^ chybný znak (za ním, co jste vyslali), _ vynechaný znak, "
                                                          "+ znak navíc; šedě, co zbývá vyslat.")));
    // The target is shown as the user should send it, converted from CP1250.
    m_targetLabel->setText(m_target.empty()
                               ? TranslateString(QStringLiteral("Pro nácvik vysílání zvolte text."))
                               : TranslateString(QStringLiteral("Vysílejte: %1")).arg(FromCp1250Raw(m_target)));
}

void KeyerPanel::PlaceToggle()
{
    // Top right corner, 2 px from the edges; raised so the window's layout widgets never cover it.
    m_toggle->move(m_window->width() - m_toggle->width() - 2, 2);
    m_toggle->raise();
}

std::string KeyerPanel::DrillText()
{
    std::vector<std::string> characters;
    switch (m_drillSet->currentIndex()) {
    case 0:
        if (m_host.kochCharacters)
            characters = m_host.kochCharacters();
        break;
    case 2:
        characters = Characters("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        break;
    case 3:
        characters = Characters("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/=");
        break;
    default:
        break;
    }
    // Letters, also when there is no Koch course to draw from.
    if (characters.empty())
        characters = Characters("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Seeded from the steady clock, so each press draws another text; the guard keeps an empty
    // choice from dividing by zero.
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return DrillGroups(characters, kDrillGroups, kDrillGroupLength,
                       [&random](int n) { return n > 0 ? static_cast<int>(random() % static_cast<unsigned>(n)) : 0; });
}

void KeyerPanel::StartDrill(const std::string& target)
{
    m_target = target;
    m_decoder->Clear();
    m_sentNotation = 0;
    m_shownNotation = "\x01";   // shows the cleared state
    UpdateTexts();
    Refresh();
}

void KeyerPanel::CaptureKey(Paddle paddle)
{
    m_capturing = paddle == Paddle::Dot ? 0 : 1;
    // Any key may become the paddle's, also one a field would take.
    m_window->setFocus(Qt::OtherFocusReason);
    UpdateTexts();
}

QString KeyerPanel::KeyName(const PaddleKey& key) const
{
    if (key.key == Qt::Key_Control && key.native == kLeftCtrl)
        return TranslateString(QStringLiteral("levý Ctrl"));
    if (key.key == Qt::Key_Control && key.native == kRightCtrl)
        return TranslateString(QStringLiteral("pravý Ctrl"));
    const QString name = QKeySequence(key.key).toString(QKeySequence::NativeText);
    return name.isEmpty() ? QStringLiteral("#%1").arg(key.key) : name;
}

bool KeyerPanel::Matches(const PaddleKey& key, const QKeyEvent* event) const
{
    if (event->key() != key.key)
        return false;
    // Without native codes (some platforms give none) the two Ctrl keys cannot be told apart.
    return key.native == 0 || event->nativeVirtualKey() == 0 || event->nativeVirtualKey() == key.native;
}

bool KeyerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        PlaceToggle();
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (watched == m_window && key) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        if (k->key() == Qt::Key_Escape) {
            // Never a paddle: it cancels choosing one, or goes to the window, which it closes.
            if (m_capturing < 0)
                return false;
            if (down)
                m_capturing = -1;
            UpdateTexts();
            return true;
        }
        if (m_capturing >= 0) {
            // Auto-repeat is ignored while choosing, and any key is consumed, so the chosen key
            // does nothing else.
            if (down && !k->isAutoRepeat()) {
                const PaddleKey chosen {k->key(), k->nativeVirtualKey()};
                (m_capturing == 0 ? m_dotKey : m_dashKey) = chosen;
                VlastniNastaveni.Set(kSection, m_capturing == 0 ? "KlavesaTecky" : "KlavesaCarky", KeyText(chosen),
                                     KeyText(m_capturing == 0 ? kDefaultDot : kDefaultDash));
                m_capturing = -1;
                UpdateTexts();
            }
            return true;
        }
        // What a field with the focus edits with is no paddle.
        if (m_mode == KeyerMode::Straight || m_keyWindow->FieldKey(k))
            return false;
        // A held key repeats; the paddle stays down until the real release.
        if (!k->isAutoRepeat()) {
            if (Matches(m_dotKey, k))
                SetPaddle(Paddle::Dot, down);
            else if (Matches(m_dashKey, k))
                SetPaddle(Paddle::Dash, down);
        }
        // In iambic modes every other key is consumed, paddle or not, so it cannot reach the
        // window.
        return true;
    }
    // Left button is the dot paddle and right the dash; a press or double-click puts it down and a
    // release lifts it.
    if (watched == m_key && m_mode != KeyerMode::Straight) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease) {
            const auto* m = static_cast<QMouseEvent*>(event);
            const bool down = type != QEvent::MouseButtonRelease;
            if (m->button() == Qt::LeftButton)
                SetPaddle(Paddle::Dot, down);
            else if (m->button() == Qt::RightButton)
                SetPaddle(Paddle::Dash, down);
            // The key shows pressed while either paddle is held.
            m_key->setDown(m_keyer->Held(Paddle::Dot) || m_keyer->Held(Paddle::Dash));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
