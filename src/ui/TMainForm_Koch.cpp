// The Koch trainer's page, opened from the quiz menu like the quiz pages.
#include "TMainForm.h"

#include <QTabWidget>

#include "koch/KochStranka.h"
#include "window/WindowPlacement.h"

void TMainForm::KochovaMetoda(QObject*)
{
    if (pageControl->indexOf(tabKoch) < 0) {
        pageControl->addTab(tabKoch, tabKoch->windowTitle());
    }
    pageControl->setTabVisible(pageControl->indexOf(tabKoch), true);
    pageControl->setCurrentWidget(tabKoch);
    GrowToShow(tabKoch);
    ZmenaStranky(tabKoch);
    tabKoch->Otevri();
}
