/*
 * Builds the settings dialog's Station page as four group boxes of named controls and moves a
 * StationConfig into and out of them. Show fills the controls from the stored settings. Accept
 * reads them back, stores them and calls the registered handler only when they differ from what
 * was stored, while Restore stores, fills and applies the defaults. UpdateEnabled runs on every
 * relevant toggle and greys out controls whose option is off. Combo box indexes are cast straight
 * to ModemLine and StatusLine values, so the item order is part of the stored format.
 */
#include "station/StationPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/settings/OwnSettings.h"
#include "platform/Texts.h"
#include "station/MidiPaddles.h"

namespace
{
// One handler for every page; it is empty when no station has registered, and then Accept and
// Restore only store.
std::function<void(const StationConfig&)> s_applied;

// Sets the object name and returns the widget with its own type, so creating and naming fit in one
// expression.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Values outside the range snap to the nearest bound rather than reverting; a lead typed as 1200
// becomes 1000.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max)
{
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(min, max);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return spin;
}

// The item index is stored as the StatusLine value, so this order is what the casts in Fill and
// ConfigFromControls read.
QComboBox* StatusLines(QWidget* parent, const char* name)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems({QStringLiteral("CTS"), QStringLiteral("DSR"), QStringLiteral("DCD")});
    return combo;
}
} // namespace

// A null handler clears the registration.
void StationPage::SetAppliedHandler(std::function<void(const StationConfig&)> handler)
{
    s_applied = std::move(handler);
}

