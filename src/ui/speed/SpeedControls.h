#pragma once

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// The speed in words per minute beside the dot length of the settings dialog's sound page, and the
// optional Farnsworth (effective) speed. The WPM field and the dot length follow each other both
// ways; the Farnsworth speed is one of our own settings, stored when the dialog is accepted.
class SpeedControls : public QWidget
{
public:
    SpeedControls(QSpinBox* dotLength, QWidget* parent);

    // Fills the controls from the dot length field and our own settings; texts in the current language.
    void Show();
    // Stores the Farnsworth speed (0 when it is off).
    void Accept();
    // The defaults: Farnsworth off, in force at once like the dialog's other defaults.
    void Restore();
    // The dot length field changed.
    void DotLengthChanged();

    QDoubleSpinBox* wpm() const { return m_wpm; }
    QCheckBox* farnsworth() const { return m_farnsworth; }
    QDoubleSpinBox* farnsworthWpm() const { return m_farnsworthWpm; }

private:
    void WpmEdited();
    void UpdateFarnsworthInfo();

    QSpinBox* m_dotLength;
    QLabel* m_wpmLabel;
    QDoubleSpinBox* m_wpm;
    QCheckBox* m_farnsworth;
    QDoubleSpinBox* m_farnsworthWpm;
    QLabel* m_farnsworthInfo;
};
