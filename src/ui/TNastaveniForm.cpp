#include "TNastaveniForm.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include "Forms.h"
#include "a11y/SpeechDialog.h"
#include "band/BandSettingsPage.h"
#include "speed/SpeedControls.h"
#include "station/StationPage.h"
#include "core/lang/LanguageName.h"
#include "core/lang/TSETranslator.h"
#include "core/paths/ProgramPaths.h"
#include "core/settings/NastaveniIni.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/Rychlost.h"
#include "help/Napoveda.h"
#include "lang/LanguageBinding.h"
#include "lang/LanguageEditor.h"
#include "platform/Texts.h"
#include "prosign/VolbaProsignu.h"
#include "soundstyle/SoundStyleOptions.h"
#include "ui_TNastaveniForm.h"
#include "a11y/PaletteColours.h"

namespace
{
// The box layout, at any depth, that holds the widget.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget)
{
    if (layout == nullptr)
        return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box != nullptr && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

constexpr int kVyskaPolozkyJazyka = 18;

class JazykDelegate : public QStyledItemDelegate
{
public:
    JazykDelegate(TNastaveniForm* form, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_form(form)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_form->VyberJazykuKresli(painter, option.rect, index.row(), option.state.testFlag(QStyle::State_Selected));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width() + 30, kVyskaPolozkyJazyka};
    }

private:
    TNastaveniForm* m_form;
};

QString ZnakNaText(char c)
{
    return FromCp1250Raw(std::string_view(&c, 1));
}

// The first character of an edit in Windows-1250, or the fallback when the edit is empty.
char PrvniZnak(const QLineEdit* edit, char fallback)
{
    const std::string text = ToCp1250Raw(edit->text().left(1));
    return text.empty() ? fallback : text.front();
}

// A spin edit's value as its text reads; a text that is no integer counts as the minimum.
int HodnotaSpinu(const QSpinBox* spin)
{
    bool ok = false;
    const int value = spin->cleanText().trimmed().toInt(&ok);
    return ok ? value : spin->minimum();
}

// Selects the button of a group whose number equals the value; any other value clears them all.
void NastavSkupinu(std::initializer_list<QRadioButton*> buttons, int value)
{
    int number = 0;
    for (QRadioButton* button : buttons) {
        button->setAutoExclusive(false);
        button->setChecked(number == value);
        button->setAutoExclusive(true);
        ++number;
    }
}

// The number of the first checked button, or of the last button when none of the others is.
int CisloSkupiny(std::initializer_list<QRadioButton*> buttons)
{
    int number = 0;
    for (QRadioButton* button : buttons) {
        if (button->isChecked()) {
            return number;
        }
        ++number;
    }
    return number - 1;
}
// The file name of an entry of the language list (its text is the language's name).
QString SouborJazyka(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toString();
}
} // namespace

