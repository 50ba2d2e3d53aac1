/*
 * Builds the Koch page and runs its sessions. The constructor lays out the setup form, the copy
 * box and a result area holding a table and KochGrafy's two charts. Otevri loads the course with
 * NactiKurz, the stored records with NactiPostup and the saved settings, then fills the users,
 * lessons and charts. Zacni plans a session from the chosen lesson and weights and plays it
 * through KochPrehravani, or through HeadCopyPlayback when spoken answers are on. When playback
 * ends, m_dobeh gives kDobehMs more to type, after which Vyhodnot aligns the sent characters
 * against the copied ones, shows the result and appends a record. NastavStav keeps the controls,
 * the shortcuts and the countdown in step with m_bezi.
 */
#include "koch/KochStranka.h"

#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "TMainForm.h"
#include "a11y/Announcer.h"
#include "a11y/SpokenAnswers.h"
#include "koch/HeadCopyPlayback.h"
#include "core/lang/LanguageName.h"
#include "core/paths/ProgramPaths.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/OwnSettings.h"
#include "core/speech/SpokenAnswer.h"
#include "core/tables/SouboryTabulek.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"
#include "core/tone/SoundOutput.h"
#include "dialogs/MessageBox.h"
#include "koch/KochGrafy.h"
#include "koch/KochPrehravani.h"
#include "platform/Texts.h"
#include "a11y/PaletteColours.h"

