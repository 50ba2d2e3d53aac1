#pragma once

class KeyerPanel;
class QMenu;
class TMainForm;

// The pileup trainer's place in the main window: an entry in the quiz menu that opens its page.
// The page is made hidden at start, as a child of the window, so relabelling reaches it.
void AddPileupTrainer(TMainForm* form, QMenu* quizMenu);
// After relabelling: the page's texts made in code.
void RelabelPileupTrainer(TMainForm* form);
// At the end of the program: a run in progress ends without a record.
void ClosePileupTrainer(TMainForm* form);
// What the keying window's user keys goes to the page as a message of the runner's.
void ConnectPileupKeyer(TMainForm* form, KeyerPanel* keyer);
