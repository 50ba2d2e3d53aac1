#include "RavizivApp.h"

#include <new>
#include <unistd.h>

#include <QApplication>
#include <QIcon>

#include "Forms.h"
#include "TAboutForm.h"
#include "TAddEditForm.h"
#include "TMainForm.h"
#include "TNastaveniForm.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"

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

namespace
{
// Allocation failure anywhere in a handler ends up here instead of aborting the program: the user
// is told, and a window keeps its unsaved work. An unattended run ends with its own status.
class RavizivApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        }
        return false;
    }

    bool RanOutOfMemory() const { return m_outOfMemory; }

    // The memory the handler held is free again once the exception left it, so the message can be built.
    void OutOfMemory()
    {
        m_outOfMemory = true;
        try {
            MessageBox::critical(activeWindow(), TranslateString(QStringLiteral("Pro tuto operaci není dost paměti.")),
                                 ExitStatus::OutOfMemory);
        } catch (const std::bad_alloc&) {
            static const char kPlain[] = "raviziv: out of memory\n";
            [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kPlain, sizeof kPlain - 1);
        }
        if (MessageBox::unattended()) {
            // The run's own end never comes: the handler that would have reached it was cut short.
            QCoreApplication::exit(static_cast<int>(ExitStatus::OutOfMemory));
        }
    }

private:
    bool m_outOfMemory = false;
};

int RunWindows(int argc, char** argv);
} // namespace

int RunRaviziv(int argc, char** argv)
{
    try {
        return RunWindows(argc, argv);
    } catch (const std::bad_alloc&) {
        // Before the event loop or after it: nothing is left to save.
        static const char kPlain[] = "raviziv: out of memory\n";
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kPlain, sizeof kPlain - 1);
        return static_cast<int>(ExitStatus::OutOfMemory);
    }
}

namespace
{
int RunWindows(int argc, char** argv)
{
    RavizivApplication application(argc, argv);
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
    // lost, and the loop would go on with no window. So is the end of an unattended run that ran
    // out of memory there.
    if (!mainForm.isVisible() || (application.RanOutOfMemory() && MessageBox::unattended())) {
        return static_cast<int>(MessageBox::exitStatus());
    }
    const int status = QApplication::exec();
    if (status != 0) {
        return status;
    }
    return static_cast<int>(application.RanOutOfMemory() ? ExitStatus::OutOfMemory : MessageBox::exitStatus());
}
} // namespace
