// The quiz: the setup page, the run page, scoring, the clock and the statistics file.
#include "TMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "a11y/Announcer.h"
#include "a11y/SpokenAnswers.h"
#include "core/band/QrmStation.h"
#include "core/paths/ProgramPaths.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/tone/SoundOutput.h"
#include "dialogs/MessageBox.h"
#include "platform/ImageList.h"
#include "platform/Texts.h"

namespace {
// Object names of the five option buttons. Index i names the button that shows
// Zkouseni.Moznosti[i], and ZkouseniVyhodnotOdpoved uses this table to map a clicked button back
// to i.
const char* const kMoznosti[5] = { "buttonZkouseniMoznost1", "buttonZkouseniMoznost2", "buttonZkouseniMoznost3",
    "buttonZkouseniMoznost4", "buttonZkouseniMoznost5" };
const char* const kHintOtazky = "hint";

// A check list whose items flow down four columns, scrolling sideways when they do not fit.
class CheckListSloupce : public QListWidget
{
public:
    explicit CheckListSloupce(QWidget* parent)
        : QListWidget(parent)
    {
        // A click anywhere on an item toggles its tick, as in a check-list box. A click on the
        // check box itself has been toggled by the view already and must not be undone here.
        connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // Toggles only when the tick is still what it was before the release. A click on the
            // check box has already flipped it, so the states differ and nothing happens here; a
            // click on the text leaves them equal and flips it here. These items are only ever set
            // to Checked or Unchecked, so the PartiallyChecked default matches none of them.
            if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == m_stavPredKliknutim) {
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
        });
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QListWidget::resizeEvent(event);
        // A cell a quarter of the viewport wide, and at least 20 pixels, lays the items out in
        // four columns under top-to-bottom flow with wrapping. For example, a 400-pixel viewport
        // gives 100-pixel cells; each cell is one text line plus 4 pixels high.
        setGridSize(QSize(qMax(20, viewport()->width() / 4), fontMetrics().height() + 4));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QListWidgetItem* item = itemAt(event->position().toPoint());
        // The tick is caught before the base handler runs, because that handler is where the view
        // flips a clicked check box and emits itemClicked. A release over no item stores
        // PartiallyChecked.
        m_stavPredKliknutim = item != nullptr ? item->checkState() : Qt::PartiallyChecked;
        QListWidget::mouseReleaseEvent(event);
    }

private:
    Qt::CheckState m_stavPredKliknutim = Qt::PartiallyChecked; // of the item under the released button
};

// Finds a descendant by object name, or returns null. Most callers use the result at once, so the
// names must match those given in VytvorStrankyZkouseni.
template <class T> T* Ovladac(const QObject* form, const char* name)
{
    return form->findChild<T*>(QString::fromLatin1(name));
}

// The user's long time format without a time zone, which Windows time formats do not carry.
QString DlouhyFormatCasu()
{
    // Drops each unquoted 't', the time-zone field in Qt's format, while keeping quoted literal
    // text and the quote marks themselves. simplified then removes the space left behind. Example:
    // "h:mm:ss t" becomes "h:mm:ss".
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        }
        if (!quoted && c == QLatin1Char('t')) {
            continue;
        }
        out += c;
    }
    return out.simplified();
}

// Hours, minutes and seconds of a span; whole days are dropped.
QString FormatDelky(long long seconds)
{
    // Works in seconds within one day, and the double modulo keeps the result in 0..86399 for
    // negative spans too. Example: 90061 s gives 3661 s, shown as 1:01:01 in an h:mm:ss format,
    // and -10 s gives 86390 s, shown as 23:59:50.
    const int day = 24 * 60 * 60;
    const int rest = static_cast<int>(((seconds % day) + day) % day);
    return QTime(0, 0).addSecs(rest).toString(DlouhyFormatCasu());
}

QString TextUspesnosti(int procent)
{
    // The translated word, a space, the number and " %"; e.g. 75 gives the word followed by "75
    // %".
    return TranslateString(QStringLiteral("Úspěšnost")) + QLatin1Char(' ') + QString::number(procent)
        + QStringLiteral(" %");
}

