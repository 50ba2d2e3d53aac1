#pragma once

#include <QDialog>

#include "sound/AudioExport.h"

class QLabel;
class QRadioButton;
class QSpinBox;

// The choices for one audio file: sample rate, mono or stereo, and the quality of lossy formats.
class AudioExportDialog : public QDialog
{
    Q_OBJECT

public:
    AudioExportDialog(QWidget* parent, const AudioExportOptions& options, bool lossy);

    AudioExportOptions options() const;

    // Tests decide in advance whether the next dialog is accepted (with the options it shows).
    static void setNextAnswer(bool accept);
    // exec(), or the prepared answer.
    bool ask();

private:
    QSpinBox* m_rate;
    QRadioButton* m_mono;
    QRadioButton* m_stereo;
    QSpinBox* m_quality;
    QLabel* m_qualityLabel;
};
