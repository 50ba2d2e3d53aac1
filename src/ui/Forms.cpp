/*
 * Holds the three global dialog pointers, and centres a dialog over the visible top-level window
 * named MainForm; when none is found the dialog is not moved.
 */
#include "Forms.h"

#include <QApplication>
#include <QWidget>

TAddEditForm* AddEditForm = nullptr;
TAboutForm* AboutForm = nullptr;
TNastaveniForm* NastaveniForm = nullptr;

void CentrujNaHlavnimOkne(QWidget* dialog)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != dialog && window->objectName() == QLatin1String("MainForm") && window->isVisible()) {
            dialog->move(window->frameGeometry().center() - dialog->rect().center());
            return;
        }
    }
}
