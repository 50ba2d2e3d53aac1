#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

// The settings of the trainers' spoken answers: on or off, the voice, its rate, the pause between
// the Morse and the speech, and whether the answer comes after the Morse or before it.
class SpeechDialog : public QDialog
{
public:
    explicit SpeechDialog(QWidget* parent);
    void accept() override;

private:
    void UpdateEnabled();

    QCheckBox* m_enabled;
    QComboBox* m_voice;
    QSlider* m_rate;
    QSpinBox* m_pause;
    QComboBox* m_order;
};

// Adds the button that opens the dialog to the quiz page of the settings dialog.
void AddSpeechSettingsButton(QDialog* settings);