namespace
{
// The settings section for this page's keys Kurz, Wpm, EfektivniWpm, DelkaSkupiny and Trvani.
constexpr const char* kSekce = "Koch";
// Defaults used when the settings hold no value for speed, group length and minutes.
constexpr int kVychoziWpm = 20;
constexpr int kVychoziSkupina = 5;
constexpr int kVychoziTrvani = 1;
// After the last tone, a moment to type what was just heard before the copy is scored.
constexpr int kDobehMs = 1500;
// Resolved under the user's files by SouborPostupu.
constexpr const char* kSouborPostupu = "koch-postup.txt";

// Each helper gives its widget a fixed object name, which findChild and the shortcuts' lookup can
// use; texts are taken as UTF-8, names as Latin-1.
QLabel* Popisek(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* Tlacitko(QWidget* parent, const char* name, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QSpinBox* Cislo(QWidget* parent, const char* name, int min, int max)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    return spin;
}

// The Farnsworth speed from the general speed settings, when another part of the program set it.
int VychoziEfektivni()
{
    // Rounded and clamped to the effective-speed box's range of 0 to 60, where 0 shows the box's
    // off text.
    return std::clamp(static_cast<int>(std::lround(FarnsworthWpmSetting(VlastniNastaveni))), 0, 60);
}

// "Čeština (41 znaků)": the language the course belongs to, by the name its language file gives
// it, or the international order; and how many characters it teaches.
QString PopisKurzu(const std::string& kurz)
{
    // An empty language means the course belongs to none, and the international name is used.
    const std::string jazyk = CourseLanguage(kurz);
    QString nazev;
    if (jazyk.empty()) {
        nazev = TranslateString(QStringLiteral("Mezinárodní"));
    } else {
        // Falls back to the language code itself when its language file gives no name.
        const std::string jmeno = LanguageNameOfFile(UmisteniSouboru.Find("jazyky/" + jazyk + ".lng"));
        nazev = FromCp1250(jmeno.empty() ? jazyk : jmeno);
    }
    const std::optional<std::string> obsah = ReadFileBytes(UmisteniSouboru.Find(kurz));
    // A course file that cannot be read counts 0 characters instead of failing the label.
    const size_t znaku = obsah ? PoradiZTextu(*obsah).size() : 0;
    return nazev + QLatin1Char(' ') + FormatMessage(QStringLiteral("(%s znaků)"), QString::number(znaku));
}

QString Cas(int64_t vzorku)
{
    // Rounds up to whole seconds, so one sample left still shows 0:01; a count of 2.5 times the
    // stream rate shows 0:03, and negative counts show 0:00.
    const int64_t s = std::max<int64_t>(0, (vzorku + SoundOutput::kStreamRate - 1) / SoundOutput::kStreamRate);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}
// A course's name without its folder, as the progress file keeps it.
std::string JmenoSouboru(const std::string& cesta)
{
    const size_t lomitko = cesta.find_last_of('/');
    // Only '/' counts as a separator; a name without one is returned whole.
    return lomitko == std::string::npos ? cesta : cesta.substr(lomitko + 1);
}
} // namespace

// The generator is looked up on every call, so one made later by VytvorGenerator is found;
// m_poSkupinach is built from m_prehravani, so that member must be set up first.
KochStranka::KochStranka(TMainForm* form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_prehravani(new KochPrehravani([form] { return form->Generator; }, this))
    , m_poSkupinach(new HeadCopyPlayback(m_prehravani, SpokenAnswers::Of(this), this))
    , m_grafy(std::make_unique<KochGrafy>(this))
{
    setObjectName(QStringLiteral("tabKoch"));
    auto* hlavni = new QVBoxLayout(this);
    auto* horni = new QHBoxLayout;

    // Setup.
    auto* nastaveni = new QGroupBox(QStringLiteral("Lekce"), this);
    nastaveni->setObjectName(QStringLiteral("groupKochNastaveni"));
    auto* formular = new QFormLayout(nastaveni);
    m_kurzy = new QComboBox(nastaveni);
    m_kurzy->setObjectName(QStringLiteral("comboKochKurz"));
    formular->addRow(Popisek(nastaveni, "labelKochKurz", "Kurz:"), m_kurzy);
    m_uzivatel = new QComboBox(nastaveni);
    m_uzivatel->setObjectName(QStringLiteral("comboKochUzivatel"));
    // Editable for names not yet listed, but a typed name is never added as an item; Otevri builds
    // the list.
    m_uzivatel->setEditable(true);
    m_uzivatel->setInsertPolicy(QComboBox::NoInsert);
    formular->addRow(Popisek(nastaveni, "labelKochUzivatel", "Jméno:"), m_uzivatel);
    m_lekce = new QComboBox(nastaveni);
    m_lekce->setObjectName(QStringLiteral("comboKochLekce"));
    m_lekce->setMaxVisibleItems(20);
    formular->addRow(Popisek(nastaveni, "labelKochLekce", "Lekce:"), m_lekce);
    m_otevrena = Popisek(nastaveni, "labelKochOtevrena", "");
    formular->addRow(m_otevrena);
    m_znakyLekce = Popisek(nastaveni, "labelKochZnaky", "");
    m_znakyLekce->setWordWrap(true);
    formular->addRow(m_znakyLekce);
    m_wpm = Cislo(nastaveni, "spinKochRychlost", 5, 60);
    formular->addRow(Popisek(nastaveni, "labelKochRychlost", "Rychlost znaků (WPM):"), m_wpm);
    m_efektivni = Cislo(nastaveni, "spinKochEfektivni", 0, 60);
    m_efektivni->setSpecialValueText(QStringLiteral("vypnuto"));
    formular->addRow(Popisek(nastaveni, "labelKochEfektivni", "Efektivní rychlost (WPM):"), m_efektivni);
    m_skupina = new QComboBox(nastaveni);
    m_skupina->setObjectName(QStringLiteral("comboKochSkupina"));
    // Items carry the group length as data, 1 to kNejdelsiSkupina, then one item with data 0;
    // PoPrekladu relabels it by its being last.
    for (int i = 1; i <= kNejdelsiSkupina; ++i) {
        m_skupina->addItem(QString::number(i), i);
    }
    m_skupina->addItem(QStringLiteral("náhodná"), 0);
    formular->addRow(Popisek(nastaveni, "labelKochSkupina", "Znaků ve skupině:"), m_skupina);
    m_trvani = Cislo(nastaveni, "spinKochTrvani", 1, 10);
    formular->addRow(Popisek(nastaveni, "labelKochTrvani", "Délka tréninku (min):"), m_trvani);
    auto* tlacitka = new QHBoxLayout;
    m_start = Tlacitko(nastaveni, "buttonKochZacit", "Začít");
    QPushButton* zavrit = Tlacitko(nastaveni, "buttonKochZavrit", "Zavřít");
    tlacitka->addWidget(m_start);
    tlacitka->addWidget(zavrit);
    formular->addRow(tlacitka);
    horni->addWidget(nastaveni);

    // Run.
    auto* beh = new QGroupBox(QStringLiteral("Opis"), this);
    beh->setObjectName(QStringLiteral("groupKochBeh"));
    auto* behLayout = new QVBoxLayout(beh);
    behLayout->addWidget(Popisek(beh, "labelKochOpis", "Pište, co slyšíte (Enter začne, Escape zastaví):"));
    m_opis = new QPlainTextEdit(beh);
    m_opis->setObjectName(QStringLiteral("memoKochOpis"));
    QFont pismo = m_opis->font();
    pismo.setFamily(QStringLiteral("DejaVu Sans Mono"));
    pismo.setStyleHint(QFont::Monospace);
    // Large for reading the copy back, and never smaller than a large system font.
    pismo.setPointSize(std::max(14, pismo.pointSize()));
    m_opis->setFont(pismo);
    behLayout->addWidget(m_opis, 1);
    auto* behRadek = new QHBoxLayout;
    m_zbyva = Popisek(beh, "labelKochZbyva", "");
    m_stop = Tlacitko(beh, "buttonKochStop", "Zastavit");
    behRadek->addWidget(m_zbyva, 1);
    behRadek->addWidget(m_stop);
    behLayout->addLayout(behRadek);
    horni->addWidget(beh, 1);
    hlavni->addLayout(horni);

    // Result.
    auto* vysledek = new QGroupBox(QStringLiteral("Výsledek"), this);
    vysledek->setObjectName(QStringLiteral("groupKochVysledek"));
    auto* vysledekLayout = new QVBoxLayout(vysledek);
    m_zarovnani = new QTextEdit(vysledek);
    m_zarovnani->setObjectName(QStringLiteral("textKochZarovnani"));
    m_zarovnani->setReadOnly(true);
    // Click focus only, so Tab moves between the copy box and the buttons without stopping on the
    // result.
    m_zarovnani->setFocusPolicy(Qt::ClickFocus);
    m_zarovnani->setMinimumHeight(70);
    m_zarovnani->setMaximumHeight(120);
    vysledekLayout->addWidget(m_zarovnani);
    auto* souhrn = new QHBoxLayout;
    m_uspesnost = Popisek(vysledek, "labelKochUspesnost", "");
    QFont tucne = m_uspesnost->font();
    tucne.setBold(true);
    m_uspesnost->setFont(tucne);
    m_pocty = Popisek(vysledek, "labelKochPocty", "");
    m_postup = Popisek(vysledek, "labelKochPostup", "");
    souhrn->addWidget(m_uspesnost);
    souhrn->addWidget(m_pocty);
    souhrn->addWidget(m_postup, 1);
    vysledekLayout->addLayout(souhrn);
    auto* dolni = new QHBoxLayout;
    m_tabulka = new QTableWidget(0, 3, vysledek);
    m_tabulka->setObjectName(QStringLiteral("tableKochZnaky"));
    m_tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabulka->setFocusPolicy(Qt::ClickFocus);
    m_tabulka->verticalHeader()->hide();
    m_tabulka->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tabulka->setFixedWidth(210);
    dolni->addWidget(m_tabulka);
    m_grafy->prubeh()->setParent(vysledek);
    m_grafy->znaky()->setParent(vysledek);
    dolni->addWidget(m_grafy->prubeh(), 1);
    dolni->addWidget(m_grafy->znaky(), 1);
    vysledekLayout->addLayout(dolni, 1);
    hlavni->addWidget(vysledek, 1);

    connect(m_start, &QPushButton::clicked, this, &KochStranka::Zacni);
    connect(m_stop, &QPushButton::clicked, this, &KochStranka::Zastav);
    connect(zavrit, &QPushButton::clicked, this, &KochStranka::Zavri);
    // A course the user picks is kept, also across a change of the interface language.
    connect(m_kurzy, &QComboBox::activated, this, [this] {
        VlastniNastaveni.Set(kSekce, "Kurz", m_kurzy->currentData().toString().toStdString(), "");
        if (VybranyKurz() != m_souborKurzu) {
            NactiKurz();
            NaplnLekce();
            UkazGrafy();
        }
    });
    // Fires when the user or Vyhodnot picks a lesson; NaplnLekce blocks it while refilling the
    // box.
    connect(m_lekce, &QComboBox::currentIndexChanged, this, [this] {
        UkazLekci();
        UkazGrafy();
    });
    // The name is the quiz's name: typing it here types it there.
    connect(m_uzivatel, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (auto* quiz = m_form->findChild<QComboBox*>(QStringLiteral("comboZkouseniUzivatele"))) {
            quiz->setEditText(text);
        }
        if (!m_bezi) {
            NaplnLekce();
            UkazGrafy();
        }
    });
    // Return and the keypad's Enter both start a session; the shared object name lets NastavStav
    // find and disable both during a session.
    for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setObjectName(QStringLiteral("shortcutKochZacit"));
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (!m_bezi) {
                Zacni();
            }
        });
    }
    // Zastav does nothing when no session runs, so Escape is harmless while idle.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &KochStranka::Zastav);

    m_hodiny.setInterval(250);
    connect(&m_hodiny, &QTimer::timeout, this, &KochStranka::UkazZbyvajiciCas);
    m_dobeh.setSingleShot(true);
    // Without spoken answers the player's end starts the typing time. With them,
    // HeadCopyPlayback's Finished starts it instead, because the player ends once per group.
    connect(m_prehravani, &KochPrehravani::Dohrano, this, [this] {
        if (!m_hlasem) {
            m_dobeh.start(kDobehMs);
        }
    });
    connect(m_poSkupinach, &HeadCopyPlayback::Finished, this, [this] { m_dobeh.start(kDobehMs); });
    // The typing time ended, so the session is scored as heard to the end: the largest sample
    // stands for all of it, and predcasne false saves without asking.
    connect(&m_dobeh, &QTimer::timeout, this, [this] { Vyhodnot(std::numeric_limits<int64_t>::max(), false); });

    // Starts idle, then applies the translated texts.
    NastavStav(false);
    PoPrekladu();
}