TNastaveniForm::TNastaveniForm(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::NastaveniForm>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // Fixed size, but large enough for whatever texts a language file brings.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    setProperty(kHelpKeywordProperty, QStringLiteral("cz/nastaveni.html"));
    m_ui->tabPreklad->setProperty(kHelpKeywordProperty, QStringLiteral("cz/nastaveni.html#preklad"));
    m_ui->tabZvuk->setProperty(kHelpKeywordProperty, QStringLiteral("cz/nastaveni.html#zvuk"));
    // The quiz page is filled and read like the others, but its tab is not shown.
    m_ui->pageNastaveni->setTabVisible(m_ui->pageNastaveni->indexOf(m_ui->tabZkouseni), false);
    m_ui->pageNastaveni->setCurrentWidget(m_ui->tabObecne);

    QPalette info = m_ui->editTeckaStd->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    m_ui->editTeckaStd->setPalette(info);
    m_ui->editCarkaStd->setPalette(info);
    // The speed page's colours, readable on any desktop.
    SetTextColour(m_ui->labelNejrychlejsi, QColor(0, 128, 0));
    SetTextColour(m_ui->labelNejpomalejsi, QColor(128, 0, 0));
    SetTextColour(m_ui->labelRychlost2, QColor(128, 0, 128));
    QPalette tecka = m_ui->spinDelkaTecky->palette();
    tecka.setColor(QPalette::Base, ReadableTint(QColor(166, 202, 240), tecka));
    m_ui->spinDelkaTecky->setPalette(tecka);
    m_ui->comboPismo->setEditable(true);
    m_ui->buttonNovy->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_ui->buttonUpravit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_ui->listJazyky->setItemDelegate(new JazykDelegate(this, m_ui->listJazyky));
    m_ui->listJazyky->setUniformItemSizes(true);
    m_ui->listJazyky->setMinimumHeight(5 * kVyskaPolozkyJazyka);
    // A typed number outside the range goes to its nearest end, an empty text to the minimum,
    // when the field is left or Enter is pressed; the previous value is not brought back.
    for (QSpinBox* spin : findChildren<QSpinBox*>()) {
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

    connect(m_ui->buttonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->buttonZrusit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->buttonPuvodni, &QPushButton::clicked, this, [this] { ObnovitPuvodniNastaveni(m_ui->buttonPuvodni); });
    connect(m_ui->buttonNovy, &QPushButton::clicked, this, [this] { NovyNeboUpravitJazyk(m_ui->buttonNovy); });
    connect(m_ui->buttonUpravit, &QPushButton::clicked, this, [this] { NovyNeboUpravitJazyk(m_ui->buttonUpravit); });
    connect(m_ui->trackRychlost, &QSlider::valueChanged, this, [this] { ZmenaRychlosti(m_ui->trackRychlost); });
    connect(m_ui->spinDelkaTecky, &QSpinBox::valueChanged, this, [this] { ZmenaRychlosti(m_ui->spinDelkaTecky); });
    PripojVolbuProsignu(this);
    AddBandSettingsPage(this);
    AddSoundStyleOptions(this);
    AddSpeechSettingsButton(this);

    m_rychlostWpm = new SpeedControls(m_ui->spinDelkaTecky, m_ui->tabZvuk);
    if (QBoxLayout* box = LayoutHolding(m_ui->tabZvuk->layout(), m_ui->labelRychlost2))
        box->insertWidget(box->indexOf(m_ui->labelRychlost2) + 1, m_rychlostWpm);
    m_stanice = new StationPage(m_ui->pageNastaveni);
    m_ui->pageNastaveni->addTab(m_stanice, TranslateString(QStringLiteral("Stanice")));
}

TNastaveniForm::~TNastaveniForm() = default;

void TNastaveniForm::showEvent(QShowEvent* event)
{
    // Restoring the minimised dialog (a spontaneous show) must not refill it: the edits would be lost.
    if (!event->spontaneous()) {
        Zobraz(this);
    }
    QDialog::showEvent(event);
    CentrujNaHlavnimOkne(this);
}

void TNastaveniForm::done(int result)
{
    setResult(result);
    Skryj(this);
    QDialog::done(result);
}

void TNastaveniForm::Zobraz(QObject*)
{
    const TNastaveniProgramu& n = NastaveniProgramu;
    Ui::NastaveniForm& ui = *m_ui;

    const QString pismo = FromCp1250Raw(n.Pismo);
    ui.comboPismo->setCurrentFont(QFont(pismo));
    // The name stays as set even when no such font is installed, so accepting does not change it.
    ui.comboPismo->setEditText(pismo);
    ui.spinVelikost->setValue(n.VelikostPisma);
    ui.checkZalamovani->setChecked(n.ZalamovaniRadku);

    ui.checkQKody->setChecked(n.PrekladatQKody);
    ui.checkZavorky->setChecked(n.PrekladatZavorky);
    ui.checkDetekceTecky->setChecked(n.TeckaJakoMezera);
    ui.checkAlternativa->setChecked(n.AlternativniPreklad);
    NastavSkupinu({ui.radioPismenaVelka, ui.radioPismenaMala, ui.radioPismenaAuto}, n.VelikostPismen);
    NastavSkupinu({ui.radioNeprekladat, ui.radioPrelozitCh, ui.radioPrelozitVse}, n.VyceznakaPismena);
    NastavSkupinu({ui.radioQOtazky, ui.radioQOdpovedi, ui.radioQOboji, ui.radioQAutodetekce}, n.QKodyForma);

    ui.editTeckaStd->setText(ZnakNaText(n.StandardniTecka));
    ui.editTecka->setText(FromCp1250Raw(n.ZnakyTecky));
    ui.editCarkaStd->setText(ZnakNaText(n.StandardniCarka));
    ui.editCarka->setText(FromCp1250Raw(n.ZnakyCarky));
    ui.editNeprelozitelny->setText(FromCp1250Raw(n.NeprelozitelnyZnak));
    ui.checkAutodetekceSmeru->setChecked(n.AutodetekceSmeru);

    // setValue brings a value outside the range to the nearest end.
    ui.spinDelkaTecky->setValue(n.DelkaTecky);
    ui.spinDelkaCarky->setValue(n.DelkaCarky);
    ui.spinDelkaMzvuky->setValue(n.MezeraMeziZvuky);
    ui.spinDelkaMznaky->setValue(n.MezeraMeziZnaky);
    ui.spinDelkaMslovy->setValue(n.MezeraMeziSlovy);
    ui.spinDelkaMvetami->setValue(n.MezeraMeziVetami);
    ui.spinVyska->setValue(n.VyskaTonu);
    ui.spinTonNeprelozZnaku->setValue(n.VyskaChybovehoTonu);

    ui.checkZobrazitSpravne->setChecked(n.ZobrazitSpravnouOdpoved);
    ui.checkOpakovatSpatne->setChecked(n.OpakovatSpatneOtazky);
    ui.checkCasovyLimit->setChecked(n.CasovyLimit);
    ui.spinCasovyLimit->setValue(n.DelkaCasovehoLimitu);
    ui.editSlova->setText(FromCp1250Raw(n.SouborSeSlovy));
    ui.editVety->setText(FromCp1250Raw(n.SouborSVetami));

    ui.trackRychlost->setValue(ui.spinDelkaTecky->value());
    NaplnSeznamJazyku();
    ZmenaRychlosti(nullptr);
    m_rychlostWpm->Show();
    m_stanice->Show();
    ui.pageNastaveni->setTabText(ui.pageNastaveni->indexOf(m_stanice), TranslateString(QStringLiteral("Stanice")));
}

void TNastaveniForm::NaplnSeznamJazyku()
{
    Ui::NastaveniForm& ui = *m_ui;
    ui.listJazyky->clear();
    m_vlajky.clear();
    // Regular files only; hidden ones count too. Sorted by name, as the user would look for them.
    // The user's own language files join the shipped ones; a name in both is listed once.
    QStringList files;
    for (const std::string& slozka : {UmisteniSouboru.UserFolder(), UmisteniSouboru.DataFolder()}) {
        const QDir folder(FromNativePath(slozka + "jazyky"));
        files += folder.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden);
    }
    files.removeDuplicates();
    files.sort(Qt::CaseInsensitive);
    // Each entry shows the name its file gives the language; the file name is its data.
    for (const QString& file : files) {
        const std::string name = LanguageNameOfFile(UmisteniSouboru.Find("jazyky/" + NativePath(file)));
        auto* item = new QListWidgetItem(name.empty() ? file : FromCp1250Raw(name), ui.listJazyky);
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
    }
    const QString jazyk = FromCp1250Raw(NastaveniProgramu.Jazyk);
    for (int i = 0; i < ui.listJazyky->count(); ++i) {
        if (SouborJazyka(ui.listJazyky->item(i)).compare(jazyk, Qt::CaseInsensitive) == 0) {
            ui.listJazyky->setCurrentRow(i);
            return;
        }
    }
    ui.listJazyky->setCurrentRow(-1);
    ui.listJazyky->clearSelection();
}

