/*
 * Shows a BandConditions value as a page of fields, and wraps the page in a dialog that reads the
 * stored conditions and writes them back only on OK. Show fills the fields with m_filling set and
 * then selects the preset that MatchPreset finds for the filled values. Choosing a preset refills
 * the fields with its conditions but keeps the enabled state, and editing any field selects
 * whatever preset the new values match. AddBandSettingsPage adds a button that opens the dialog to
 * the settings dialog's sound page. It also relabels that button on each program-driven show and
 * makes the defaults button reset the stored conditions.
 */
#include "band/BandSettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/settings/OwnSettings.h"
#include "platform/Texts.h"

namespace
{
// Creates one named double spin box with its range, step and number of decimals.
QDoubleSpinBox* Spin(QWidget* parent, const char* name, double min, double max, double step, int decimals)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    return spin;
}

// Relabels the button whenever the settings dialog is opened by the program.
class OnShow : public QObject
{
public:
    OnShow(QPushButton* button, QObject* parent)
        : QObject(parent)
        , m_button(button)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only shows the program asks for relabel the button; spontaneous shows from the window
        // system are ignored.
        if (event->type() == QEvent::Show && !event->spontaneous())
            m_button->setText(TranslateString(QStringLiteral("Podmínky pásma...")));
        return false;
    }

private:
    QPushButton* m_button;
};
} // namespace

BandSettingsPage::BandSettingsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabPasmo"));
    auto* layout = new QVBoxLayout(this);
    m_enabled = new QCheckBox(this);
    m_enabled->setObjectName(QStringLiteral("checkPasmo"));
    layout->addWidget(m_enabled);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    layout->addStretch(1);

    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("comboPasmoPredvolba"));
    // Items start blank and get their texts from Retranslate, so their count must stay
    // kBandPresetCount.
    for (int i = 0; i < kBandPresetCount; ++i)
        m_preset->addItem(QString());
    m_snr = Spin(this, "spinPasmoSnr", -10, 60, 1, 1);
    m_bandwidth = new QSpinBox(this);
    m_bandwidth->setObjectName(QStringLiteral("spinPasmoSirka"));
    m_bandwidth->setRange(250, 3000);
    m_bandwidth->setSingleStep(50);
    m_qsbDepth = Spin(this, "spinPasmoQsbHloubka", 0, 30, 1, 1);
    m_qsbRate = Spin(this, "spinPasmoQsbRychlost", 0.02, 2, 0.05, 2);
    m_flutterDepth = Spin(this, "spinPasmoFlutterHloubka", 0, 30, 1, 1);
    m_flutterRate = Spin(this, "spinPasmoFlutterRychlost", 2, 40, 1, 1);
    m_qrmStations = new QSpinBox(this);
    m_qrmStations->setObjectName(QStringLiteral("spinPasmoQrm"));
    m_qrmStations->setRange(0, 6);
    m_qrmLevel = Spin(this, "spinPasmoQrmSila", -30, 10, 1, 1);
    m_qrnRate = Spin(this, "spinPasmoQrn", 0, 20, 0.1, 1);
    m_qrnLevel = Spin(this, "spinPasmoQrnSila", -30, 20, 1, 1);
    m_chirp = Spin(this, "spinPasmoChirp", 0, 200, 5, 0);
    m_clicks = new QCheckBox(this);
    m_clicks->setObjectName(QStringLiteral("checkPasmoCvakani"));

    // The order here must match the labels array in Retranslate, since label i is given to field
    // i.
    const QList<QWidget*> fields = {m_preset,      m_snr,        m_bandwidth, m_qsbDepth, m_qsbRate,
                                    m_flutterDepth, m_flutterRate, m_qrmStations, m_qrmLevel, m_qrnRate,
                                    m_qrnLevel,    m_chirp};
    for (QWidget* field : fields) {
        auto* label = new QLabel(this);
        // The label's name is the field's with its first four characters replaced, e.g.
        // "spinPasmoSnr" gives "labelPasmoSnr".
        label->setObjectName(field->objectName().replace(0, 4, QStringLiteral("label")));
        label->setBuddy(field);
        m_labels.append(label);
        form->addRow(label, field);
    }
    // The key-click checkbox takes a whole row with an empty label and is not in m_labels.
    form->addRow(QString(), m_clicks);

    connect(m_enabled, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(m_preset, &QComboBox::currentIndexChanged, this, [this] { PresetChosen(); });
    // Finds every double spin box on the page, i.e. the nine made by Spin; the two integer boxes
    // are connected below.
    for (QDoubleSpinBox* spin : findChildren<QDoubleSpinBox*>())
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { FieldChanged(); });
    for (QSpinBox* spin : {m_bandwidth, m_qrmStations})
        connect(spin, &QSpinBox::valueChanged, this, [this] { FieldChanged(); });
    connect(m_clicks, &QCheckBox::toggled, this, [this] { FieldChanged(); });
    // Retranslate runs before Show so the preset items have texts when one is selected.
    Retranslate();
    Show(BandConditions {});
}

