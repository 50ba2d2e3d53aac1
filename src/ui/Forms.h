#pragma once

class TAddEditForm;
class TAboutForm;
class TNastaveniForm;

// The three dialogs, created once at start-up and hidden between uses; null before they exist.
extern TAddEditForm* AddEditForm;
extern TAboutForm* AboutForm;
extern TNastaveniForm* NastaveniForm;

class QWidget;

// Places a dialog in the middle of the main window (the dialogs have no parent of their own).
void CentrujNaHlavnimOkne(QWidget* dialog);