QPushButton* NoveTlacitko(QWidget* parent, const char* name, const char* caption)
{
    // Later lookups through Ovladac and sender checks rely on the object name; the caption is read
    // as UTF-8.
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* NovyPopisek(QWidget* parent, const char* name, const char* caption)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Button captions show "&" literally rather than as a mnemonic.
QString BezZkratky(const QString& text)
{
    // QAbstractButton reads a single "&" as a mnemonic marker; doubling each one makes "R&S"
    // appear as typed.
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

// Builds the setup page and the run page once. The other quiz methods reach these widgets through
// the object names given here.
void TMainForm::VytvorStrankyZkouseni()
{
    // Setup page.
    auto* setup = new QGridLayout(tabZkouseniDialog);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);

    auto* smer = new QGroupBox(QStringLiteral("Směr"), tabZkouseniDialog);
    smer->setObjectName(QStringLiteral("groupZkouseniSmer"));
    auto* smerLayout = new QVBoxLayout(smer);
    smerLayout->setContentsMargins(8, 4, 8, 4);
    smerLayout->setSpacing(2);
    auto* zMorse = new QRadioButton(QStringLiteral("Překlad z pipovky"), smer);
    zMorse->setObjectName(QStringLiteral("radioZkouseniZMorse"));
    // The from-Morse direction is the default choice.
    zMorse->setChecked(true);
    auto* doMorse = new QRadioButton(QStringLiteral("Překlad do pipovky"), smer);
    doMorse->setObjectName(QStringLiteral("radioZkouseniDoMorse"));
    smerLayout->addWidget(zMorse);
    smerLayout->addWidget(doMorse);
    left->addWidget(smer);

    auto* jmeno = new QGroupBox(QStringLiteral("Jméno"), tabZkouseniDialog);
    jmeno->setObjectName(QStringLiteral("groupZkouseniJmeno"));
    auto* jmenoLayout = new QVBoxLayout(jmeno);
    jmenoLayout->setContentsMargins(8, 4, 8, 4);
    jmenoLayout->setSpacing(2);
    QLabel* zadejte = NovyPopisek(jmeno, "labelZkouseniJmeno", "Zadejte své jméno (pro statistiku)");
    zadejte->setWordWrap(true);
    auto* uzivatele = new QComboBox(jmeno);
    uzivatele->setObjectName(QStringLiteral("comboZkouseniUzivatele"));
    uzivatele->setEditable(true);
    // A typed name is not added to the list; the list is refilled from the statistics file each
    // time the setup page opens.
    uzivatele->setInsertPolicy(QComboBox::NoInsert);
    uzivatele->setEditText(QStringLiteral("Anonym"));
    zadejte->setBuddy(uzivatele);
    jmenoLayout->addWidget(zadejte);
    jmenoLayout->addWidget(uzivatele);
    left->addWidget(jmeno);

    auto* typ = new QGroupBox(QStringLiteral("Typ zkoušení"), tabZkouseniDialog);
    typ->setObjectName(QStringLiteral("groupZkouseniTyp"));
    auto* typLayout = new QVBoxLayout(typ);
    typLayout->setContentsMargins(8, 4, 8, 4);
    typLayout->setSpacing(2);
    auto* poslechem = new QCheckBox(QStringLiteral("Trénovat poslech"), typ);
    poslechem->setObjectName(QStringLiteral("checkZkouseniPoslechem"));
    auto* moznosti = new QCheckBox(QStringLiteral("Výběr z možností"), typ);
    moznosti->setObjectName(QStringLiteral("checkZkouseniMoznosti"));
    typLayout->addWidget(poslechem);
    typLayout->addWidget(moznosti);
    left->addWidget(typ);
    left->addStretch(1);
    // The left column spans both rows, beside the heading and the check list.
    setup->addLayout(left, 0, 0, 2, 1);

    setup->addWidget(NovyPopisek(tabZkouseniDialog, "labelZkouseniCo", "Co zkoušet"), 0, 1);
    auto* checklist = new CheckListSloupce(tabZkouseniDialog);
    checklist->setObjectName(QStringLiteral("checklistZkouseni"));
    checklist->setFlow(QListView::TopToBottom);
    checklist->setWrapping(true);
    checklist->setResizeMode(QListView::Adjust);
    checklist->setUniformItemSizes(true);
    checklist->setSelectionMode(QAbstractItemView::SingleSelection);
    setup->addWidget(checklist, 1, 1);

    auto* buttons = new QHBoxLayout;
    for (const auto& [name, caption] : { std::pair { "buttonZkouseniOznacVse", "Vše" },
             std::pair { "buttonZkouseniOznacNic", "Nic" }, std::pair { "buttonZkouseniOznacPismena", "Písmena" },
             std::pair { "buttonZkouseniOznacCisla", "Čísla" } }) {
        QPushButton* button = NoveTlacitko(tabZkouseniDialog, name, caption);
        // Each button passes itself, so ZkouseniOznac tells the four apart by object name.
        connect(button, &QPushButton::clicked, this, [this, button] { ZkouseniOznac(button); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    QPushButton* zacit = NoveTlacitko(tabZkouseniDialog, "buttonZkouseniZacit", "Začít");
    zacit->setDefault(true);
    zacit->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(zacit, &QPushButton::clicked, this, [this, zacit] { ZkouseniZacit(zacit); });
    buttons->addWidget(zacit);
    setup->addLayout(buttons, 2, 0, 1, 2);
    setup->setColumnStretch(1, 1);
    setup->setRowStretch(1, 1);
    // The page's default button: Enter anywhere on the page starts.
    for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto* shortcut = new QShortcut(QKeySequence(key), tabZkouseniDialog);
        // Limited to focus inside this page, so this page's Enter and the run page's Enter never
        // fire together.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, zacit] { ZkouseniZacit(zacit); });
    }

    // Run page.
    auto* run = new QGridLayout(tabZkouseni);
    auto* otazka = new QVBoxLayout;
    otazka->addWidget(NovyPopisek(tabZkouseni, "labelZkouseniPrelozte", "Přeložte z pipovky:"));
    auto* otazkaRadek = new QHBoxLayout;
    QLabel* otazkaLabel = NovyPopisek(tabZkouseni, "labelZkouseniOtazka", "");
    otazkaLabel->setAlignment(Qt::AlignCenter);
    otazkaLabel->setWordWrap(true);
    // Table text is shown literally, never as rich text.
    otazkaLabel->setTextFormat(Qt::PlainText);
    otazkaLabel->setMinimumHeight(60);
    otazkaLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* prehrat = new QToolButton(tabZkouseni);
    prehrat->setObjectName(QStringLiteral("buttonZkouseniPrehrat"));
    prehrat->setToolTip(QStringLiteral("Přehrát"));
    prehrat->setIcon(ObrazekListy(9));
    prehrat->setIconSize(QSize(20, 20));
    prehrat->setAutoRaise(true);
    // The button passes itself to Zapipat as the sender.
    connect(prehrat, &QToolButton::clicked, this, [this, prehrat] { Zapipat(prehrat); });
    otazkaRadek->addWidget(otazkaLabel, 1);
    otazkaRadek->addWidget(prehrat, 0, Qt::AlignTop);
    otazka->addLayout(otazkaRadek, 1);

    otazka->addWidget(NovyPopisek(tabZkouseni, "labelZkouseniOdpoved", "Odpověď"));
    auto* odpovedRadek = new QHBoxLayout;
    auto* odpoved = new QLineEdit(tabZkouseni);
    odpoved->setObjectName(QStringLiteral("editlZkouseniOdpoved"));
    QFont bold = odpoved->font();
    bold.setBold(true);
    odpoved->setFont(bold);
    QPushButton* ok = NoveTlacitko(tabZkouseni, "buttonZkouseniOK", "OK");
    ok->setDefault(true);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ok, &QPushButton::clicked, this, [this, ok] { ZkouseniVyhodnotOdpoved(ok); });
    // The page's default button: Enter anywhere on the page evaluates the typed answer (in the
    // answer box too); choosing from options has no OK and leaves Enter alone.
    const auto vyhodnot = [this, ok] {
        if (ok->isVisible()) {
            ZkouseniVyhodnotOdpoved(ok);
        }
    };
    connect(odpoved, &QLineEdit::returnPressed, this, vyhodnot);
    for (const int key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto* shortcut = new QShortcut(QKeySequence(key), tabZkouseni);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, vyhodnot);
    }
    odpovedRadek->addWidget(odpoved, 1);
    odpovedRadek->addWidget(ok);
    otazka->addLayout(odpovedRadek);
    for (const char* name : kMoznosti) {
        QPushButton* button = NoveTlacitko(tabZkouseni, name, "");
        button->setAutoDefault(false);
        // A long meaning is clipped instead of widening the window.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Hidden until ZkouseniZacit shows them for a quiz with options.
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, button] { ZkouseniVyhodnotOdpoved(button); });
        otazka->addWidget(button);
    }
    run->addLayout(otazka, 0, 0, 2, 1);

    auto* statistika = new QGroupBox(QStringLiteral("Statistika"), tabZkouseni);
    statistika->setObjectName(QStringLiteral("groupStatistika"));
    auto* stat = new QGridLayout(statistika);
    stat->addWidget(NovyPopisek(statistika, "labelZodpovezeno", "Zodpovězeno"), 0, 0);
    // The N labels hold the running numbers, which ZkouseniZacit resets and
    // ZkouseniVyhodnotOdpoved updates.
    stat->addWidget(NovyPopisek(statistika, "labelZodpovezenoN", "0"), 0, 1, Qt::AlignRight);
    stat->addWidget(NovyPopisek(statistika, "labelSpravne", "Správně"), 1, 0);
    stat->addWidget(NovyPopisek(statistika, "labelSpravneN", "0"), 1, 1, Qt::AlignRight);
    stat->addWidget(NovyPopisek(statistika, "labelCas", "Čas"), 2, 0);
    stat->addWidget(NovyPopisek(statistika, "labelCasN", "0:00:00"), 2, 1, Qt::AlignRight);
    QLabel* uspesnost = NovyPopisek(statistika, "labelUspesnostN", "");
    uspesnost->setText(TextUspesnosti(0));
    stat->addWidget(uspesnost, 3, 0, 1, 2);
    auto* gauge = new QProgressBar(statistika);
    gauge->setObjectName(QStringLiteral("gaugeUspesnost"));
    // The gauge shows the success percentage, from 0 to 100.
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(false);
    gauge->setFixedHeight(14);
    gauge->setStyleSheet(QStringLiteral("QProgressBar { background: #C8F0C8; border: 1px solid #808080; }"
                                        " QProgressBar::chunk { background: #008000; }"));
    stat->addWidget(gauge, 4, 0, 1, 2);
    run->addWidget(statistika, 0, 1, Qt::AlignTop);

    QPushButton* konec = NoveTlacitko(tabZkouseni, "buttonZkouseniKonec", "Konec");
    konec->setAutoDefault(false);
    konec->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(konec, &QPushButton::clicked, this, [this, konec] { ZkouseniZastavit(konec); });
    run->addWidget(konec, 1, 1, Qt::AlignBottom | Qt::AlignRight);
    run->setColumnStretch(0, 1);
    // Escape ends the run as the Konec button does, but only while focus is inside the run page.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), tabZkouseni);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this, konec] { ZkouseniZastavit(konec); });
}