// Controls are created here without texts; UpdateTexts, run by each Fill, gives them their texts.
StationPage::StationPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabStation"));

    m_outBox = Named(new QGroupBox(this), "groupKeyOut");
    m_keyOut = Named(new QCheckBox(m_outBox), "checkKeyOut");
    m_portLabel = new QLabel(m_outBox);
    m_port = Named(new QComboBox(m_outBox), "comboPort");
    // Editable, so a port missing from the list can still be typed.
    m_port->setEditable(true);
    m_port->setMinimumWidth(160);
    m_keyLineLabel = new QLabel(m_outBox);
    m_keyLine = Named(new QComboBox(m_outBox), "comboKeyLine");
    // The index is cast to ModemLine, so DTR is value 0 and RTS value 1.
    m_keyLine->addItems({QStringLiteral("DTR"), QStringLiteral("RTS")});
    m_inverted = Named(new QCheckBox(m_outBox), "checkKeyInverted");
    m_ptt = Named(new QCheckBox(m_outBox), "checkPtt");
    m_leadLabel = new QLabel(m_outBox);
    // Lead 0–1000 ms, tail and hang 0–5000 ms, longest key-down 1–600 s.
    m_lead = Spin(m_outBox, "spinPttLead", 0, 1000);
    m_tailLabel = new QLabel(m_outBox);
    m_tail = Spin(m_outBox, "spinPttTail", 0, 5000);
    m_hangLabel = new QLabel(m_outBox);
    m_hang = Spin(m_outBox, "spinPttHang", 0, 5000);
    m_longestLabel = new QLabel(m_outBox);
    m_longest = Spin(m_outBox, "spinLongestKeyDown", 1, 600);
    auto* out = new QGridLayout(m_outBox);
    out->addWidget(m_keyOut, 0, 0, 1, 4);
    out->addWidget(m_portLabel, 1, 0);
    out->addWidget(m_port, 1, 1);
    out->addWidget(m_keyLineLabel, 1, 2);
    out->addWidget(m_keyLine, 1, 3);
    out->addWidget(m_inverted, 2, 0, 1, 2);
    out->addWidget(m_ptt, 2, 2, 1, 2);
    out->addWidget(m_leadLabel, 3, 0);
    out->addWidget(m_lead, 3, 1);
    out->addWidget(m_tailLabel, 3, 2);
    out->addWidget(m_tail, 3, 3);
    out->addWidget(m_hangLabel, 4, 0);
    out->addWidget(m_hang, 4, 1);
    out->addWidget(m_longestLabel, 4, 2);
    out->addWidget(m_longest, 4, 3);

    m_inBox = Named(new QGroupBox(this), "groupKeyIn");
    m_keyIn = Named(new QCheckBox(m_inBox), "checkKeyIn");
    m_straightIn = Named(new QRadioButton(m_inBox), "radioStraightIn");
    m_paddlesIn = Named(new QRadioButton(m_inBox), "radioPaddlesIn");
    m_straightLine = StatusLines(m_inBox, "comboStraightIn");
    m_dotLabel = new QLabel(m_inBox);
    m_dotLine = StatusLines(m_inBox, "comboDotIn");
    m_dashLabel = new QLabel(m_inBox);
    m_dashLine = StatusLines(m_inBox, "comboDashIn");
    auto* in = new QGridLayout(m_inBox);
    in->addWidget(m_keyIn, 0, 0, 1, 4);
    in->addWidget(m_straightIn, 1, 0);
    in->addWidget(m_straightLine, 1, 1);
    in->addWidget(m_paddlesIn, 2, 0);
    in->addWidget(m_dotLabel, 2, 1);
    in->addWidget(m_dotLine, 2, 2);
    in->addWidget(m_dashLabel, 2, 3);
    in->addWidget(m_dashLine, 2, 4);

    m_midiBox = Named(new QGroupBox(this), "groupMidi");
    m_midi = Named(new QCheckBox(m_midiBox), "checkMidi");
    m_midiPort = Named(new QComboBox(m_midiBox), "comboMidiPort");
    m_midiPort->setEditable(true);
    m_midiPort->setMinimumWidth(200);
    m_midiFind = Named(new QPushButton(m_midiBox), "buttonMidiFind");
    m_notesLabel = new QLabel(m_midiBox);
    // Note numbers cover the MIDI range 0–127.
    m_midiStraight = Spin(m_midiBox, "spinMidiStraight", 0, 127);
    m_midiDot = Spin(m_midiBox, "spinMidiDot", 0, 127);
    m_midiDash = Spin(m_midiBox, "spinMidiDash", 0, 127);
    auto* midi = new QGridLayout(m_midiBox);
    midi->addWidget(m_midi, 0, 0);
    midi->addWidget(m_midiPort, 0, 1, 1, 3);
    midi->addWidget(m_midiFind, 0, 4);
    midi->addWidget(m_notesLabel, 1, 0);
    midi->addWidget(m_midiStraight, 1, 1);
    midi->addWidget(m_midiDot, 1, 2);
    midi->addWidget(m_midiDash, 1, 3);

    m_serverBox = Named(new QGroupBox(this), "groupServer");
    m_server = Named(new QCheckBox(m_serverBox), "checkServer");
    m_addressLabel = new QLabel(m_serverBox);
    m_address = Named(new QLineEdit(m_serverBox), "editServerAddress");
    m_serverPortLabel = new QLabel(m_serverBox);
    // A UDP port from 1 to 65535; 0 is not offered.
    m_serverPort = Spin(m_serverBox, "spinServerPort", 1, 65535);
    m_serverHint = Named(new QLabel(m_serverBox), "labelServerHint");
    m_serverHint->setWordWrap(true);
    auto* server = new QGridLayout(m_serverBox);
    server->addWidget(m_server, 0, 0, 1, 4);
    server->addWidget(m_addressLabel, 1, 0);
    server->addWidget(m_address, 1, 1);
    server->addWidget(m_serverPortLabel, 1, 2);
    server->addWidget(m_serverPort, 1, 3);
    server->addWidget(m_serverHint, 2, 0, 1, 4);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_outBox);
    column->addWidget(m_inBox);
    column->addWidget(m_midiBox);
    column->addWidget(m_serverBox);
    column->addStretch(1);

    // Only the paddles radio is connected, because checking the straight-key radio unchecks it and
    // emits its toggled signal as well.
    for (QCheckBox* box : {m_keyOut, m_ptt, m_keyIn, m_midi, m_server})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(m_paddlesIn, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
    connect(m_midiFind, &QPushButton::clicked, this, [this] { FindMidiInputs(); });
}