KochStranka::~KochStranka()
{
    // Drops the tones not yet started, so nothing scheduled sounds after the page is gone.
    m_prehravani->Zastav();
}

std::string KochStranka::SouborPostupu() const
{
    return UmisteniSouboru.UserFile(kSouborPostupu);
}

std::string KochStranka::NazevKurzu() const
{
    return JmenoSouboru(m_kurz.Soubor);
}

QString KochStranka::Uzivatel() const
{
    const QString jmeno = m_uzivatel->currentText().trimmed();
    // An empty name is recorded as Anonym, the same fallback ZnakyProNacvik uses for the quiz's
    // name.
    return jmeno.isEmpty() ? QStringLiteral("Anonym") : jmeno;
}

std::vector<ZaznamKoch> KochStranka::ZaznamyUzivatele() const
{
    return ::ZaznamyUzivatele(m_zaznamy, ToCp1250(Uzivatel()), NazevKurzu());
}

std::vector<std::string> KochStranka::ZnakyProNacvik() const
{
    // With a course loaded here, the lesson chosen in the box; otherwise the course is read again
    // and the open lesson comes from the stored progress of the quiz's user, so this also works
    // before the page was ever opened.
    if (!m_kurz.Poradi.empty() && m_lekce->count() > 0) {
        return m_kurz.ZnakyLekce(m_lekce->currentIndex() + 1);
    }
    const VysledekKurzu kurz = ::NactiKurz(UmisteniSouboru.Find(VybranyKurz()), AbecedaKurzu());
    if (kurz.Kurz.PocetLekci() == 0) {
        return {};
    }
    auto* quiz = m_form->findChild<QComboBox*>(QStringLiteral("comboZkouseniUzivatele"));
    const QString jmeno = quiz != nullptr ? quiz->currentText().trimmed() : QString();
    const std::string uzivatel = ToCp1250(jmeno.isEmpty() ? QStringLiteral("Anonym") : jmeno);
    const std::vector<ZaznamKoch> zaznamy =
        ::ZaznamyUzivatele(::NactiPostup(SouborPostupu()).Zaznamy, uzivatel, JmenoSouboru(kurz.Kurz.Soubor));
    return kurz.Kurz.ZnakyLekce(OtevrenaLekce(zaznamy, kurz.Kurz.PocetLekci()));
}

