// After every relabelling: what the language file cannot address, then the tables.
#include "TMainForm.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "Forms.h"
#include "TNastaveniForm.h"
#include "TabulkaModel.h"
#include "help/Napoveda.h"
#include "calls/CallsignPage.h"
#include "keyer/KeyerPanel.h"
#include "koch/KochStranka.h"
#include "pileup/PileupTrainer.h"
#include "skimmer/BandSkimmer.h"
#include "lang/QtTranslations.h"
#include "platform/Texts.h"

namespace {
TRadekTabulky Hlavicka(const char* a, const char* b, const char* c)
{
    return { ToCp1250Raw(TranslateString(QString::fromUtf8(a))), ToCp1250Raw(TranslateString(QString::fromUtf8(b))),
        ToCp1250Raw(TranslateString(QString::fromUtf8(c))) };
}
} // namespace

void TMainForm::PoPrekladu(QObject*)
{
    // 1. The application title follows the translated caption.
    QGuiApplication::setApplicationDisplayName(windowTitle());

    // 2. The buttons of the other two tool bars say what the main tool bar says, so a language
    // file translates each hint once.
    const struct
    {
        const char* from;
        const char* to;
    } copies[] = { { "toolZvuk", "toolZvuk2" }, { "toolZvuk", "toolZvuk3" },
        { "toolRucniVysilani", "toolRucniVysilani2" }, { "toolNastaveni", "toolNastaveni2" },
        { "toolNastaveni", "toolNastaveni3" }, { "toolOProgramu", "toolOProgramu2" },
        { "toolOProgramu", "toolOProgramu3" }, { "toolKonec", "toolKonec2" }, { "toolKonec", "toolKonec3" } };
    for (const auto& copy : copies) {
        QToolButton* from = tool(copy.from);
        QToolButton* to = tool(copy.to);
        if (from != nullptr && to != nullptr) {
            to->setToolTip(from->toolTip());
        }
    }

    // 3. Table headings.
    Abeceda.Hlavicka = Hlavicka("Znak", "Raviziv", "Poznámka");
    QKody.Hlavicka = Hlavicka("Q-Kód", "Význam", "Otázka");
    modelAbeceda->refreshHeader();
    modelQKody->refreshHeader();
    // A translated heading may need a wider first column.
    ZmenaVelikosti(this);

    // 4. Character counts of the two boxes.
    StatusPanel[0]->setText(TextPoctu(PocetZnaku(memoZadani)));
    StatusPanel[1]->setText(TextPoctu(PocetZnaku(memoPreklad)));

    // 5. Quiz score.
    if (auto* score = findChild<QLabel*>(QStringLiteral("labelUspesnostN"))) {
        score->setText(TranslateString(QStringLiteral("Úspěšnost")) + QLatin1Char(' ') + QString::number(Uspesnost)
            + QStringLiteral(" %"));
    }

    // 6. The unit labels of the settings dialog repeat the first one.
    if (QWidget* settings = NastaveniForm) {
        if (auto* first = settings->findChild<QLabel*>(QStringLiteral("labelTecek"))) {
            for (const char* name : { "labelTecek2", "labelTecek3", "labelTecek4", "labelTecek5" }) {
                if (auto* label = settings->findChild<QLabel*>(QString::fromLatin1(name))) {
                    label->setText(first->text());
                }
            }
        }
    }

    // 7.-8. Both tables from the files of the current language.
    NactiTabulky();

    if (tabKoch != nullptr) {
        tabKoch->PoPrekladu();
    }
    RelabelPileupTrainer(this);
    RelabelBandSkimmer(this);
    // The keying window may be open beside the main window: its texts made in code follow.
    if (auto* keyer = RucniOkno != nullptr ? RucniOkno->findChild<KeyerPanel*>() : nullptr) {
        QString caption = menu("menuZobrazitRucni")->text();
        if (const int ampersand = caption.indexOf(QLatin1Char('&')); ampersand >= 0)
            caption.remove(ampersand, 1);
        keyer->Relabel(caption);
    }

    // Qt's own dialogs in the same language.
    LoadQtTranslations(ZobrazenyJazyk());
    if (auto* calls = findChild<CallsignPage*>()) {
        calls->Retranslate();
    }
}
