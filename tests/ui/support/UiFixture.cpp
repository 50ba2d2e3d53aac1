/*
 * Prepares the main window for the UI tests. It writes an ini that fixes the language, points the
 * program at the test folder, then builds, shows and waits for the form. NaDialog instead polls
 * every 5 ms and hands the first modal QDialog it finds to a callback.
 */
#include "UiFixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <QtTest>

#include "RavizivApp.h"
#include "TMainForm.h"
#include "TestFolder.h"
#include "dialogs/MessageBox.h"

void NaDialog(std::function<void(QDialog*)> answer)
{
    // Parented to the application so it outlives this call; it stops and deletes itself once it
    // has found a dialog, so each call answers exactly one dialog.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

void CeskeNastaveni(const TestFolder& folder)
{
    QFile ini(folder.file(QStringLiteral("raviziv.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write("[Obecne]\r\nJazyk=czech.lng\r\n");
    }
}

std::unique_ptr<TMainForm> OtevriHlavniOkno(const TestFolder& folder, const QStringList& arguments)
{
    CeskeNastaveni(folder);
    TMainForm::setProgramFolderForTesting(folder.path(), arguments);
    auto form = std::make_unique<TMainForm>();
    VytvorDialogy(form.get());
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        qFatal("the main window was not exposed");
    }
    // Messages shown while the window opened are dropped, so a test counts only its own.
    MessageBox::shownMessages().clear();
    return form;
}
