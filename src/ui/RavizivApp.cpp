#include "RavizivApp.h"

#include <QApplication>
#include <QIcon>

#include "Forms.h"
#include "TAboutForm.h"
#include "TAddEditForm.h"
#include "TMainForm.h"
#include "TNastaveniForm.h"

void VytvorDialogy(TMainForm* mainForm)
{
    AddEditForm = new TAddEditForm(mainForm);
    AboutForm = new TAboutForm(mainForm);
    NastaveniForm = new TNastaveniForm(mainForm);
    // The pointers must not outlive the dialogs, which the main window owns.
    QObject::connect(mainForm, &QObject::destroyed, [] {
        AddEditForm = nullptr;
        AboutForm = nullptr;
        NastaveniForm = nullptr;
    });
}

int RunRaviziv(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Raviziv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Raviziv"));
    QApplication::setApplicationVersion(QStringLiteral("3.0"));
    // The desktop entry and the icon of an installed program; a portable one has no theme icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.raviziv"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("raviziv")));

    // The main window first: its creation reads the settings and must not touch the dialogs.
    TMainForm mainForm;
    VytvorDialogy(&mainForm);
    mainForm.show();
    // Closed during its start-up translation, before the event loop ran: a quit asked for then is
    // lost, and the loop would go on with no window.
    if (!mainForm.isVisible()) {
        return 0;
    }
    return QApplication::exec();
}