// Run on every Fill, so the texts follow the language in force each time the page is shown.
void StationPage::UpdateTexts()
{
    m_outBox->setTitle(TranslateString(QStringLiteral("Klíčování vysílače")));
    m_keyOut->setText(TranslateString(QStringLiteral("Klíčovat vysílač vším, co program vysílá Morseovou abecedou")));
    m_portLabel->setText(TranslateString(QStringLiteral("Sériový port:")));
    m_keyLineLabel->setText(TranslateString(QStringLiteral("Linka klíče:")));
    m_inverted->setText(TranslateString(QStringLiteral("Obrácená logika klíče")));
    m_ptt->setText(TranslateString(QStringLiteral("PTT na druhé lince")));
    m_leadLabel->setText(TranslateString(QStringLiteral("Předstih PTT (ms):")));
    m_tailLabel->setText(TranslateString(QStringLiteral("Doběh PTT (ms):")));
    m_hangLabel->setText(TranslateString(QStringLiteral("PTT drží mezi slovy (ms):")));
    m_longestLabel->setText(TranslateString(QStringLiteral("Nejdelší stisk klíče (s):")));
    m_inBox->setTitle(TranslateString(QStringLiteral("Klíč na sériovém portu")));
    m_keyIn->setText(TranslateString(QStringLiteral("Číst klíč z linek portu do okna ručního klíčování")));
    m_straightIn->setText(TranslateString(QStringLiteral("Ruční klíč na lince")));
    m_paddlesIn->setText(TranslateString(QStringLiteral("Pádla:")));
    m_dotLabel->setText(TranslateString(QStringLiteral("tečky")));
    m_dashLabel->setText(TranslateString(QStringLiteral("čárky")));
    m_midiBox->setTitle(TranslateString(QStringLiteral("Pádla MIDI")));
    m_midi->setText(TranslateString(QStringLiteral("Vstup MIDI:")));
    m_midiFind->setText(TranslateString(QStringLiteral("Najít")));
    m_notesLabel->setText(TranslateString(QStringLiteral("Noty klíče, teček a čárek:")));
    m_serverBox->setTitle(TranslateString(QStringLiteral("Server pro deníky (protokol cwdaemon)")));
    m_server->setText(TranslateString(QStringLiteral("Přijímat zprávy k vysílání po síti (UDP)")));
    m_addressLabel->setText(TranslateString(QStringLiteral("Adresa:")));
    m_serverPortLabel->setText(TranslateString(QStringLiteral("Port:")));
    m_serverHint->setText(TranslateString(
        QStringLiteral("Adresa 127.0.0.1 přijímá jen z tohoto počítače. Klíč i PTT se uvolní při ukončení, pádu "
                       "programu, ztrátě portu a po nejdelším stisku.")));
}

// The port stays enabled for key input alone, because input reads the port's status lines: with
// keying off and input on, the port is enabled and the key line is not. PTT timings need both
// keying and PTT checked.
void StationPage::UpdateEnabled()
{
    const bool out = m_keyOut->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {m_port, m_keyLine, m_inverted, m_ptt, m_longest})
        w->setEnabled(out || (w == m_port && m_keyIn->isChecked()));
    for (QWidget* w : std::initializer_list<QWidget*> {m_lead, m_tail, m_hang})
        w->setEnabled(out && m_ptt->isChecked());
    const bool in = m_keyIn->isChecked();
    m_straightIn->setEnabled(in);
    m_paddlesIn->setEnabled(in);
    m_straightLine->setEnabled(in && !m_paddlesIn->isChecked());
    m_dotLine->setEnabled(in && m_paddlesIn->isChecked());
    m_dashLine->setEnabled(in && m_paddlesIn->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*> {m_midiPort, m_midiFind, m_midiStraight, m_midiDot, m_midiDash})
        w->setEnabled(m_midi->isChecked());
    m_address->setEnabled(m_server->isChecked());
    m_serverPort->setEnabled(m_server->isChecked());
}

