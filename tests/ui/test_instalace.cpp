// The main window of an installed program: data read from <prefix>/share/raviziv, the settings and
// the edited tables written to the user's folder, the shipped files left as they are.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "RavizivApp.h"
#include "TMainForm.h"
#include "dialogs/MessageBox.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace
{
QByteArray Obsah(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// <folder>/usr/bin holds no data; the data is moved to <folder>/usr/share/raviziv; the user's
// folder is <folder>/config/raviziv through XDG_CONFIG_HOME.
struct Instalace
{
    // Every top-level entry except usr is moved into usr/share/raviziv, turning the test folder's
    // program data into an installed layout with an empty bin folder.
    Instalace()
    {
        const QDir root(folder.path());
        QVERIFY(root.mkpath(QStringLiteral("usr/bin")));
        QVERIFY(root.mkpath(QStringLiteral("usr/share/raviziv")));
        for (const QString& entry : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != QLatin1String("usr")) {
                QVERIFY(QDir().rename(root.filePath(entry), root.filePath(QStringLiteral("usr/share/raviziv/") + entry)));
            }
        }
        // The previous value is kept so the destructor can put it back for later tests.
        m_xdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config"))));
    }
    ~Instalace() { qputenv("XDG_CONFIG_HOME", m_xdg); }

    QString bin() const { return folder.file(QStringLiteral("usr/bin/")); }
    QString share(const QString& name) const { return folder.file(QStringLiteral("usr/share/raviziv/") + name); }
    QString user(const QString& name) const { return folder.file(QStringLiteral("config/raviziv/") + name); }

    // The user's settings choose the language; the window starts on the installed layout.
    std::unique_ptr<TMainForm> otevri(const QByteArray& jazyk)
    {
        QDir().mkpath(user(QString()));
        QFile ini(user(QStringLiteral("raviziv.ini")));
        if (ini.open(QIODevice::WriteOnly)) {
            // The settings file has a single [Obecne] section, with CRLF line ends, that sets only
            // the language.
            ini.write("[Obecne]\r\nJazyk=" + jazyk + "\r\n");
        }
        ini.close();
        // The program folder is the empty bin folder, so the data can be found only in the share
        // folder.
        TMainForm::setProgramFolderForTesting(bin(), {});
        auto form = std::make_unique<TMainForm>();
        VytvorDialogy(form.get());
        form->show();
        // qFatal is used here because QVERIFY returns without a value and cannot be used in a
        // function that returns the window.
        if (!QTest::qWaitForWindowExposed(form.get())) {
            qFatal("the main window was not exposed");
        }
        return form;
    }

    TestFolder folder;

private:
    QByteArray m_xdg;
};
} // namespace

class TestInstalace : public QObject
{
    Q_OBJECT

private slots:
    void editedTableGoesToTheUsersCopy_data();
    void editedTableGoesToTheUsersCopy();
};

void TestInstalace::editedTableGoesToTheUsersCopy_data()
{
    QTest::addColumn<QByteArray>("jazyk");
    QTest::addColumn<QString>("tabulka");
    QTest::newRow("common table") << QByteArray("czech.lng") << QStringLiteral("qkody.dat");
    QTest::newRow("language's own table") << QByteArray("english.lng") << QStringLiteral("jazyky/english-qkody.dat");
}

void TestInstalace::editedTableGoesToTheUsersCopy()
{
    QFETCH(QByteArray, jazyk);
    QFETCH(QString, tabulka);
    Instalace instalace;
    const QByteArray shipped = Obsah(instalace.share(tabulka));
    QVERIFY(!shipped.isEmpty());
    size_t rows = 0;
    {
        // The window lives only inside this block, so it is closed and destroyed before the files
        // are checked.
        auto form = instalace.otevri(jazyk);
        // The shipped tables were found: no message about a missing file.
        QVERIFY(MessageBox::shownMessages().isEmpty());
        rows = form->QKody.Radky.size();
        QVERIFY(rows > 0);
        form->pageControl->setCurrentWidget(form->tabQKody);
        NaDialog([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("editZnak"))->setText(QStringLiteral("QZZ"));
            dialog->findChild<QLineEdit*>(QStringLiteral("editRaviziv"))->setText(QStringLiteral("Zkouska"));
            dialog->findChild<QLineEdit*>(QStringLiteral("editPopis"))->setText(QStringLiteral("Zkousite?"));
            dialog->findChild<QPushButton*>(QStringLiteral("buttonOK"))->click();
        });
        // The add button opens the row dialog that NaDialog fills in and confirms, and one row is
        // added.
        form->tool("toolPridat")->click();
        QCOMPARE(form->QKody.Radky.size(), rows + 1);
        form->close();
    }
    // The shipped table is byte for byte as it was before the edit.
    QCOMPARE(Obsah(instalace.share(tabulka)), shipped);
    // The edited table is written to the same relative path under the user's folder.
    QVERIFY(Obsah(instalace.user(tabulka)).contains("QZZ"));
    QVERIFY(QFile::exists(instalace.user(QStringLiteral("raviziv.ini"))));
    QVERIFY(!QFile::exists(instalace.share(QStringLiteral("raviziv.ini"))));
    QVERIFY(!QFile::exists(instalace.bin() + QStringLiteral("raviziv.ini")));

    // The next start reads the user's copy.
    auto reread = instalace.otevri(jazyk);
    QCOMPARE(reread->QKody.Radky.size(), rows + 1);
    // The added row is read back from the user's copy as the last row, with all three fields.
    QCOMPARE(reread->QKody.Radky.back(), (TRadekTabulky{"QZZ", "Zkouska", "Zkousite?"}));
}

QTEST_MAIN(TestInstalace)
#include "test_instalace.moc"
