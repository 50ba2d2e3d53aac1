/*
 * NaDialog polls every 5 ms until a modal dialog is active and then passes it to answer once.
 * CeskeNastaveni writes raviziv.ini, selecting czech.lng, into the test folder.
 */
#include "ModalAnswer.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include "TestFolder.h"

void NaDialog(std::function<void(QDialog*)> answer)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            // deleteLater is used because the timer is still inside its own timeout handler.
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