const Tabulka& KochStranka::AbecedaKurzu() const
{
    // The course's own alphabet when NactiKurz loaded one, else the form's table.
    return m_abecedaKurzu != nullptr ? *m_abecedaKurzu : m_form->Abeceda;
}

std::string KochStranka::VybranyKurz() const
{
    // The saved course counts only while it is among the available courses; otherwise the course
    // for the interface language is used.
    const std::string kurz = VlastniNastaveni.GetString(kSekce, "Kurz", "");
    const std::vector<std::string> kurzy = AvailableCourses(UmisteniSouboru);
    if (!kurz.empty() && std::find(kurzy.begin(), kurzy.end(), kurz) != kurzy.end()) {
        return kurz;
    }
    return CourseForLanguage(UmisteniSouboru, NastaveniProgramu.Jazyk);
}

void KochStranka::NaplnKurzy()
{
    // Blocked so refilling the box does not trigger its handlers.
    const QSignalBlocker blokuj(m_kurzy);
    m_kurzy->clear();
    for (const std::string& kurz : AvailableCourses(UmisteniSouboru)) {
        m_kurzy->addItem(PopisKurzu(kurz), QString::fromStdString(kurz));
    }
    const int index = m_kurzy->findData(QString::fromStdString(m_souborKurzu));
    // A loaded course missing from the list is appended and selected so the box still shows it;
    // with no course loaded and no match, the last item is selected.
    if (index < 0 && !m_souborKurzu.empty()) {
        m_kurzy->addItem(PopisKurzu(m_souborKurzu), QString::fromStdString(m_souborKurzu));
    }
    m_kurzy->setCurrentIndex(index >= 0 ? index : m_kurzy->count() - 1);
}

void KochStranka::NactiKurz()
{
    m_souborKurzu = VybranyKurz();
    const std::string soubor = UmisteniSouboru.Find(m_souborKurzu);
    NaplnKurzy();
    // A course of another language than the interface's sounds with that language's alphabet (the
    // Czech course needs its CH); the interface's own table keeps the user's unsaved edits.
    const std::string jazyk = CourseLanguage(m_souborKurzu);
    m_abecedaKurzu.reset();
    // Only the part of the interface language before its first dot is compared, so a value "ab.cd"
    // compares as "ab".
    if (!jazyk.empty() && jazyk != NastaveniProgramu.Jazyk.substr(0, NastaveniProgramu.Jazyk.find('.'))) {
        m_abecedaKurzu = std::make_unique<Tabulka>();
        NactiAbecedu(*m_abecedaKurzu, SouborTabulky(UmisteniSouboru, jazyk, "abeceda.dat"), false, NastaveniProgramu);
    }
    // The course is checked against the same alphabet it will sound with.
    VysledekKurzu v = ::NactiKurz(soubor, AbecedaKurzu());
    const QString cesta = FromNativePath(soubor);
    switch (v.Stav) {
    case StavKurzu::Nacteno:
        break;
    case StavKurzu::SouborChybi:
        MessageBox::warning(this, FormatMessage(QStringLiteral("Soubor s kurzem %s nebyl nalezen."), cesta));
        break;
    case StavKurzu::ChybaCteni:
        MessageBox::warning(this, FormatMessage(QStringLiteral("Soubor s kurzem %s nelze přečíst."), cesta));
        break;
    case StavKurzu::PrilisKratky:
        MessageBox::warning(this, FormatMessage(QStringLiteral("Kurz %s potřebuje alespoň dva znaky."), cesta));
        break;
    case StavKurzu::NeznameZnaky: {
        QStringList nezname;
        for (const std::string& znak : v.Nezname) {
            nezname << FromCp1250(znak);
        }
        MessageBox::warning(this, FormatMessage(QStringLiteral("Kurz %s obsahuje znaky, které abeceda nezná:"), cesta)
                                      + QLatin1Char(' ') + nezname.join(QStringLiteral(" ")));
        // The rest of the course still trains; what cannot be sounded is left out.
        std::erase_if(v.Kurz.Poradi, [&v](const std::string& z) {
            // Removes every character that the alphabet does not know from the teaching order.
            return std::find(v.Nezname.begin(), v.Nezname.end(), z) != v.Nezname.end();
        });
        break;
    }
    }
    // The course is taken over after the warnings in every case; Start is enabled only when it has
    // lessons.
    m_kurz = std::move(v.Kurz);
}

void KochStranka::NactiPostup()
{
    const std::string soubor = SouborPostupu();
    VysledekPostupu v = ::NactiPostup(soubor);
    // A damaged file still yields whatever records it returned, and the flag keeps Vyhodnot from
    // writing to that file later.
    m_postupPoskozen = v.Stav != StavPostupu::Nacteno;
    m_zaznamy = std::move(v.Zaznamy);
    // Each damaged file is reported once per page, however often Otevri runs.
    if (m_postupPoskozen
        && std::find(m_nahlasenePostupy.begin(), m_nahlasenePostupy.end(), soubor) == m_nahlasenePostupy.end()) {
        m_nahlasenePostupy.push_back(soubor);
        MessageBox::warning(this, FormatMessage(QStringLiteral("Soubor s postupem %s je poškozený. Trénink poběží "
                                                               "bez historie a soubor zůstane, jak je."),
                                                FromNativePath(soubor)));
    }
}

