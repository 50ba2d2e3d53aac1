#include "prosign/VolbaProsignu.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QPushButton>

#include "core/paths/ProgramPaths.h"
#include "core/prosign/Prosigny.h"
#include "core/settings/OwnSettings.h"
#include "core/tables/SouboryTabulek.h"

namespace
{
void Uloz(bool zapnuto)
{
    VlastniNastaveni.SetBool(kProsignSection, kProsignKey, zapnuto, false);
}

// Fills the check box whenever the dialog is opened by the program (not when it is restored).
class PriZobrazeni : public QObject
{
public:
    PriZobrazeni(QCheckBox* box, QObject* parent)
        : QObject(parent)
        , m_box(box)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            m_box->setChecked(ProsignyZapnuty(VlastniNastaveni));
        return false;
    }

private:
    QCheckBox* m_box;
};
} // namespace

std::optional<Tabulka> ProsignyProPreklad(const TNastaveniProgramu& nastaveni)
{
    if (!ProsignyZapnuty(VlastniNastaveni))
        return std::nullopt;
    Tabulka tabulka;
    NactiAbecedu(tabulka, SouborTabulky(UmisteniSouboru, nastaveni.Jazyk, "prosigny.dat"), false, nastaveni);
    return tabulka;
}

void PripojVolbuProsignu(QDialog* nastaveni)
{
    QWidget* stranka = nastaveni->findChild<QWidget*>(QStringLiteral("tabPreklad"));
    auto* layout = stranka != nullptr ? qobject_cast<QBoxLayout*>(stranka->layout()) : nullptr;
    if (layout == nullptr)
        return;
    // Relabelled by the language files like the controls of the form itself.
    auto* box = new QCheckBox(QStringLiteral("Prosigny v lomených závorkách"), stranka);
    box->setObjectName(QStringLiteral("checkProsigny"));
    // Before the spacer that closes the page.
    layout->insertWidget(std::max(0, layout->count() - 1), box);
    nastaveni->installEventFilter(new PriZobrazeni(box, nastaveni));
    QObject::connect(nastaveni, &QDialog::accepted, box, [box] { Uloz(box->isChecked()); });
    if (auto* puvodni = nastaveni->findChild<QPushButton*>(QStringLiteral("buttonPuvodni"))) {
        QObject::connect(puvodni, &QPushButton::clicked, box, [box] {
            box->setChecked(false);
            Uloz(false);
        });
    }
}
