// The band skimmer's window, opened from the tools menu; the window lives in skimmer/.
#include "TMainForm.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "core/cmdline/Parametry.h"
#include "core/decode/Skimmer.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/text/FileIO.h"
#include "decode/DekodovaniZvuku.h"
#include "prosign/VolbaProsignu.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"
#include "skimmer/BandSkimmer.h"
#include "skimmer/RecordingSkim.h"
#include "skimmer/SkimmerHost.h"
#include "skimmer/SkimmerWindow.h"
#include "sound/RecordingReader.h"

namespace
{
// What the window needs of the main window.
class MainWindowSkimmerHost : public SkimmerHost
{
public:
    explicit MainWindowSkimmerHost(TMainForm* form) : m_form(form) {}

    // Pairs each alphabet row as (column 1, column 0), which puts the code that the row editor
    // stores in column 1 before the character in column 0. Prosign rows are added the same way
    // whenever ProsignyProPreklad yields a table.
    std::vector<std::pair<std::string, std::string>> Codes() override
    {
        std::vector<std::pair<std::string, std::string>> codes;
        for (const TRadekTabulky& row : m_form->Abeceda.Radky)
            codes.emplace_back(row[1], row[0]);
        if (const std::optional<Tabulka> prosigns = ProsignyProPreklad(NastaveniProgramu)) {
            for (const TRadekTabulky& row : prosigns->Radky)
                codes.emplace_back(row[1], row[0]);
        }
        return codes;
    }
    char Dot() override { return NastaveniProgramu.StandardniTecka; }
    char Dash() override { return NastaveniProgramu.StandardniCarka; }
    void PutText(const std::string& text) override
    {
        m_form->NastavSmer(true);
        m_form->memoZadani->NastavText(text);
    }
    // Returns the state after the request, so a caller learns when listening could not be switched
    // on.
    bool Listen(bool on) override
    {
        m_form->Dekodovani->Poslouchat(on);
        return m_form->Dekodovani->Posloucha();
    }
    bool Listening() override { return m_form->Dekodovani != nullptr && m_form->Dekodovani->Posloucha(); }
    void SetTap(Tap tap) override
    {
        // Kept from the first call on, so that a tap removed at the end finds the listening gone
        // if it went first.
        if (!m_tapped) {
            m_listening = m_form->Dekodovani;
            m_tapped = true;
        }
        // If the decoder caught on the first call has been destroyed since, the QPointer is null
        // and no tap is set; this includes the call that removes the tap.
        if (m_listening)
            m_listening->SetTap(std::move(tap));
    }

private:
    TMainForm* m_form;
    QPointer<DekodovaniZvuku> m_listening;
    bool m_tapped = false;
};
} // namespace

void AddBandSkimmer(TMainForm* form, QMenu* toolsMenu)
{
    // The host is created before the window, which takes it by reference. Both exist from the
    // moment the menu item is added, and the window stays hidden until the item is used.
    auto* host = new MainWindowSkimmerHost(form);
    auto* window = new SkimmerWindow(*host, form);
    // The host lives as long as its window.
    QObject::connect(window, &QObject::destroyed, [host] { delete host; });
    window->hide();
    QAction* action = toolsMenu->addAction(QStringLiteral("Celé pásmo…"));
    action->setObjectName(QStringLiteral("menuSkimmer"));
    // Each use of the item shows the one existing window and brings it forward; no second window
    // is built.
    QObject::connect(action, &QAction::triggered, window, [window] {
        window->show();
        window->raise();
        window->activateWindow();
    });
}

// Runs the skimmer over the input file named on the command line, without showing a window.
// Returns false when the file cannot be opened or the signal list cannot be written; the second
// case shows an error box carrying the output-unwritable exit status.
bool WriteBandSignals(TMainForm* form)
{
    RecordingReader reader;
    if (!OpenForSkimming(form, reader, FromNativePath(Parametry.VstupniSoubor)))
        return false;
    MainWindowSkimmerHost host(form);
    Skimmer skimmer(reader.Rate(), host.Dot(), host.Dash(), host.Codes(), Skimmer::Settings {});
    std::vector<float> samples;
    // Samples are read in blocks of Rate samples, one second each, until the reader returns none.
    // finish is called once, after the last block.
    while (reader.Read(samples, static_cast<size_t>(reader.Rate())) > 0)
        skimmer.process(samples.data(), samples.size());
    skimmer.finish();
    if (!WriteFileAtomic(Parametry.SignalList, SignalListText(skimmer.heardSignals()))) {
        MessageBox::critical(form, FormatMessage(QStringLiteral("Soubor \"%s\" nelze uložit."), FromNativePath(Parametry.SignalList)),
                             ExitStatus::OutputUnwritable);
        return false;
    }
    return true;
}

void RelabelBandSkimmer(TMainForm* form)
{
    // Does nothing when no child window has that object name.
    if (auto* window = form->findChild<SkimmerWindow*>(QStringLiteral("SkimmerWindow"))) {
        window->Relabel();
    }
}
