// The contest pileup trainer's page, opened from the quiz menu; the page lives in pileup/.
#include "TMainForm.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

#include "core/tone/TToneGen.h"
#include "keyer/KeyerPanel.h"
#include "pileup/PileupHost.h"
#include "pileup/PileupPage.h"
#include "pileup/PileupTrainer.h"
#include "platform/ImageList.h"
#include "sound/DeferredOutput.h"
#include "window/WindowPlacement.h"

namespace
{
// What the page needs of the main window.
class MainWindowPileupHost : public PileupHost
{
public:
    explicit MainWindowPileupHost(TMainForm* form) : m_form(form) {}

    const Tabulka& Alphabet() override { return m_form->Abeceda; }
    // Creates the main window's tone generator on first request, so the page can sound even before
    // the window has needed one.
    const TToneGen* ToneGenerator() override
    {
        if (m_form->Generator == nullptr) {
            m_form->VytvorGenerator();
        }
        return m_form->Generator;
    }
    std::unique_ptr<SoundOutput> OpenSound() override { return CreateDeferredSoundOutput(); }
    QString UserName() override
    {
        auto* quiz = m_form->findChild<QComboBox*>(QStringLiteral("comboZkouseniUzivatele"));
        // Falls back to "Anonym" when the quiz user box is absent or holds only spaces; otherwise
        // the name is returned as typed, untrimmed.
        return quiz != nullptr && !quiz->currentText().trimmed().isEmpty() ? quiz->currentText()
                                                                           : QStringLiteral("Anonym");
    }
    void Leave(QWidget* page) override
    {
        QTabWidget* tabs = m_form->pageControl;
        const int index = tabs->indexOf(page);
        // Acts only while the page is a visible tab, so a second call does nothing. The tab is
        // hidden rather than removed, and the view returns to the translation tab.
        if (index >= 0 && tabs->isTabVisible(index)) {
            tabs->setTabVisible(index, false);
            tabs->setCurrentWidget(m_form->tabPreklad);
        }
    }

private:
    TMainForm* m_form;
};

// Returns null when no child of the form has that name, and the functions below then do nothing.
PileupPage* Page(TMainForm* form)
{
    return form->findChild<PileupPage*>(QStringLiteral("tabPileup"));
}
} // namespace

void AddPileupTrainer(TMainForm* form, QMenu* quizMenu)
{
    auto* host = new MainWindowPileupHost(form);
    auto* page = new PileupPage(*host, form);
    // The host lives as long as its page.
    QObject::connect(page, &QObject::destroyed, [host] { delete host; });
    page->setWindowTitle(QStringLiteral("Závodní pileup"));
    // The page stays hidden until its menu command puts it in a tab.
    page->hide();
    QAction* action = quizMenu->addAction(ObrazekListy(28), QStringLiteral("Závodní pileup"));
    action->setObjectName(QStringLiteral("menuPileup"));
    QObject::connect(action, &QAction::triggered, form, [form, page] {
        QTabWidget* tabs = form->pageControl;
        // The tab is added on the first trigger only. Later triggers just show again the tab that
        // Leave hid.
        if (tabs->indexOf(page) < 0) {
            tabs->addTab(page, page->windowTitle());
        }
        tabs->setTabVisible(tabs->indexOf(page), true);
        tabs->setCurrentWidget(page);
        // The window is grown to fit the page before the page is opened.
        GrowToShow(page);
        page->Open();
    });
}

void RelabelPileupTrainer(TMainForm* form)
{
    if (PileupPage* page = Page(form)) {
        page->Relabel();
    }
}

void ClosePileupTrainer(TMainForm* form)
{
    if (PileupPage* page = Page(form)) {
        page->Close();
    }
}

void ConnectPileupKeyer(TMainForm* form, KeyerPanel* keyer)
{
    // Runs only after AddPileupTrainer has created the page; called earlier, it leaves the keyer
    // unconnected.
    if (PileupPage* page = Page(form)) {
        QObject::connect(keyer, &KeyerPanel::keyed, page, &PileupPage::SendKeyed);
    }
}