void TNastaveniForm::Skryj(QObject*)
{
    if (result() != QDialog::Accepted) {
        return;
    }
    TNastaveniProgramu& n = NastaveniProgramu;
    Ui::NastaveniForm& ui = *m_ui;

    n.Pismo = ToCp1250Raw(ui.comboPismo->currentText());
    n.VelikostPisma = HodnotaSpinu(ui.spinVelikost);
    n.ZalamovaniRadku = ui.checkZalamovani->isChecked();

    n.PrekladatQKody = ui.checkQKody->isChecked();
    n.PrekladatZavorky = ui.checkZavorky->isChecked();
    n.TeckaJakoMezera = ui.checkDetekceTecky->isChecked();
    n.AlternativniPreklad = ui.checkAlternativa->isChecked();
    n.VelikostPismen = static_cast<uint8_t>(CisloSkupiny({ui.radioPismenaVelka, ui.radioPismenaMala, ui.radioPismenaAuto}));
    n.VyceznakaPismena = static_cast<uint8_t>(CisloSkupiny({ui.radioNeprekladat, ui.radioPrelozitCh, ui.radioPrelozitVse}));
    n.QKodyForma = static_cast<uint8_t>(
        CisloSkupiny({ui.radioQOtazky, ui.radioQOdpovedi, ui.radioQOboji, ui.radioQAutodetekce}));

    n.StandardniTecka = PrvniZnak(ui.editTeckaStd, '\xB7');
    n.ZnakyTecky = ToCp1250Raw(ui.editTecka->text());
    n.StandardniCarka = PrvniZnak(ui.editCarkaStd, '-');
    n.ZnakyCarky = ToCp1250Raw(ui.editCarka->text());
    n.NeprelozitelnyZnak = std::string(1, PrvniZnak(ui.editNeprelozitelny, '#'));
    n.AutodetekceSmeru = ui.checkAutodetekceSmeru->isChecked();

    n.DelkaTecky = HodnotaSpinu(ui.spinDelkaTecky);
    n.DelkaCarky = HodnotaSpinu(ui.spinDelkaCarky);
    n.MezeraMeziZvuky = HodnotaSpinu(ui.spinDelkaMzvuky);
    n.MezeraMeziZnaky = HodnotaSpinu(ui.spinDelkaMznaky);
    n.MezeraMeziSlovy = HodnotaSpinu(ui.spinDelkaMslovy);
    n.MezeraMeziVetami = HodnotaSpinu(ui.spinDelkaMvetami);
    n.VyskaTonu = HodnotaSpinu(ui.spinVyska);
    n.VyskaChybovehoTonu = HodnotaSpinu(ui.spinTonNeprelozZnaku);

    n.ZobrazitSpravnouOdpoved = ui.checkZobrazitSpravne->isChecked();
    n.OpakovatSpatneOtazky = ui.checkOpakovatSpatne->isChecked();
    n.CasovyLimit = ui.checkCasovyLimit->isChecked();
    n.DelkaCasovehoLimitu = HodnotaSpinu(ui.spinCasovyLimit);
    n.SouborSeSlovy = ToCp1250Raw(ui.editSlova->text());
    n.SouborSVetami = ToCp1250Raw(ui.editVety->text());
    m_rychlostWpm->Accept();
    m_stanice->Accept();

    // Every acceptance with a language selected relabels, also when it did not change: that is also
    // what reloads the code tables.
    const QListWidgetItem* vybrany = ui.listJazyky->currentItem();
    if (vybrany != nullptr && vybrany->isSelected()) {
        n.Jazyk = ToCp1250Raw(SouborJazyka(vybrany));
        if (Prekladac != nullptr) {
            Prekladac->SetLanguageFile(UmisteniSouboru.Find("jazyky/" + NativePath(SouborJazyka(vybrany))));
            Translate(*Prekladac);
        }
    }
}