void KochStranka::Otevri()
{
    if (m_bezi) {
        return;  // the page is only brought forward; the session goes on
    }
    // Reloads when no course is loaded or the chosen one changed; otherwise only the course box is
    // refreshed.
    if (m_kurz.Poradi.empty() || m_souborKurzu != VybranyKurz()) {
        NactiKurz();
    } else {
        NaplnKurzy();
    }
    NactiPostup();

    m_wpm->setValue(VlastniNastaveni.GetInt(kSekce, "Wpm", kVychoziWpm, 5, 60));
    m_efektivni->setValue(VlastniNastaveni.GetInt(kSekce, "EfektivniWpm", VychoziEfektivni(), 0, 60));
    const int skupina = VlastniNastaveni.GetInt(kSekce, "DelkaSkupiny", kVychoziSkupina, 0, kNejdelsiSkupina);
    // findData gives -1 for a value missing from the box, and max falls back to the first item.
    m_skupina->setCurrentIndex(std::max(0, m_skupina->findData(skupina)));
    m_trvani->setValue(VlastniNastaveni.GetInt(kSekce, "Trvani", kVychoziTrvani, 1, 10));

    // Users: those with a record here and those of the quiz.
    const QSignalBlocker blokuj(m_uzivatel);
    auto* quiz = m_form->findChild<QComboBox*>(QStringLiteral("comboZkouseniUzivatele"));
    QStringList jmena;
    for (const ZaznamKoch& z : m_zaznamy) {
        jmena << FromCp1250(z.Uzivatel);
    }
    if (quiz != nullptr) {
        for (int i = 0; i < quiz->count(); ++i) {
            jmena << quiz->itemText(i);
        }
    }
    // A name both recorded here and listed in the quiz appears once.
    jmena.removeDuplicates();
    m_uzivatel->clear();
    m_uzivatel->addItems(jmena);
    // The current name is the quiz's, or Anonym when the form has no quiz box.
    m_uzivatel->setEditText(quiz != nullptr ? quiz->currentText() : QStringLiteral("Anonym"));

    NaplnLekce();
    UkazGrafy();
    m_start->setFocus();
}

void KochStranka::NaplnLekce()
{
    // The user's open lesson is computed first and becomes the current item: open lesson 3 selects
    // index 2.
    const int otevrena = OtevrenaLekce(ZaznamyUzivatele(), m_kurz.PocetLekci());
    const QSignalBlocker blokuj(m_lekce);
    m_lekce->clear();
    for (int n = 1; n <= m_kurz.PocetLekci(); ++n) {
        QString text = QString::number(n) + QStringLiteral(": ");
        if (n == 1) {
            // Lesson 1 lists the first two characters of the order; every later lesson lists only
            // its new one, after a '+'.
            text += FromCp1250(m_kurz.Poradi[0]) + QLatin1Char(' ') + FromCp1250(m_kurz.Poradi[1]);
        } else {
            text += QLatin1Char('+') + FromCp1250(m_kurz.NovyZnak(n));
        }
        m_lekce->addItem(text);
    }
    m_lekce->setCurrentIndex(otevrena - 1);
    UkazOtevrenou(otevrena);
    UkazLekci();
    // Start stays disabled during a session and for a course without lessons.
    m_start->setEnabled(!m_bezi && m_kurz.PocetLekci() > 0);
}

void KochStranka::UkazOtevrenou(int otevrena)
{
    m_otevrena->setText(FormatMessage(QStringLiteral("Otevřená lekce: %s"), QString::number(otevrena)));
}

void KochStranka::UkazLekci()
{
    QStringList znaky;
    for (const std::string& z : m_kurz.ZnakyLekce(m_lekce->currentIndex() + 1)) {
        znaky << FromCp1250(z);
    }
    m_znakyLekce->setText(FormatMessage(QStringLiteral("Znaky: %s"), znaky.join(QLatin1Char(' '))));
}

void KochStranka::NastavStav(bool bezi)
{
    m_bezi = bezi;
    // The setup controls are locked while a session runs, so the plan matches what the boxes show.
    for (QWidget* w : std::initializer_list<QWidget*> { m_kurzy, m_uzivatel, m_lekce, m_wpm, m_efektivni, m_skupina, m_trvani }) {
        w->setEnabled(!bezi);
    }
    m_start->setEnabled(!bezi && m_kurz.PocetLekci() > 0);
    m_stop->setEnabled(bezi);
    // Typing is taken only during a session; afterwards the box stays read-only so the copy can be
    // read back.
    m_opis->setReadOnly(!bezi);
    // Enter types a line break in the copy box while a session runs.
    for (QShortcut* s : findChildren<QShortcut*>(QStringLiteral("shortcutKochZacit"))) {
        s->setEnabled(!bezi);
    }
    if (bezi) {
        m_hodiny.start();
    } else {
        m_hodiny.stop();
    }
    // Updates the countdown now instead of at the next 250 ms tick.
    UkazZbyvajiciCas();
}

void KochStranka::UkazZbyvajiciCas()
{
    // Idle shows 0:00; otherwise the schedule's total less what has sounded, never below zero.
    const int64_t zbyva = m_bezi ? m_plan.Rozvrh.totalLength - Uplynulo() : 0;
    m_zbyva->setText(FormatMessage(QStringLiteral("Zbývá: %s"), Cas(std::max<int64_t>(0, zbyva))));
}

int64_t KochStranka::Uplynulo() const
{
    // With spoken answers the player starts again for every group, so HeadCopyPlayback supplies
    // the position across the whole session.
    return m_hlasem ? m_poSkupinach->Elapsed() : m_prehravani->Uplynulo();
}

