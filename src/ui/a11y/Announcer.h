#pragma once

class QString;
class QWidget;

// Tells a screen reader about text that appeared away from the focus (a decoded word, the result
// of a Koch session, a quiz or callsign verdict), without moving the focus. Each window has one
// hidden notification object; an announcement gives it the text and shows it, which screen
// readers speak as a notification. Does nothing for an empty text.
void Announce(QWidget* source, const QString& text);

// The window's notification object, or null before its first announcement (for tests).
QWidget* AnnouncementOf(QWidget* window);