void BandSettingsPage::Retranslate()
{
    m_enabled->setText(TranslateString(QStringLiteral("Hrát přes podmínky pásma (šum, únik, rušení)")));
    const QString presets[kBandPresetCount] = {
        TranslateString(QStringLiteral("Vlastní")), TranslateString(QStringLiteral("Klidné pásmo")),
        TranslateString(QStringLiteral("Závod")), TranslateString(QStringLiteral("Letní statika")),
        TranslateString(QStringLiteral("Polární flutter"))};
    for (int i = 0; i < kBandPresetCount; ++i)
        m_preset->setItemText(i, presets[i]);
    // Needs at least one text per entry of m_labels, in the order of the fields list.
    const QString labels[] = {
        TranslateString(QStringLiteral("Předvolba:")),
        TranslateString(QStringLiteral("Odstup signálu od šumu (dB):")),
        TranslateString(QStringLiteral("Šířka pásma přijímače (Hz):")),
        TranslateString(QStringLiteral("Hloubka úniku QSB (dB):")),
        TranslateString(QStringLiteral("Úniků QSB za sekundu:")),
        TranslateString(QStringLiteral("Hloubka flutteru (dB):")),
        TranslateString(QStringLiteral("Úniků flutteru za sekundu:")),
        TranslateString(QStringLiteral("Rušících stanic (QRM):")),
        TranslateString(QStringLiteral("Síla rušících stanic (dB):")),
        TranslateString(QStringLiteral("Praskání (QRN) za sekundu:")),
        TranslateString(QStringLiteral("Síla praskání (dB):")),
        TranslateString(QStringLiteral("Chirp vysílače (Hz):")),
    };
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(labels[i]);
    m_clicks->setText(TranslateString(QStringLiteral("Kliksy klíčování")));
}

void BandSettingsPage::Show(const BandConditions& c)
{
    // m_filling keeps PresetChosen and FieldChanged inert while each setter fires its signal, so
    // one filled field cannot reselect a preset midway.
    m_filling = true;
    m_enabled->setChecked(c.enabled);
    m_snr->setValue(c.snrDb);
    m_bandwidth->setValue(c.bandwidthHz);
    m_qsbDepth->setValue(c.qsbDepthDb);
    m_qsbRate->setValue(c.qsbRate);
    m_flutterDepth->setValue(c.flutterDepthDb);
    m_flutterRate->setValue(c.flutterRate);
    m_qrmStations->setValue(c.qrmStations);
    m_qrmLevel->setValue(c.qrmLevelDb);
    m_qrnRate->setValue(c.qrnRate);
    m_qrnLevel->setValue(c.qrnLevelDb);
    m_chirp->setValue(c.chirpHz);
    m_clicks->setChecked(c.keyClicks);
    // The preset is derived from the values just filled; the change it causes is ignored because
    // m_filling is still set.
    m_preset->setCurrentIndex(static_cast<int>(MatchPreset(Conditions())));
    m_filling = false;
    // Called directly because setChecked emits toggled only when the state changes.
    UpdateEnabled();
}