void KochStranka::Zacni()
{
    if (m_bezi) {
        return;
    }
    if (m_kurz.PocetLekci() == 0) {
        MessageBox::warning(this, TranslateString(QStringLiteral("Kurz nemá žádnou lekci.")));
        return;
    }
    // Lessons are numbered from 1, the box's items from 0.
    m_lekceSezeni = m_lekce->currentIndex() + 1;
    ParametrySezeni p;
    p.Znaky = m_kurz.ZnakyLekce(m_lekceSezeni);
    NastaveniVyberu vyber;
    // The weights come from the user's recent records and the lesson's new character.
    p.Vahy = VahyZnaku(p.Znaky, NedavneVysledky(ZaznamyUzivatele(), vyber.PosledniSezeni),
                       m_kurz.NovyZnak(m_lekceSezeni), vyber);
    p.DelkaSkupiny = m_skupina->currentData().toInt();
    // A test's duration in milliseconds takes precedence over the minutes box.
    p.TrvaniMs = m_trvaniProTest > 0 ? m_trvaniProTest : m_trvani->value() * 60000;
    p.Wpm = m_wpm->value();
    p.EfektivniWpm = m_efektivni->value();
    // A fixed seed makes the planned groups repeat; otherwise each session is drawn at random.
    if (m_seedProTest) {
        m_nahoda.Seed(*m_seedProTest);
    } else {
        m_nahoda.Randomize();
    }
    // m_plan must last the whole session: HeadCopyPlayback keeps a pointer to it, and Vyhodnot and
    // the countdown read it.
    m_plan = NaplanujSezeni(p, AbecedaKurzu(), NastaveniProgramu, SoundOutput::kStreamRate,
                            [this](int n) { return m_nahoda(n); });
    // An empty plan means the lesson's characters could not be sounded with this alphabet.
    if (m_plan.Skupiny.empty()) {
        MessageBox::warning(this, TranslateString(QStringLiteral("Znaky lekce nejsou v abecedě.")));
        return;
    }

    // The course trained stays the user's when the interface language changes.
    VlastniNastaveni.Set(kSekce, "Kurz", m_souborKurzu, "");
    VlastniNastaveni.SetInt(kSekce, "Wpm", p.Wpm, kVychoziWpm);
    VlastniNastaveni.SetInt(kSekce, "EfektivniWpm", p.EfektivniWpm, VychoziEfektivni());
    VlastniNastaveni.SetInt(kSekce, "DelkaSkupiny", p.DelkaSkupiny, kVychoziSkupina);
    // The minutes box is stored, not TrvaniMs, so a test's duration never reaches the settings.
    VlastniNastaveni.SetInt(kSekce, "Trvani", m_trvani->value(), kVychoziTrvani);

    // Playback needs a generator, and the players look it up on every call.
    if (m_form->Generator == nullptr) {
        m_form->VytvorGenerator();
    }
    // Cleared before playback so nothing from the previous session is scored.
    m_opis->clear();
    // Spoken answers come group by group; without them the session sounds as one.
    m_hlasem = ReadSpeechSettings(VlastniNastaveni).Enabled;
    if (m_hlasem) {
        m_poSkupinach->Start(&m_plan);
    } else {
        m_prehravani->Spust(m_plan.Rozvrh);
    }
    NastavStav(true);
    m_opis->setFocus();
}

void KochStranka::Zastav()
{
    if (!m_bezi) {
        return;
    }
    // After the last tone the session is whole: the stop only cuts the time to type the last group.
    const bool predcasne = !m_dobeh.isActive();
    // Stopped early, only what has sounded by now counts as sent.
    const int64_t vzorek = predcasne ? Uplynulo() : std::numeric_limits<int64_t>::max();
    // Both players are stopped because the session may have used either; each Stop returns at once
    // when idle.
    m_poSkupinach->Stop();
    m_prehravani->Zastav();
    // Stopping the typing timer keeps Vyhodnot from running a second time.
    m_dobeh.stop();
    Vyhodnot(vzorek, predcasne);
}

void KochStranka::Zavri()
{
    // Closing drops a running session without scoring it.
    m_poSkupinach->Stop();
    m_prehravani->Zastav();
    m_dobeh.stop();
    NastavStav(false);
    const int index = m_form->pageControl->indexOf(this);
    // Hides the tab and turns to tabPreklad only when the tab is shown.
    if (index >= 0 && m_form->pageControl->isTabVisible(index)) {
        m_form->pageControl->setTabVisible(index, false);
        m_form->pageControl->setCurrentWidget(m_form->tabPreklad);
    }
}

