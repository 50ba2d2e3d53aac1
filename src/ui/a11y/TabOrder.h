#pragma once

#include <QList>

class QWidget;

// The controls of a window that Tab visits, in reading order: a layout's rows from top to bottom
// and each row from left to right (a form's label before its field, a grid row by row), a group's
// controls where the group stands, a page row's tabs before the pages. Hidden and disabled controls
// keep their place and are skipped while they stay so.
QList<QWidget*> ReadingOrder(QWidget* window);

// Chains the window's controls in reading order, so Tab walks a page or dialog the way it reads
// and leaves the page only after its last control.
void SetReadingTabOrder(QWidget* window);
