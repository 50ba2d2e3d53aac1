#pragma once

class QMenu;
class TMainForm;

// The band skimmer's place in the main window: an entry in the tools menu that opens its window.
// The window is made hidden at start, as a child of the main window, so relabelling reaches it.
void AddBandSkimmer(TMainForm* form, QMenu* toolsMenu);
// The -SIGNALS run: the input recording's signals listed into the named file. False, with the
// message shown, when the recording cannot be read or the list cannot be written.
bool WriteBandSignals(TMainForm* form);
// After relabelling: the window's texts made in code.
void RelabelBandSkimmer(TMainForm* form);