void KochStranka::Vyhodnot(int64_t vzorek, bool predcasne)
{
    NastavStav(false);
    // The read-only copy box takes the focus, not Start: a key pressed just after the stop (Space,
    // a letter of the copy) must not start the next session.
    m_opis->setFocus();
    const std::vector<std::string> odeslane = m_plan.Odeslane(vzorek);
    // With nothing sent there is nothing to score, so the result area is emptied and nothing is
    // stored.
    if (odeslane.empty()) {
        for (QLabel* label : { m_uspesnost, m_pocty }) {
            label->clear();
        }
        m_zarovnani->clear();
        m_tabulka->setRowCount(0);
        m_postup->setText(TranslateString(QStringLiteral("Přerušený trénink nebyl uložen.")));
        return;
    }
    // The typed text is split against the course's order, matching how the sent characters are
    // listed.
    const std::vector<std::string> opsane = ZnakyKopie(ToCp1250(m_opis->toPlainText()), m_kurz.Poradi);
    std::vector<KrokZarovnani> kroky = Zarovnej(odeslane, opsane);
    // Trailing extra steps are dropped only for a session stopped early; a complete session keeps
    // them.
    if (predcasne) {
        DropTrailingExtras(kroky);
    }
    const HodnoceniKopie h = Ohodnot(odeslane, kroky, m_kurz.Poradi);

    // A session stopped early is kept only when the user says so; with nothing copied it is not
    // worth asking.
    const bool opsano = std::any_of(kroky.begin(), kroky.end(), [](const KrokZarovnani& k) { return k.Opsany >= 0; });
    // A complete session always saves; an early one asks only when something was copied, since the
    // short-circuit skips the question otherwise.
    const bool ulozit = !predcasne
        || (opsano
            && MessageBox::question(this, FormatMessage(QStringLiteral("Trénink byl přerušen. Uložit jeho výsledek "
                                                                       "(%s) do postupu?"),
                                                        QString::number(h.Procenta()) + QStringLiteral(" %"))));
    UkazVysledek(odeslane, opsane, kroky, h);
    if (!ulozit) {
        m_postup->setText(TranslateString(QStringLiteral("Přerušený trénink nebyl uložen.")));
        return;
    }

    ZaznamKoch z;
    z.Uzivatel = ToCp1250(Uzivatel());
    z.Datum = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    z.Kurz = NazevKurzu();
    z.Lekce = m_lekceSezeni;
    z.Wpm = m_wpm->value();
    // An effective speed at or above the character speed is stored as 0: speeds 20 and 25 store 0,
    // while 20 and 15 store 15.
    z.EfektivniWpm = m_efektivni->value() < z.Wpm ? m_efektivni->value() : 0;
    z.Zasahy = h.Zasahy;
    z.Celkem = h.Celkem();
    z.Znaky = h.PoZnacich;
    const QString soubor = FromNativePath(SouborPostupu());
    UmisteniSouboru.PrepareFolderFor(SouborPostupu());
    // A file known to be damaged is never appended to; its warning shows without calling
    // PridejZaznam.
    switch (m_postupPoskozen ? StavZapisu::Poskozeno : PridejZaznam(SouborPostupu(), z)) {
    case StavZapisu::Zapsano:
        break;
    case StavZapisu::Poskozeno:
        m_postupPoskozen = true;
        MessageBox::warning(this, FormatMessage(QStringLiteral("Výsledek nebyl uložen: soubor s postupem %s je "
                                                               "poškozený."), soubor));
        break;
    case StavZapisu::ChybaZapisu:
        MessageBox::warning(this, FormatMessage(QStringLiteral("Výsledek se nepodařilo uložit do souboru %s."), soubor));
        break;
    }
    // The session counts for this run even when it could not be stored.
    m_zaznamy.push_back(z);

    // Lessons are refilled with the new record counted, so the open lesson may move on.
    NaplnLekce();
    // A pass selects the next lesson, so passing lesson 3 of 10 selects index 3, which is lesson
    // 4; a miss or the last lesson stays on the one just trained.
    if (h.Postup() && m_lekceSezeni < m_kurz.PocetLekci()) {
        m_lekce->setCurrentIndex(m_lekceSezeni);
    } else {
        m_lekce->setCurrentIndex(m_lekceSezeni - 1);
    }
    UkazGrafy();
}

