#pragma once

#include "station/KeyInput.h"

// Plays a key outside the computer into the keyer window, as its own keys would come: the straight
// key as a key of the window, the paddles as the window's paddle keys. The window then sounds,
// decodes and times them as it does the keyboard. Nothing happens while the window is closed.
namespace KeyerWindowHook
{
void Press(KeyElement element, bool down);
}
