#pragma once

class QWidget;

// Keys of the main window's own commands, beside the desktop's standard ones (open, save, copy,
// paste, quit) and F1 for help. One table, so a new command can see which keys are taken.
// A page that takes the function keys for itself (a trainer with a contest logger's keys) has the
// property "ownsFunctionKeys"; while it is shown the commands give those keys up
// (`functionKeys` false), so that a key is never claimed twice.
void AssignShortcuts(QWidget* window, bool functionKeys = true);