// The port list is rebuilt from the ports present now, and the stored port is then set as the edit
// text, so it is kept even when it is not listed. Setting check boxes emits toggles along the way,
// so UpdateEnabled runs once more at the end on the final values.
void StationPage::Fill(const StationConfig& c)
{
    UpdateTexts();
    m_keyOut->setChecked(c.keyOut);
    m_port->clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        m_port->addItem(info.systemLocation());
    m_port->setEditText(QString::fromStdString(c.port));
    m_keyLine->setCurrentIndex(static_cast<int>(c.keyLine));
    m_inverted->setChecked(c.keyInverted);
    m_ptt->setChecked(c.ptt);
    m_lead->setValue(c.pttLeadMs);
    m_tail->setValue(c.pttTailMs);
    m_hang->setValue(c.pttHangMs);
    m_longest->setValue(c.longestKeyDownS);
    m_keyIn->setChecked(c.keyIn);
    (c.paddlesIn ? m_paddlesIn : m_straightIn)->setChecked(true);
    m_straightLine->setCurrentIndex(static_cast<int>(c.straightIn));
    m_dotLine->setCurrentIndex(static_cast<int>(c.dotIn));
    m_dashLine->setCurrentIndex(static_cast<int>(c.dashIn));
    m_midi->setChecked(c.midi);
    m_midiPort->setEditText(QString::fromStdString(c.midiPort));
    m_midiStraight->setValue(c.midiStraightNote);
    m_midiDot->setValue(c.midiDotNote);
    m_midiDash->setValue(c.midiDashNote);
    m_server->setChecked(c.server);
    m_address->setText(QString::fromStdString(c.serverAddress));
    m_serverPort->setValue(c.serverPort);
    UpdateEnabled();
}

void StationPage::Show()
{
    Fill(ReadStationConfig(VlastniNastaveni));
}

// Defaults are stored and handed to the station immediately, without comparing them to what was
// stored.
void StationPage::Restore()
{
    WriteStationConfig(VlastniNastaveni, StationConfig {});
    Fill(StationConfig {});
    if (s_applied)
        s_applied(StationConfig {});
}

// max(0, …) turns the -1 of a combo box with no current item into the first value. Texts are
// trimmed, and an empty server address falls back to the default address.
StationConfig StationPage::ConfigFromControls() const
{
    StationConfig c;
    c.keyOut = m_keyOut->isChecked();
    c.port = m_port->currentText().trimmed().toStdString();
    c.keyLine = static_cast<ModemLine>(std::max(0, m_keyLine->currentIndex()));
    c.keyInverted = m_inverted->isChecked();
    c.ptt = m_ptt->isChecked();
    c.pttLeadMs = m_lead->value();
    c.pttTailMs = m_tail->value();
    c.pttHangMs = m_hang->value();
    c.longestKeyDownS = m_longest->value();
    c.keyIn = m_keyIn->isChecked();
    c.paddlesIn = m_paddlesIn->isChecked();
    c.straightIn = static_cast<StatusLine>(std::max(0, m_straightLine->currentIndex()));
    c.dotIn = static_cast<StatusLine>(std::max(0, m_dotLine->currentIndex()));
    c.dashIn = static_cast<StatusLine>(std::max(0, m_dashLine->currentIndex()));
    c.midi = m_midi->isChecked();
    c.midiPort = m_midiPort->currentText().trimmed().toStdString();
    c.midiStraightNote = m_midiStraight->value();
    c.midiDotNote = m_midiDot->value();
    c.midiDashNote = m_midiDash->value();
    c.server = m_server->isChecked();
    c.serverAddress = m_address->text().trimmed().toStdString();
    if (c.serverAddress.empty())
        c.serverAddress = StationConfig().serverAddress;
    c.serverPort = m_serverPort->value();
    return c;
}

// The comparison is made before writing. Accepting unchanged settings therefore leaves open
// devices alone, since applying closes and reopens everything.
void StationPage::Accept()
{
    const StationConfig config = ConfigFromControls();
    const bool changed = config != ReadStationConfig(VlastniNastaveni);
    WriteStationConfig(VlastniNastaveni, config);
    if (changed && s_applied)
        s_applied(config);
}

// The typed or chosen name is kept while the list is replaced with the inputs found now.
void StationPage::FindMidiInputs()
{
    const QString current = m_midiPort->currentText();
    m_midiPort->clear();
    for (const std::string& name : MidiPaddles::Inputs())
        m_midiPort->addItem(QString::fromStdString(name));
    m_midiPort->setEditText(current);
}
