#include "prosign/VolbaProsignu.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <functional>

#include "core/keyer/HeardCopy.h"
#include "core/paths/ProgramPaths.h"
#include "core/prosign/Prosigny.h"
#include "core/settings/OwnSettings.h"
#include "core/tables/SouboryTabulek.h"

namespace
{
// Fills the check box whenever the dialog is opened by the program (not when it is restored).
class PriZobrazeni : public QObject
{
public:
    PriZobrazeni(QCheckBox* box, std::function<bool()> nacti, QObject* parent)
        : QObject(parent)
        , m_box(box)
        , m_nacti(std::move(nacti))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            m_box->setChecked(m_nacti());
        return false;
    }

private:
    QCheckBox* m_box;
    std::function<bool()> m_nacti;
};

// A check box of our own settings on the dialog's translation page, before the spacer that closes it:
// shown when the dialog opens, stored when it is accepted, back to its default with the dialog's.
void PridejVolbu(QDialog* nastaveni, const char* jmeno, const char* text, std::string_view sekce, std::string_view klic,
                 bool vychozi)
{
    QWidget* stranka = nastaveni->findChild<QWidget*>(QStringLiteral("tabPreklad"));
    auto* layout = stranka != nullptr ? qobject_cast<QBoxLayout*>(stranka->layout()) : nullptr;
    if (layout == nullptr)
        return;
    // Relabelled by the language files like the controls of the form itself.
    auto* box = new QCheckBox(QString::fromUtf8(text), stranka);
    box->setObjectName(QString::fromLatin1(jmeno));
    layout->insertWidget(std::max(0, layout->count() - 1), box);
    const auto uloz = [sekce, klic, vychozi](bool zapnuto) { VlastniNastaveni.SetBool(sekce, klic, zapnuto, vychozi); };
    nastaveni->installEventFilter(new PriZobrazeni(
        box, [sekce, klic, vychozi] { return VlastniNastaveni.GetBool(sekce, klic, vychozi); }, nastaveni));
    QObject::connect(nastaveni, &QDialog::accepted, box, [box, uloz] { uloz(box->isChecked()); });
    if (auto* puvodni = nastaveni->findChild<QPushButton*>(QStringLiteral("buttonPuvodni"))) {
        QObject::connect(puvodni, &QPushButton::clicked, box, [box, uloz, vychozi] {
            box->setChecked(vychozi);
            uloz(vychozi);
        });
    }
}
} // namespace

std::optional<Tabulka> ProsignyProPreklad(const TNastaveniProgramu& nastaveni)
{
    if (!ProsignyZapnuty(VlastniNastaveni))
        return std::nullopt;
    return NactiProsigny(nastaveni);
}

Tabulka NactiProsigny(const TNastaveniProgramu& nastaveni)
{
    Tabulka tabulka;
    NactiAbecedu(tabulka, SouborTabulky(UmisteniSouboru, nastaveni.Jazyk, "prosigny.dat"), false, nastaveni);
    return tabulka;
}

std::optional<Tabulka> ProsignyProSlyseny(const TNastaveniProgramu& nastaveni, const Tabulka& abeceda)
{
    if (ProsignyZapnuty(VlastniNastaveni))
        return NactiProsigny(nastaveni);
    if (CopyAsHeard(VlastniNastaveni))
        return ProsignsBeyondAlphabet(NactiProsigny(nastaveni), abeceda);
    return std::nullopt;
}

void PripojVolbuProsignu(QDialog* nastaveni)
{
    PridejVolbu(nastaveni, "checkProsigny", "Prosigny v lomených závorkách", kProsignSection, kProsignKey, false);
    PridejVolbu(nastaveni, "checkOpisJakoSlyseny",
                "Slyšenou morseovku opisovat jako operátor (velká písmena, prosigny, bez Q-kódů)", kHeardCopySection,
                kHeardCopyKey, true);
}