// Opens the setup page for a new quiz. It sets ZkouseniBezi to 1 and shows the setup tab, then
// fits the bars and shortcuts through ZmenaStranky. It also disables starting another quiz and the
// sound menu, and refills the check list and the list of names.
void TMainForm::ZkouseniDialog(QObject* Sender)
{
    ZkouseniBezi = 1;
    pageControl->setTabVisible(pageControl->indexOf(tabZkouseniDialog), true);
    pageControl->setCurrentWidget(tabZkouseniDialog);
    // Sender here is neither of the page menu commands, so ZmenaStranky only fits bars, menus and
    // shortcuts to the setup page just made current.
    ZmenaStranky(Sender);
    menu("menuZkouseniRaviziv")->setEnabled(false);
    menu("menuZkouseniQKody")->setEnabled(false);
    menu("menuZkouseniZastavit")->setEnabled(true);
    menu("menuZvuk")->setEnabled(false);

    // Only menuZkouseniRaviziv selects the alphabet; any other sender, null included, selects the
    // Q-codes.
    ZkouseniQKody = Sender != menu("menuZkouseniRaviziv");
    const Tabulka& tabulka = ZkouseniQKody ? QKody : Abeceda;
    auto* checklist = Ovladac<QListWidget>(this, "checklistZkouseni");
    checklist->clear();
    // Adds one unticked item per table row, in table order, showing column 0. ZkouseniZacit relies
    // on this order to match ticks with rows.
    for (const TRadekTabulky& radek : tabulka.Radky) {
        auto* item = new QListWidgetItem(FromCp1250Raw(radek[0]), checklist);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }

    Ovladac<QRadioButton>(this, "radioZkouseniZMorse")
        ->setText(
            TranslateString(ZkouseniQKody ? QStringLiteral("Překlad z Q-Kódu") : QStringLiteral("Překlad z pipovky")));
    Ovladac<QRadioButton>(this, "radioZkouseniDoMorse")
        ->setText(TranslateString(
            ZkouseniQKody ? QStringLiteral("Překlad do Q-Kódů") : QStringLiteral("Překlad do pipovky")));
    Ovladac<QPushButton>(this, "buttonZkouseniOznacPismena")->setVisible(!ZkouseniQKody);
    Ovladac<QPushButton>(this, "buttonZkouseniOznacCisla")->setVisible(!ZkouseniQKody);

    auto* uzivatele = Ovladac<QComboBox>(this, "comboZkouseniUzivatele");
    // The typed name is saved first because clear also empties the edit text. It is restored after
    // the list of names found in statistika.ini has been rebuilt.
    const QString jmeno = uzivatele->currentText();
    uzivatele->clear();
    for (const std::string& sekce : UzivateleStatistiky(UmisteniSouboru.UserFile("statistika.ini"))) {
        uzivatele->addItem(FromCp1250Raw(sekce));
    }
    uzivatele->setEditText(jmeno);
}

