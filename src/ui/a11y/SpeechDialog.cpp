/*
 * Builds a dialog for the spoken-answer settings, fills it from ReadSpeechSettings, and writes the
 * fields back with WriteSpeechSettings only when OK is pressed. The four detail fields are enabled
 * only while the main checkbox is ticked. AddSpeechSettingsButton puts a button on the settings
 * dialog's quiz page that opens this dialog modally. An event filter on the settings dialog sets
 * the button's caption again in the current language each time the program shows that dialog.
 */
#include "a11y/SpeechDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "a11y/SpeechOutput.h"
#include "a11y/SpokenAnswers.h"
#include "core/settings/OwnSettings.h"
#include "core/speech/SpokenAnswer.h"
#include "platform/Texts.h"

namespace
{
// Translated at each call, so every relabel picks up the language shown at that moment.
QString ButtonText() { return TranslateString(QStringLiteral("Mluvené odpovědi...")); }

// Returns the same pointer after setting the object name, so a widget can be created and named
// inside a member initialiser list.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

class RelabelOnShow : public QObject
{
public:
    RelabelOnShow(QPushButton* button, QObject* parent)
        : QObject(parent)
        , m_button(button)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only shows the program asks for relabel the button; spontaneous shows from the window
        // system are ignored.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            m_button->setText(ButtonText());
        }
        return false;
    }

private:
    QPushButton* m_button;
};
} // namespace

SpeechDialog::SpeechDialog(QWidget* parent)
    : QDialog(parent)
    , m_enabled(Named(new QCheckBox(this), "checkMluveneOdpovedi"))
    , m_voice(Named(new QComboBox(this), "comboHlas"))
    , m_rate(Named(new QSlider(Qt::Horizontal, this), "sliderRychlostReci"))
    , m_pause(Named(new QSpinBox(this), "spinPauzaPredReci"))
    , m_order(Named(new QComboBox(this), "comboPoradiReci"))
{
    setObjectName(QStringLiteral("SpeechDialog"));
    setWindowTitle(TranslateString(QStringLiteral("Mluvené odpovědi")));
    m_enabled->setText(TranslateString(QStringLiteral("Vyslovit odpověď (kvíz, Kochova metoda, volací znaky)")));
    // Rate runs from -10 to 10 here; SpokenAnswers divides it by 10 to give the -1 to 1 rate the
    // speech output takes.
    m_rate->setRange(-10, 10);
    m_rate->setPageStep(2);
    // Pause between Morse and speech, 0 to 10 s, in steps of 100 ms.
    m_pause->setRange(0, 10000);
    m_pause->setSingleStep(100);
    m_pause->setSuffix(QStringLiteral(" ms"));
    // Index 0 is after the Morse and index 1 before it; the loading code and accept() both rely on
    // this order.
    m_order->addItem(TranslateString(QStringLiteral("Po morseovce (poslech z hlavy)")));
    m_order->addItem(TranslateString(QStringLiteral("Před morseovkou")));
    // The first item carries an empty string, which is stored as the choice of the language's
    // default voice.
    m_voice->addItem(TranslateString(QStringLiteral("Výchozí hlas jazyka")), QString());
    // The voices of the language the interface shows, when the system has a voice at all.
    for (const QString& voice : CreateSpeechOutput()->Voices(SpokenLanguage())) {
        m_voice->addItem(voice, voice);
    }

    auto* form = new QFormLayout;
    form->addRow(m_enabled);
    // Each label becomes its field's buddy, so the field's accessible name and any mnemonic in the
    // label lead to it.
    const auto row = [&](const char* name, const char* text, QWidget* field) {
        auto* label = Named(new QLabel(TranslateString(QString::fromUtf8(text)), this), name);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row("labelHlas", "Hlas:", m_voice);
    row("labelRychlostReci", "Rychlost řeči:", m_rate);
    row("labelPauzaPredReci", "Pauza mezi morseovkou a řečí:", m_pause);
    row("labelPoradiReci", "Odpověď zazní:", m_order);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("buttonMluveneOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("buttonMluveneZrusit"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TranslateString(QStringLiteral("Zrušit")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_enabled, &QCheckBox::toggled, this, &SpeechDialog::UpdateEnabled);

    const SpeechSettings s = ReadSpeechSettings(VlastniNastaveni);
    m_enabled->setChecked(s.Enabled);
    // findData gives -1 for a stored voice that is no longer offered, and max turns that into 0,
    // the default voice.
    const int voice = m_voice->findData(QString::fromStdString(s.Voice));
    m_voice->setCurrentIndex(std::max(0, voice));
    m_rate->setValue(s.Rate);
    m_pause->setValue(s.PauseMs);
    m_order->setCurrentIndex(s.Order == SpeechOrder::BeforeMorse ? 1 : 0);
    // Called directly because setChecked emits toggled only when the state changes, e.g. when
    // false is stored and the box starts unticked.
    UpdateEnabled();
}

void SpeechDialog::UpdateEnabled()
{
    for (QWidget* field : std::initializer_list<QWidget*> {m_voice, m_rate, m_pause, m_order}) {
        field->setEnabled(m_enabled->isChecked());
    }
}

void SpeechDialog::accept()
{
    SpeechSettings s;
    s.Enabled = m_enabled->isChecked();
    // The default-voice item yields an empty string here.
    s.Voice = m_voice->currentData().toString().toStdString();
    s.Rate = m_rate->value();
    s.PauseMs = m_pause->value();
    s.Order = m_order->currentIndex() == 1 ? SpeechOrder::BeforeMorse : SpeechOrder::AfterMorse;
    WriteSpeechSettings(VlastniNastaveni, s);
    QDialog::accept();
}

void AddSpeechSettingsButton(QDialog* settings)
{
    // Without a page named tabZkouseni that has a box layout, no button is added.
    QWidget* quiz = settings->findChild<QWidget*>(QStringLiteral("tabZkouseni"));
    auto* layout = quiz != nullptr ? qobject_cast<QBoxLayout*>(quiz->layout()) : nullptr;
    if (layout == nullptr) {
        return;
    }
    auto* button = Named(new QPushButton(ButtonText(), quiz), "buttonMluveneOdpovedi");
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Before the spacer that closes the page.
    layout->insertWidget(std::max(0, layout->count() - 1), button);
    QObject::connect(button, &QPushButton::clicked, settings, [settings] {
        // The dialog is parented to the settings dialog and runs modally on the stack; it is gone
        // once exec returns.
        SpeechDialog dialog(settings);
        dialog.exec();
    });
    // The filter is parented to the settings dialog, so it lives as long as the dialog does.
    settings->installEventFilter(new RelabelOnShow(button, settings));
}
