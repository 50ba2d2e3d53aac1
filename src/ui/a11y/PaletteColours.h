#pragma once

#include <QColor>
#include <QString>

#include "core/looks/ReadableColour.h"

class QPalette;
class QWidget;

// The program's own colours (a red mark, a tinted column, a coloured label) on the desktop's
// colours: kept as designed where they read well, and moved just far enough to read on a dark or
// high-contrast desktop.

// Text or a mark in `wanted` drawn on `background`.
QColor ReadableColour(const QColor& wanted, const QColor& background, double minimum = kTextContrast);
// A tint behind the palette's text, moved towards the palette's base where the text would not read.
QColor ReadableTint(const QColor& tint, const QPalette& palette);
// The colour as a rich text's `color:` for text on the widget's background.
QString HtmlColour(const QColor& wanted, const QWidget* on);

// Gives the widget's text the colour, readable on its background (a label's window, a box's base),
// and again whenever the desktop's colours change. Large text and marks need less contrast.
void SetTextColour(QWidget* widget, const QColor& wanted, double minimum = kTextContrast);
