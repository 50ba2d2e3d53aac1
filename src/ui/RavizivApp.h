#pragma once

class TMainForm;

// Program entry: creates the application and the four windows in their order and runs the loop.
// Memory that runs out in a handler is reported and the program goes on; the run ends with
// ExitStatus::OutOfMemory, at once when it is unattended.
int RunRaviziv(int argc, char** argv);

// Creates the three dialogs after the main window, as the program does (tests use it too).
void VytvorDialogy(TMainForm* mainForm);
