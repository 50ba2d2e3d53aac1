/*
 * Builds a small form for one audio file's sample rate, channel count and lossy quality, filled
 * from the options passed in and read back by options(). ask either takes the next answer queued
 * by setNextAnswer or runs exec. This lets a test accept the dialog with the options it was built
 * with.
 */
#include "export/AudioExportDialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Texts.h"

namespace
{
// Answers are queued in order by setNextAnswer and taken from the front by ask.
QList<bool>& NextAnswers()
{
    static QList<bool> answers;
    return answers;
}
} // namespace

AudioExportDialog::AudioExportDialog(QWidget* parent, const AudioExportOptions& options, bool lossy)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("formUlozitZvuk"));
    setWindowTitle(TranslateString(QStringLiteral("Vlastnosti zvukového souboru")));

    m_rate = new QSpinBox(this);
    m_rate->setObjectName(QStringLiteral("spinVzorkovaciFrekvence"));
    // This is the same range LoadOptions uses when reading the settings; QSpinBox clamps any value
    // outside it.
    m_rate->setRange(8000, 96000);
    m_rate->setSingleStep(50);
    m_rate->setValue(options.rate);

    m_mono = new QRadioButton(TranslateString(QStringLiteral("Mono")), this);
    m_mono->setObjectName(QStringLiteral("radioMono"));
    m_stereo = new QRadioButton(TranslateString(QStringLiteral("Stereo")), this);
    m_stereo->setObjectName(QStringLiteral("radioStereo"));
    // The group makes the two buttons one exclusive choice. Exactly one is checked from the start,
    // stereo only for two channels.
    auto* channels = new QButtonGroup(this);
    channels->addButton(m_mono);
    channels->addButton(m_stereo);
    (options.channels == 2 ? m_stereo : m_mono)->setChecked(true);

    m_quality = new QSpinBox(this);
    m_quality->setObjectName(QStringLiteral("spinKvalita"));
    m_quality->setRange(0, 100);
    m_quality->setSuffix(QStringLiteral(" %"));
    m_quality->setValue(options.quality);
    // For lossless formats the quality box stays visible but disabled, and options() still returns
    // its value.
    m_quality->setEnabled(lossy);

    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(m_mono);
    channelRow->addWidget(m_stereo);
    channelRow->addStretch();

    auto* form = new QFormLayout;
    form->addRow(TranslateString(QStringLiteral("Vzorkovací frekvence (Hz):")), m_rate);
    form->addRow(TranslateString(QStringLiteral("Kanály:")), channelRow);
    m_qualityLabel = new QLabel(TranslateString(QStringLiteral("Kvalita (ztrátové formáty):")), this);
    m_qualityLabel->setEnabled(lossy);
    form->addRow(m_qualityLabel, m_quality);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("buttonOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(TranslateString(QStringLiteral("Zrušit")), this);
    cancel->setObjectName(QStringLiteral("buttonZrusit"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

AudioExportOptions AudioExportDialog::options() const
{
    AudioExportOptions o;
    o.rate = m_rate->value();
    // Anything other than a checked stereo button counts as one channel.
    o.channels = m_stereo->isChecked() ? 2 : 1;
    o.quality = m_quality->value();
    return o;
}

void AudioExportDialog::setNextAnswer(bool accept)
{
    NextAnswers().append(accept);
}

bool AudioExportDialog::ask()
{
    // A prepared answer skips exec, so the dialog is never shown and options() returns the values
    // it was built with.
    if (!NextAnswers().isEmpty())
        return NextAnswers().takeFirst();
    return exec() == QDialog::Accepted;
}