BandConditions BandSettingsPage::Conditions() const
{
    BandConditions c;
    c.enabled = m_enabled->isChecked();
    c.snrDb = m_snr->value();
    c.bandwidthHz = m_bandwidth->value();
    c.qsbDepthDb = m_qsbDepth->value();
    c.qsbRate = m_qsbRate->value();
    c.flutterDepthDb = m_flutterDepth->value();
    c.flutterRate = m_flutterRate->value();
    c.qrmStations = m_qrmStations->value();
    c.qrmLevelDb = m_qrmLevel->value();
    c.qrnRate = m_qrnRate->value();
    c.qrnLevelDb = m_qrnLevel->value();
    c.chirpHz = m_chirp->value();
    c.keyClicks = m_clicks->isChecked();
    return c;
}

void BandSettingsPage::PresetChosen()
{
    // Index 0 changes no field, and -1 means nothing is selected; a change made during filling is
    // ignored too.
    if (m_filling || m_preset->currentIndex() <= 0)
        return;
    BandConditions c = PresetConditions(static_cast<BandPreset>(m_preset->currentIndex()));
    // The enabled state comes from the checkbox, not from the preset.
    c.enabled = m_enabled->isChecked();
    // Show fills every field, selects the matching preset again and updates which fields are
    // enabled.
    Show(c);
}

void BandSettingsPage::FieldChanged()
{
    if (m_filling)
        return;
    // Guarded so this setCurrentIndex does not reach PresetChosen and overwrite the fields just
    // edited.
    m_filling = true;
    m_preset->setCurrentIndex(static_cast<int>(MatchPreset(Conditions())));
    m_filling = false;
}

void BandSettingsPage::UpdateEnabled()
{
    const bool on = m_enabled->isChecked();
    // Covers every descendant, labels included, except the checkbox itself.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w != m_enabled)
            w->setEnabled(on);
    }
}

BandSettingsDialog::BandSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , m_page(new BandSettingsPage(this))
{
    setObjectName(QStringLiteral("BandSettingsDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("buttonPasmoOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("buttonPasmoZrusit"));
    buttons->button(QDialogButtonBox::Cancel)->setText(TranslateString(QStringLiteral("Zrušit")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_page->Retranslate();
    // Replaces the default conditions the page showed when it was built with the stored ones.
    m_page->Show(ReadBandConditions(VlastniNastaveni));
    setWindowTitle(TranslateString(QStringLiteral("Podmínky pásma")));
}

void BandSettingsDialog::accept()
{
    // Written only on OK; Cancel leaves the stored conditions as they were.
    WriteBandConditions(VlastniNastaveni, m_page->Conditions());
    QDialog::accept();
}

void AddBandSettingsPage(QDialog* settings)
{
    // Without a page named tabZvuk that has a box layout, no button is added.
    QWidget* sound = settings->findChild<QWidget*>(QStringLiteral("tabZvuk"));
    auto* layout = sound != nullptr ? qobject_cast<QBoxLayout*>(sound->layout()) : nullptr;
    if (layout == nullptr)
        return;
    // Created with an untranslated caption; the OnShow filter sets the translated one each time
    // the program shows the settings dialog.
    auto* button = new QPushButton(QStringLiteral("Podmínky pásma..."), sound);
    button->setObjectName(QStringLiteral("buttonPasmo"));
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Before the spacer that closes the page.
    layout->insertWidget(std::max(0, layout->count() - 1), button);
    QObject::connect(button, &QPushButton::clicked, settings, [settings] {
        // The dialog is parented to the settings dialog and runs modally on the stack; it is gone
        // once exec returns.
        BandSettingsDialog dialog(settings);
        dialog.exec();
    });
    // Relabelled whenever the settings dialog opens.
    settings->installEventFilter(new OnShow(button, settings));
    // When a buttonPuvodni button exists, clicking it also writes default band conditions; the
    // connection lives as long as the band button.
    if (auto* defaults = settings->findChild<QPushButton*>(QStringLiteral("buttonPuvodni"))) {
        QObject::connect(defaults, &QPushButton::clicked, button,
                         [] { WriteBandConditions(VlastniNastaveni, BandConditions {}); });
    }
}