void KochStranka::UkazVysledek(const std::vector<std::string>& odeslane, const std::vector<std::string>& opsane,
                               const std::vector<KrokZarovnani>& kroky, const HodnoceniKopie& h)
{
    // Sent above copied, one column per aligned step, a blank between groups; errors in red and,
    // for those who cannot tell the colour, with a "^" under them on a third line.
    std::set<int> zacatky;
    // Each group's first sent index: groups of 5 and 3 characters give 0 and 5.
    int index = 0;
    for (const std::vector<std::string>& skupina : m_plan.Skupiny) {
        zacatky.insert(index);
        index += static_cast<int>(skupina.size());
    }
    const QString odeslanoNazev = TranslateString(QStringLiteral("Odesláno:"));
    const QString opsanoNazev = TranslateString(QStringLiteral("Opsáno:"));
    // The label column is as wide as the longer label plus one space.
    const int sirkaNazvu = static_cast<int>(std::max(odeslanoNazev.size(), opsanoNazev.size())) + 1;
    QString html = QStringLiteral("<pre style=\"font-family:'DejaVu Sans Mono',monospace\">");
    QString horni = odeslanoNazev.leftJustified(sirkaNazvu).toHtmlEscaped();
    QString dolni = opsanoNazev.leftJustified(sirkaNazvu).toHtmlEscaped();
    QString znacky(sirkaNazvu, QLatin1Char(' '));
    // Sent, copied and, when the line has an error, the marks under it.
    const auto radky = [&] {
        QString text = horni + QLatin1Char('\n') + dolni;
        if (znacky.contains(QLatin1Char('^'))) {
            text += QLatin1Char('\n') + znacky;
        }
        return text;
    };
    int sloupcu = 0;
    // The error colours are made readable against the result box's own palette.
    const QColor pozadi = ReadableTint(QColor(0xff, 0xe0, 0xe0), m_zarovnani->palette());
    const QString chybne = QStringLiteral("<span style=\"color:%1;background:%2;font-weight:bold\">")
                               .arg(ReadableColour(QColor(0xc0, 0, 0), pozadi).name(), pozadi.name());
    const auto bunka = [&chybne](const QString& text, int sirka, bool chyba) {
        const QString t = text.leftJustified(sirka).toHtmlEscaped();
        return chyba ? chybne + t + QStringLiteral("</span>") : t;
    };
    for (const KrokZarovnani& k : kroky) {
        // Each new group after the first opens a blank column; past 60 columns the block closes
        // and the next one starts with blanks in place of the labels.
        if (k.Odeslany > 0 && zacatky.count(k.Odeslany) != 0) {
            if (sloupcu >= 60) {
                html += radky() + QStringLiteral("\n\n");
                horni = QString(sirkaNazvu, QLatin1Char(' '));
                dolni = horni;
                znacky = horni;
                sloupcu = 0;
            } else {
                horni += QLatin1Char(' ');
                dolni += QLatin1Char(' ');
                znacky += QLatin1Char(' ');
                ++sloupcu;
            }
        }
        // A step missing one side, an extra or a dropped character, shows '_' there.
        const QString a = k.Odeslany >= 0 ? FromCp1250(odeslane[static_cast<size_t>(k.Odeslany)]) : QStringLiteral("_");
        const QString b = k.Opsany >= 0 ? FromCp1250(opsane[static_cast<size_t>(k.Opsany)]) : QStringLiteral("_");
        // Each column is as wide as its wider side, which keeps the rows lined up; a two-letter
        // sign against '_' takes two columns.
        const int sirka = static_cast<int>(std::max(a.size(), b.size()));
        // Every kind of step other than Shoda is shown as an error.
        const bool chyba = k.Druh != DruhKroku::Shoda;
        horni += bunka(a, sirka, chyba);
        dolni += bunka(b, sirka, chyba);
        znacky += QString(sirka, chyba ? QLatin1Char('^') : QLatin1Char(' '));
        sloupcu += sirka;
    }
    html += radky() + QStringLiteral("</pre>");
    m_zarovnani->setHtml(html);

    m_uspesnost->setText(TranslateString(QStringLiteral("Úspěšnost")) + QLatin1Char(' ') + QString::number(h.Procenta())
                         + QStringLiteral(" %"));
    m_pocty->setText(FormatMessage(QStringLiteral("Správně: %s"), QString::number(h.Zasahy)) + QStringLiteral(", ")
                     + FormatMessage(QStringLiteral("chybně: %s"), QString::number(h.Chyby)) + QStringLiteral(", ")
                     + FormatMessage(QStringLiteral("navíc: %s"), QString::number(h.Navic)));
    if (h.Postup()) {
        m_postup->setText(m_lekceSezeni < m_kurz.PocetLekci()
                              ? FormatMessage(QStringLiteral("Otevřena lekce %s."), QString::number(m_lekceSezeni + 1))
                              : TranslateString(QStringLiteral("Kurz je dokončen.")));
    } else {
        m_postup->setText(TranslateString(QStringLiteral("Další lekce se otevře při 90 %.")));
    }
    // The summary is announced as one sentence, so a screen reader hears the result, the counts
    // and the progress.
    Announce(m_uspesnost, m_uspesnost->text() + QStringLiteral(". ") + m_pocty->text() + QStringLiteral(". ")
                              + m_postup->text());

    m_tabulka->setRowCount(static_cast<int>(h.PoZnacich.size()));
    for (int r = 0; r < static_cast<int>(h.PoZnacich.size()); ++r) {
        const PocetZnaku& p = h.PoZnacich[static_cast<size_t>(r)];
        const QString bunky[] = { FromCp1250(p.Znak), QString::number(p.Zasahy), QString::number(p.Chyby) };
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(bunky[c]);
            item->setTextAlignment(Qt::AlignCenter);
            // Only the error column is coloured, and only on rows that have errors.
            if (c == 2 && p.Chyby > 0) {
                item->setForeground(ReadableColour(QColor(192, 0, 0), m_tabulka->palette().color(QPalette::Base)));
            }
            m_tabulka->setItem(r, c, item);
        }
    }
}

void KochStranka::UkazGrafy()
{
    // The charts follow the lesson in the box, not the one last trained, over the default number
    // of recent sessions.
    m_grafy->Ukaz(ZaznamyUzivatele(), m_kurz.ZnakyLekce(m_lekce->currentIndex() + 1), NastaveniVyberu {}.PosledniSezeni);
}

void KochStranka::PoPrekladu()
{
    m_tabulka->setHorizontalHeaderLabels({ TranslateString(QStringLiteral("Znak")),
                                           TranslateString(QStringLiteral("Správně")),
                                           TranslateString(QStringLiteral("Chybně")) });
    m_efektivni->setSpecialValueText(TranslateString(QStringLiteral("vypnuto")));
    // The random group-length item is the last one the constructor adds.
    m_skupina->setItemText(m_skupina->count() - 1, TranslateString(QStringLiteral("náhodná")));
    UkazZbyvajiciCas();
    // pageControl may still be null when this runs from the constructor.
    const int index = m_form->pageControl != nullptr ? m_form->pageControl->indexOf(this) : -1;
    // A hidden page or a running session only gets its texts; the course is reread the next time
    // Otevri runs.
    if (!m_bezi && index >= 0 && m_form->pageControl->isTabVisible(index)) {
        // A new language may bring its own course, unless the user keeps another one.
        if (m_souborKurzu != VybranyKurz()) {
            NactiKurz();
            NaplnLekce();
        } else {
            NaplnKurzy();
            // Only the open-lesson label is refreshed; the lesson box keeps the user's choice.
            UkazOtevrenou(OtevrenaLekce(ZaznamyUzivatele(), m_kurz.PocetLekci()));
        }
        UkazLekci();
        UkazGrafy();
    } else {
        UkazLekci();
    }
}