void TMainForm::ZkouseniOznac(QObject* Sender)
{
    // A null sender, or any name not matched below, counts as Vse.
    const QString name = Sender != nullptr ? Sender->objectName() : QString();
    Oznaceni tlacitko = Oznaceni::Vse;
    if (name == QLatin1String("buttonZkouseniOznacNic")) {
        tlacitko = Oznaceni::Nic;
    } else if (name == QLatin1String("buttonZkouseniOznacPismena")) {
        tlacitko = Oznaceni::Pismena;
    } else if (name == QLatin1String("buttonZkouseniOznacCisla")) {
        tlacitko = Oznaceni::Cisla;
    }
    auto* checklist = Ovladac<QListWidget>(this, "checklistZkouseni");
    for (int i = 0; i < checklist->count(); ++i) {
        QListWidgetItem* item = checklist->item(i);
        // OznacitPolozku decides each item's new tick from the button, the item's text as
        // Windows-1250 bytes and its present tick.
        const bool ticked = OznacitPolozku(tlacitko, ToCp1250Raw(item->text()), item->checkState() == Qt::Checked);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Starts a run from the setup page. Zkouseni.Zacit checks the chosen questions, and on any error a
// message is shown and the setup page stays. On success the fonts and the visible answer widgets
// are set, the score and clock are reset, the run page is shown and the first question is asked.
void TMainForm::ZkouseniZacit(QObject*)
{
    auto* checklist = Ovladac<QListWidget>(this, "checklistZkouseni");
    // One flag per check-list item, by index. It lines up with the table rows because
    // ZkouseniDialog filled the list in table order.
    std::vector<bool> zaskrtnute;
    for (int i = 0; i < checklist->count(); ++i) {
        zaskrtnute.push_back(checklist->item(i)->checkState() == Qt::Checked);
    }
    auto* zMorse = Ovladac<QRadioButton>(this, "radioZkouseniZMorse");
    auto* doMorseRadio = Ovladac<QRadioButton>(this, "radioZkouseniDoMorse");
    const bool doMorse = doMorseRadio->isChecked();
    const bool zaskrtnutoMoznosti = Ovladac<QCheckBox>(this, "checkZkouseniMoznosti")->isChecked();

    const ChybaStartu chyba
        = Zkouseni.Zacit(SestavOtazky(ZkouseniQKody ? QKody : Abeceda, zaskrtnute, ZkouseniQKody, doMorse),
            ZkouseniQKody, doMorse, zaskrtnutoMoznosti);
    switch (chyba) {
    case ChybaStartu::Zadna:
        break;
    case ChybaStartu::NeniCoZkouset:
        MessageBox::information(this, TranslateString(QStringLiteral("Chyba: Není co zkoušet!")));
        return;
    case ChybaStartu::MaloPolozek:
        MessageBox::information(
            this, TranslateString(QStringLiteral("Chyba: Musíte vybrat alespoň 5 položek ke zkoušení!")));
        return;
    case ChybaStartu::MaloRuznychOdpovedi:
        MessageBox::information(this,
            TranslateString(
                QStringLiteral("Chyba: Pro výběr z možností musíte vybrat alespoň 5 položek s různými odpověďmi!")));
        return;
    }

    // For Q-codes into Morse, the options are short codes and the question is a meaning. So the
    // options get 12-point bold, and the question gets 12 points instead of 24.
    const bool velke = ZkouseniQKody && doMorse;
    for (const char* name : kMoznosti) {
        auto* button = Ovladac<QPushButton>(this, name);
        QFont font = button->font();
        font.setPointSize(velke ? 12 : 8);
        font.setBold(velke);
        button->setFont(font);
    }
    auto* otazka = Ovladac<QLabel>(this, "labelZkouseniOtazka");
    QFont otazkaFont = otazka->font();
    otazkaFont.setPointSize(velke ? 12 : 24);
    otazkaFont.setBold(true);
    otazka->setFont(otazkaFont);

    // Either the typed answer with OK or the five option buttons are shown, as Zkouseni decided
    // from the options check box.
    Ovladac<QLineEdit>(this, "editlZkouseniOdpoved")->setVisible(!Zkouseni.VyberZMoznosti);
    Ovladac<QPushButton>(this, "buttonZkouseniOK")->setVisible(!Zkouseni.VyberZMoznosti);
    for (const char* name : kMoznosti) {
        Ovladac<QPushButton>(this, name)->setVisible(Zkouseni.VyberZMoznosti);
    }

    ZacatekZkouseni = QDateTime::currentDateTime();
    Uspesnost = 0;
    DelkaZkouseni = 0;
    // The statistics record names the direction by the chosen radio button's caption, as
    // translated for the table.
    SmerZkouseni = doMorse ? doMorseRadio->text() : zMorse->text();

    // Playing the question is offered only in the from direction; the sound tool and menu follow
    // the same rule.
    Ovladac<QToolButton>(this, "buttonZkouseniPrehrat")->setEnabled(!doMorse);
    tool("toolZvuk3")->setEnabled(!doMorse);
    menu("menuZvuk")->setEnabled(!doMorse);

    // The run tab is shown and made current before the setup tab is hidden, so the current page is
    // never a hidden one.
    ZkouseniBezi = 2;
    pageControl->setTabVisible(pageControl->indexOf(tabZkouseni), true);
    pageControl->setCurrentWidget(tabZkouseni);
    pageControl->setTabVisible(pageControl->indexOf(tabZkouseniDialog), false);

    QString prompt;
    if (ZkouseniQKody) {
        prompt = doMorse ? QStringLiteral("Který Q-Kód znamená:") : QStringLiteral("Co znamená tento Q-Kód?");
    } else {
        prompt = doMorse ? QStringLiteral("Přeložte do pipovky:") : QStringLiteral("Přeložte z pipovky:");
    }
    Ovladac<QLabel>(this, "labelZkouseniPrelozte")->setText(TranslateString(prompt));
    Ovladac<QLabel>(this, "labelZodpovezenoN")->setText(QStringLiteral("0"));
    Ovladac<QLabel>(this, "labelSpravneN")->setText(QStringLiteral("0"));
    Ovladac<QLabel>(this, "labelCasN")->setText(QStringLiteral("0:00:00"));
    Ovladac<QLabel>(this, "labelUspesnostN")->setText(TextUspesnosti(0));
    Ovladac<QProgressBar>(this, "gaugeUspesnost")->setValue(0);

    // The generator is reseeded once per run, before the first question.
    NahodaZkouseni.Randomize();
    timerZkouseni->start();
    NovaOtazka();
}

void TMainForm::NovaOtazka()
{
    // std::ref passes the generator itself, so each draw advances NahodaZkouseni and not a copy of
    // it.
    Zkouseni.NovaOtazka(std::ref(NahodaZkouseni));
    auto* otazka = Ovladac<QLabel>(this, "labelZkouseniOtazka");
    // Stored before the label's text is chosen, so OtazkaZkouseni gets the real question in both
    // modes.
    otazka->setProperty(kHintOtazky, FromCp1250Raw(Zkouseni.Otazka().Otazka));
    if (Zkouseni.VyberZMoznosti) {
        for (size_t i = 0; i < Zkouseni.Moznosti.size(); ++i) {
            Ovladac<QPushButton>(this, kMoznosti[i])->setText(BezZkratky(FromCp1250Raw(Zkouseni.Moznosti[i])));
        }
    } else {
        auto* odpoved = Ovladac<QLineEdit>(this, "editlZkouseniOdpoved");
        odpoved->clear();
        odpoved->setFocus();
    }
    const bool poslech = Ovladac<QCheckBox>(this, "checkZkouseniPoslechem")->isChecked();
    if (poslech && !Zkouseni.DoMorse) {
        otazka->setText(QStringLiteral("???"));
        // The question's Morse, and its answer spoken after or before it when the user wants that.
        const std::string& text = Zkouseni.Otazka().Otazka;
        // A Q-code is turned into dots and dashes with the standard characters; an alphabet
        // question goes through StandardniZapis.
        const std::string kod = ZkouseniQKody
            ? PlainToNotation(text, NastaveniProgramu.StandardniTecka, NastaveniProgramu.StandardniCarka)
            : StandardniZapis(text, NastaveniProgramu);
        // Milliseconds from the schedule's length in samples: totalLength * 1000 / kStreamRate. A
        // length of twice the stream rate in samples gives 2000 ms.
        const auto ms = static_cast<int>(BuildSchedule(kod, NastaveniProgramu, SoundOutput::kStreamRate).totalLength
                                         * 1000 / SoundOutput::kStreamRate);
        SpokenAnswers::Of(tabZkouseni)->Present(Zkouseni.Otazka().Odpoved, ms, [this] {
            Zapipat(Ovladac<QToolButton>(this, "buttonZkouseniPrehrat"));
        });
    } else {
        otazka->setText(FromCp1250Raw(Zkouseni.Otazka().Otazka));
    }
}

// Returns the stored question as Windows-1250 bytes. The result is empty when the label is missing
// or no question has been set, as an unset property converts to an empty string.
std::string TMainForm::OtazkaZkouseni() const
{
    const auto* otazka = Ovladac<QLabel>(this, "labelZkouseniOtazka");
    return otazka != nullptr ? ToCp1250Raw(otazka->property(kHintOtazky).toString()) : std::string();
}

void TMainForm::ZkouseniVyhodnotOdpoved(QObject* Sender)
{
    // Acts only while a run is going (state 2) and has questions, so Enter or a stray click at
    // other times does nothing.
    if (ZkouseniBezi != 2 || Zkouseni.Otazky.empty()) {
        return;
    }
    // Any answer still being spoken for the previous question is stopped before judging.
    SpokenAnswers::Of(tabZkouseni)->Stop();
    bool dobre = false;
    int tlacitko = -1;
    // A sender named after option i sets tlacitko to i. Any other sender, such as the OK button or
    // the Enter handlers, means the typed answer.
    for (int i = 0; i < 5; ++i) {
        if (Sender != nullptr && Sender->objectName() == QLatin1String(kMoznosti[i])) {
            tlacitko = i;
        }
    }
    // The button's own caption is the answer; the slot keeps it in the table's bytes.
    if (tlacitko >= 0) {
        dobre = Zkouseni.Vyhodnot(Zkouseni.Moznosti[static_cast<size_t>(tlacitko)], true, NastaveniProgramu);
    } else {
        const QString text = Ovladac<QLineEdit>(this, "editlZkouseniOdpoved")->text();
        dobre = Zkouseni.Vyhodnot(ToCp1250Raw(text), false, NastaveniProgramu);
    }
    if (!dobre) {
        // The correct answer is taken from the current question before NovaOtazka replaces it.
        MessageBox::information(this,
            TranslateString(QStringLiteral("Špatně. Správná odpověď je :")) + QLatin1Char('\n')
                + FromCp1250Raw(Zkouseni.Otazka().Odpoved));
        // Stopped while the box was open (window closed): there is no run to go on with.
        if (ZkouseniBezi != 2) {
            return;
        }
    }
    Ovladac<QLabel>(this, "labelZodpovezenoN")->setText(QString::number(Zkouseni.Zodpovezeno));
    Ovladac<QLabel>(this, "labelSpravneN")->setText(QString::number(Zkouseni.Spravne));
    // The same percentage drives both the label and the gauge, whose range is 0 to 100.
    Uspesnost = SpoctiUspesnost(Zkouseni.Spravne, Zkouseni.Zodpovezeno);
    Ovladac<QLabel>(this, "labelUspesnostN")->setText(TextUspesnosti(Uspesnost));
    Ovladac<QProgressBar>(this, "gaugeUspesnost")->setValue(Uspesnost);
    if (dobre) {
        auto* skore = Ovladac<QLabel>(this, "labelUspesnostN");
        // Only a correct answer is announced, together with the new score; a wrong one has already
        // had its message box.
        Announce(skore, TranslateString(QStringLiteral("Správně")) + QStringLiteral(". ") + skore->text());
    }
    // Every judged answer, right or wrong, moves on to a new question.
    NovaOtazka();
}

void TMainForm::ZkouseniDalsiSekunda(QObject*)
{
    // Each tick measures elapsed time from the start instead of counting ticks, so a late or
    // missed tick does not make the clock drift.
    Ovladac<QLabel>(this, "labelCasN")->setText(FormatDelky(ZacatekZkouseni.secsTo(QDateTime::currentDateTime())));
}

// Ends the quiz from either page. It stops the clock, returns to the translation page, hides both
// quiz tabs and re-enables the quiz and sound menus. A statistics record is written for the name
// in the combo box only when a run had started (state 2).
void TMainForm::ZkouseniZastavit(QObject* Sender)
{
    // Read before ZkouseniBezi is cleared. The early clear lets an answer check waiting on its
    // message box see that the run is over.
    const bool bezel = ZkouseniBezi == 2;
    timerZkouseni->stop();
    ZkouseniBezi = 0;
    // Switching away first lets both quiz tabs be hidden while neither is current.
    pageControl->setCurrentWidget(tabPreklad);
    ZmenaStranky(Sender);
    pageControl->setTabVisible(pageControl->indexOf(tabZkouseniDialog), false);
    pageControl->setTabVisible(pageControl->indexOf(tabZkouseni), false);
    menu("menuZkouseniRaviziv")->setEnabled(true);
    menu("menuZkouseniQKody")->setEnabled(true);
    menu("menuZkouseniZastavit")->setEnabled(false);
    menu("menuZvuk")->setEnabled(true);

    // Only a run that was started leaves a result; closing the setup page records nothing.
    if (!bezel) {
        return;
    }
    const QDateTime konec = QDateTime::currentDateTime();
    DelkaZkouseni = ZacatekZkouseni.secsTo(konec);
    const QLocale locale = QLocale::system();
    // The record's key is the start date in the short system format, followed by the start time in
    // the long format without time zone.
    const QString klic = locale.toString(ZacatekZkouseni.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + ZacatekZkouseni.time().toString(DlouhyFormatCasu());
    const std::string zaznam = ZaznamStatistiky(
        Zkouseni.Zodpovezeno, Zkouseni.Spravne, ToCp1250Raw(FormatDelky(DelkaZkouseni)), ToCp1250Raw(SmerZkouseni));
    const QString uzivatel = Ovladac<QComboBox>(this, "comboZkouseniUzivatele")->currentText();
    const std::string soubor = UmisteniSouboru.UserFile("statistika.ini");
    // The folder is prepared first, so that the first save can create the file.
    UmisteniSouboru.PrepareFolderFor(soubor);
    // A failed write only warns; the run has ended either way.
    if (!ZapisStatistiku(soubor, ToCp1250Raw(uzivatel), ToCp1250Raw(klic), zaznam)) {
        MessageBox::warning(this,
            FormatMessage(QStringLiteral("Chyba: Nelze uložit statistiku do souboru %s"), FromNativePath(soubor)));
    }
}
