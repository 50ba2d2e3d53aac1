/*
 * Keeps a words-per-minute field in step with the dot length spin box it is given, and explains
 * what the Farnsworth speed does to the gaps. Editing the WPM field sets the dot length to the
 * nearest whole millisecond and then shows that dot length's speed again. DotLengthChanged, for
 * the owner to call when the dot length field changes, recomputes the WPM with its signals
 * blocked, so the two fields never set each other in a loop. Show fills the controls and their
 * texts; Accept and Restore write the Farnsworth setting, where 0 means off.
 */
#include "speed/SpeedControls.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>

#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/OwnSettings.h"
#include "platform/Texts.h"
#include "a11y/PaletteColours.h"

namespace
{
// Shown in the Farnsworth field while the setting is off, so ticking the box starts from 10 WPM.
constexpr double kDefaultFarnsworthWpm = 10;
}

SpeedControls::SpeedControls(QSpinBox* dotLength, QWidget* parent)
    : QWidget(parent)
    , m_dotLength(dotLength)
{
    setObjectName(QStringLiteral("panelRychlostWpm"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    m_wpmLabel = new QLabel(this);
    m_wpmLabel->setObjectName(QStringLiteral("labelWpm"));
    m_wpm = new QDoubleSpinBox(this);
    m_wpm->setObjectName(QStringLiteral("spinWpm"));
    m_wpm->setDecimals(1);
    // The dot length field's range, as words per minute.
    m_wpm->setRange(WpmFromDotMs(dotLength->maximum()), WpmFromDotMs(dotLength->minimum()));
    m_wpm->setSingleStep(1);
    // Only a finished entry moves the dot length, which then rounds it to whole milliseconds.
    m_wpm->setKeyboardTracking(false);
    m_wpmLabel->setBuddy(m_wpm);

    m_farnsworth = new QCheckBox(this);
    m_farnsworth->setObjectName(QStringLiteral("checkFarnsworth"));
    m_farnsworthWpm = new QDoubleSpinBox(this);
    m_farnsworthWpm->setObjectName(QStringLiteral("spinFarnsworthWpm"));
    m_farnsworthWpm->setDecimals(1);
    m_farnsworthWpm->setRange(kSlowestFarnsworthWpm, 100);
    m_farnsworthWpm->setSingleStep(1);
    m_farnsworthInfo = new QLabel(this);
    m_farnsworthInfo->setObjectName(QStringLiteral("labelFarnsworth"));
    SetTextColour(m_farnsworthInfo, QColor(128, 0, 128));
    m_farnsworthInfo->setWordWrap(true);

    grid->addWidget(m_wpmLabel, 0, 0);
    grid->addWidget(m_wpm, 0, 1);
    grid->addWidget(m_farnsworth, 1, 0);
    grid->addWidget(m_farnsworthWpm, 1, 1);
    grid->addWidget(m_farnsworthInfo, 2, 0, 1, 2);

    connect(m_wpm, &QDoubleSpinBox::valueChanged, this, [this] { WpmEdited(); });
    connect(m_farnsworth, &QCheckBox::toggled, this, [this] { UpdateFarnsworthInfo(); });
    connect(m_farnsworthWpm, &QDoubleSpinBox::valueChanged, this, [this] { UpdateFarnsworthInfo(); });
}

void SpeedControls::Show()
{
    // The speed of the characters (PARIS at 50 dot lengths): the word gap set on this page may make
    // whole words faster or slower than that.
    m_wpmLabel->setText(TranslateString(QStringLiteral("Rychlost znaků (slov za minutu)")));
    m_farnsworth->setText(TranslateString(QStringLiteral("Farnsworth: efektivní rychlost (slov za minutu)")));
    const double f = FarnsworthWpmSetting(VlastniNastaveni);
    {
        // Blocked so that filling the controls does not refresh the info line before
        // DotLengthChanged refreshes it once at the end.
        const QSignalBlocker a(m_farnsworth);
        const QSignalBlocker b(m_farnsworthWpm);
        m_farnsworth->setChecked(f > 0);
        m_farnsworthWpm->setValue(f > 0 ? f : kDefaultFarnsworthWpm);
    }
    DotLengthChanged();
}

void SpeedControls::Accept()
{
    // 0 is stored while the box is unchecked, whatever the field shows.
    VlastniNastaveni.SetDouble(kSpeedSection, kFarnsworthKey, m_farnsworth->isChecked() ? m_farnsworthWpm->value() : 0,
                               0);
}

void SpeedControls::Restore()
{
    // Show then reads the 0 back, unchecking the box and putting 10 WPM in the field.
    VlastniNastaveni.SetDouble(kSpeedSection, kFarnsworthKey, 0, 0);
    Show();
}

void SpeedControls::DotLengthChanged()
{
    const QSignalBlocker block(m_wpm);
    m_wpm->setValue(WpmFromDotMs(m_dotLength->value()));
    UpdateFarnsworthInfo();
}

void SpeedControls::WpmEdited()
{
    // Rounded because the dot length field holds whole milliseconds only.
    const int dot = static_cast<int>(std::lround(DotMsFromWpm(m_wpm->value())));
    m_dotLength->setValue(dot);
    // The field shows the speed of the dot length it gave, also when that did not change.
    DotLengthChanged();
}

void SpeedControls::UpdateFarnsworthInfo()
{
    // The field's enabled state follows the box before any early return below.
    m_farnsworthWpm->setEnabled(m_farnsworth->isChecked());
    const double characterWpm = WpmFromDotMs(m_dotLength->value());
    const double effective = m_farnsworthWpm->value();
    if (!m_farnsworth->isChecked()) {
        m_farnsworthInfo->clear();
        return;
    }
    // When the effective speed is not below the character speed, the gaps are not stretched, and
    // the line says so.
    if (effective >= characterWpm) {
        m_farnsworthInfo->setText(
            TranslateString(QStringLiteral("Efektivní rychlost není nižší než rychlost znaků: mezery se neprodlouží.")));
        return;
    }
    // The stretched unit in which playback counts the gaps between characters and words.
    QString text = TranslateString(QStringLiteral("Mezery mezi znaky a slovy se počítají v jednotkách %1 ms (tečka %2 ms)."));
    text = text.arg(QString::number(FarnsworthUnitMs(characterWpm, effective), 'f', 1),
                    QString::number(m_dotLength->value()));
    m_farnsworthInfo->setText(text);
}
