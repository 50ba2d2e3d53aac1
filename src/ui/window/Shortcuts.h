#pragma once

class QWidget;

// Keys of the main window's own commands, beside the desktop's standard ones (open, save, copy,
// paste, quit) and F1 for help. One table, so a new command can see which keys are taken.
void AssignShortcuts(QWidget* window);