void TNastaveniForm::ZmenaRychlosti(QObject* Sender)
{
    Ui::NastaveniForm& ui = *m_ui;
    // Setting a control to the value it has raises no change, so the pair settles at once.
    if (Sender == ui.trackRychlost) {
        ui.spinDelkaTecky->setValue(ui.trackRychlost->value());
    } else if (Sender == ui.spinDelkaTecky) {
        ui.trackRychlost->setValue(HodnotaSpinu(ui.spinDelkaTecky));
    }
    const int znaku = ZnakuZaMinutu(HodnotaSpinu(ui.spinDelkaTecky));
    QString text = TranslateString(QStringLiteral("To je přibližně %d znaků za minutu."));
    text.replace(QStringLiteral("%d"), QString::number(znaku));
    ui.labelRychlost2->setText(text);
    if (m_rychlostWpm != nullptr)
        m_rychlostWpm->DotLengthChanged();
}

void TNastaveniForm::ObnovitPuvodniNastaveni(QObject*)
{
    // The defaults are in force at once: Cancel afterwards does not bring the old values back.
    VychoziNastaveni(NastaveniProgramu);
    m_rychlostWpm->Restore();
    m_stanice->Restore();
    Zobraz(m_ui->buttonPuvodni);
}

void TNastaveniForm::NovyNeboUpravitJazyk(QObject* Sender)
{
    if (Prekladac == nullptr) {
        return;
    }
    const QListWidgetItem* vybrany = m_ui->listJazyky->currentItem();
    QString jazyk;
    if (Sender != m_ui->buttonNovy && vybrany != nullptr && vybrany->isSelected()) {
        jazyk = SouborJazyka(vybrany);
    }
    SpustitEditorJazyku(*Prekladac, jazyk, this);
}

void TNastaveniForm::VyberJazykuKresli(QPainter* painter, const QRect& rect, int index, bool selected)
{
    const QListWidgetItem* item = m_ui->listJazyky->item(index);
    if (item == nullptr) {
        return;
    }
    painter->save();
    const QColor background = selected ? QColor(Qt::blue) : m_ui->listJazyky->palette().color(QPalette::Base);
    painter->fillRect(rect, background);
    painter->setPen(selected ? QColor(Qt::white) : ReadableColour(Qt::black, background));
    painter->setFont(m_ui->listJazyky->font());
    const QString name = item->text();
    painter->drawText(rect.adjusted(30, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);

    // The flag of czech.lng is czech.bmp beside it; a missing flag draws none.
    const QString flagName = QFileInfo(SouborJazyka(item)).completeBaseName() + QStringLiteral(".bmp");
    auto cached = m_vlajky.constFind(flagName);
    if (cached == m_vlajky.constEnd()) {
        QPixmap flag;
        const QString path = FromNativePath(UmisteniSouboru.Find("jazyky/" + NativePath(flagName)));
        if (QFileInfo::exists(path)) {
            flag.load(path);
        }
        cached = m_vlajky.insert(flagName, flag);
    }
    if (!cached->isNull()) {
        painter->drawPixmap(rect.topLeft(), *cached);
    }
    painter->restore();
}
