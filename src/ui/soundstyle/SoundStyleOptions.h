#pragma once

class QDialog;

// The volume and the soft edges of the program's tones (our own settings, section "Zvuk").

// Adds "Hlasitost" and "Měkké náběhy a doběhy tónů" to the settings dialog's sound page: shown
// when the dialog opens, stored and applied when it is accepted, back to full volume and square
// tones with the dialog's defaults.
void AddSoundStyleOptions(QDialog* settings);

// Applies the stored volume to everything the tone generators play.
void ApplySoundStyle();
