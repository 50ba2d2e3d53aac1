#pragma once

#include <QWidget>
#include <functional>

#include "core/station/StationConfig.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The settings dialog's Station page: the transmitter's key line and PTT on a serial port, a key or
// paddles on the port's status lines or on a MIDI adapter, and the keyer server for loggers. Its
// settings are our own; accepting the dialog stores them and hands them to the station.
class StationPage : public QWidget
{
public:
    explicit StationPage(QWidget* parent = nullptr);

    // Fills the controls from the settings; texts in the current language.
    void Show();
    // Stores what the controls say and applies it.
    void Accept();
    // Everything off, as a fresh settings file has it (in force when the dialog is accepted).
    void Restore();

    StationConfig ConfigFromControls() const;
    // Who applies the accepted settings (the running station).
    static void SetAppliedHandler(std::function<void(const StationConfig&)> handler);

private:
    void Fill(const StationConfig& config);
    void UpdateTexts();
    void UpdateEnabled();
    void FindMidiInputs();

    QGroupBox* m_outBox;
    QCheckBox* m_keyOut;
    QLabel* m_portLabel;
    QComboBox* m_port;
    QLabel* m_keyLineLabel;
    QComboBox* m_keyLine;
    QCheckBox* m_inverted;
    QCheckBox* m_ptt;
    QLabel* m_leadLabel;
    QSpinBox* m_lead;
    QLabel* m_tailLabel;
    QSpinBox* m_tail;
    QLabel* m_hangLabel;
    QSpinBox* m_hang;
    QLabel* m_longestLabel;
    QSpinBox* m_longest;

    QGroupBox* m_inBox;
    QCheckBox* m_keyIn;
    QRadioButton* m_straightIn;
    QRadioButton* m_paddlesIn;
    QComboBox* m_straightLine;
    QLabel* m_dotLabel;
    QComboBox* m_dotLine;
    QLabel* m_dashLabel;
    QComboBox* m_dashLine;

    QGroupBox* m_midiBox;
    QCheckBox* m_midi;
    QComboBox* m_midiPort;
    QPushButton* m_midiFind;
    QLabel* m_notesLabel;
    QSpinBox* m_midiStraight;
    QSpinBox* m_midiDot;
    QSpinBox* m_midiDash;

    QGroupBox* m_serverBox;
    QCheckBox* m_server;
    QLabel* m_addressLabel;
    QLineEdit* m_address;
    QLabel* m_serverPortLabel;
    QSpinBox* m_serverPort;
    QLabel* m_serverHint;
};
