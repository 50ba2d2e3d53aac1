/*
 * Adds a volume field and a soft-edges box to the settings dialog's sound page and keeps them in
 * step with the stored sound style. A Controls object owned by the dialog fills both from our own
 * settings each time the program shows the dialog, and stores them and applies the volume when the
 * dialog is accepted. The dialog's defaults button, when there is one, resets them to a default
 * SoundStyle and stores that at once. When the sound page or its box layout is not found, nothing
 * is added.
 */
#include "soundstyle/SoundStyleOptions.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "core/settings/OwnSettings.h"
#include "core/settings/SoundStyle.h"
#include "core/tone/TToneGen.h"

namespace
{
class Controls : public QObject
{
public:
    Controls(QSpinBox* volume, QCheckBox* edges, QObject* parent)
        : QObject(parent)
        , m_volume(volume)
        , m_edges(edges)
    {
    }

    void Show(const SoundStyle& style)
    {
        m_volume->setValue(style.volume);
        m_edges->setChecked(style.softEdges);
    }
    void Store()
    {
        SoundStyle style;
        style.volume = m_volume->value();
        style.softEdges = m_edges->isChecked();
        WriteSoundStyle(VlastniNastaveni, style);
        // Applied after writing, so the volume read back is the one just stored.
        ApplySoundStyle();
    }

protected:
    // Returns false, so the dialog still gets every event it is sent.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Filled whenever the program opens the dialog (not when it is restored).
        if (event->type() == QEvent::Show && !event->spontaneous())
            Show(ReadSoundStyle(VlastniNastaveni));
        return false;
    }

private:
    QSpinBox* m_volume;
    QCheckBox* m_edges;
};
} // namespace

void AddSoundStyleOptions(QDialog* settings)
{
    QWidget* sound = settings->findChild<QWidget*>(QStringLiteral("tabZvuk"));
    auto* layout = sound != nullptr ? qobject_cast<QBoxLayout*>(sound->layout()) : nullptr;
    if (layout == nullptr)
        return;
    // Relabelled by the language files like the controls of the form itself.
    auto* label = new QLabel(QStringLiteral("Hlasitost:"), sound);
    label->setObjectName(QStringLiteral("labelHlasitost"));
    auto* volume = new QSpinBox(sound);
    volume->setObjectName(QStringLiteral("spinHlasitost"));
    volume->setRange(0, 100);
    volume->setSuffix(QStringLiteral(" %"));
    label->setBuddy(volume);
    auto* edges = new QCheckBox(QStringLiteral("Měkké náběhy a doběhy tónů"), sound);
    edges->setObjectName(QStringLiteral("checkMekkeHrany"));
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(volume);
    row->addSpacing(12);
    row->addWidget(edges);
    row->addStretch(1);
    // Before the spacer that closes the page.
    layout->insertLayout(std::max(0, layout->count() - 1), row);

    // Parented to the dialog, so the filter and both connections last as long as it does.
    auto* controls = new Controls(volume, edges, settings);
    settings->installEventFilter(controls);
    QObject::connect(settings, &QDialog::accepted, controls, [controls] { controls->Store(); });
    if (auto* defaults = settings->findChild<QPushButton*>(QStringLiteral("buttonPuvodni"))) {
        QObject::connect(defaults, &QPushButton::clicked, controls, [controls] {
            controls->Show(SoundStyle {});
            controls->Store();
        });
    }
}

void ApplySoundStyle()
{
    // Only the volume is passed on here.
    TToneGen::SetMasterVolume(ReadSoundStyle(VlastniNastaveni).volume);
}
