#pragma once

class QWidget;

// Accessible names and descriptions for screen readers.
//
// A control named in the program's table of accessible names gets that name and description,
// translated into the shown language. Any other control that takes the focus is named by the
// label beside it (the label becomes its buddy, so its name follows the label's text, and a
// mnemonic in the label reaches it), and a tool button that shows only an icon by its caption or
// tool tip. Applied to a window when it is first shown and to every window again after the
// interface was relabelled.
void ApplyAccessibleNames(QWidget* window);

// Applies the names to every window now, and to each window the moment it is first shown.
void ApplyAccessibleNamesEverywhere();
