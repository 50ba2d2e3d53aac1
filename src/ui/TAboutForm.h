#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

// The About dialog: the program's name, version and maker, and on its second page the name,
// version, author and flag of the user-interface language in use.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Fills the language page; runs at every showing.
    void Zobrazit(QObject* Sender);
    // A click on the e-mail or the web link.
    void PrejdiNaEmailNeboWww(QObject* Sender);

    // Tests catch the links here instead of starting a mail program or a browser.
    static void setLinkOpenerForTesting(std::function<void(const QUrl&)> opener);

    QLabel* ImageIkonaProgramu = nullptr;
    QLabel* labelNazevProgramu = nullptr;
    QLabel* labelVerze = nullptr;
    QLabel* labelVerze1 = nullptr;
    QTabWidget* pageControlAbout = nullptr;
    QWidget* tabProgram = nullptr;
    QWidget* tabJazyk = nullptr;
    QLabel* labelTvurcePriv = nullptr;
    QLabel* labelDokonceno = nullptr;
    QLabel* labelDokoncenoPriv = nullptr;
    QLabel* labelMadeInCzechRepPriv = nullptr;
    QLabel* labelEmail = nullptr;
    QLabel* labelEmailPriv = nullptr;
    QLabel* labelWWW = nullptr;
    QLabel* labelWwwPriv = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* labelJmenoJazyka = nullptr;
    QLabel* labelJmenoJ = nullptr;
    QLabel* labelVerzeJazyka = nullptr;
    QLabel* labelVerzeJ = nullptr;
    QLabel* labelAutorJazyka = nullptr;
    QLabel* labelAutorJ = nullptr;
    QLabel* imageJazyk = nullptr;
    QPushButton* buttonOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
