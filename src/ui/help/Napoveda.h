#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

// Help: HTML pages in the folders "cz" and "en" beside the executable, shown in a window of our own.
// A topic is a page path relative to the program folder with an optional anchor: "cz/nastaveni.html#zvuk".

// Windows and pages carry their help keyword (a topic) in this dynamic property; F1 shows the
// keyword of the focused widget or of the nearest parent that has one.
inline constexpr const char* kHelpKeywordProperty = "helpKeyword";

// The help folder for a language file name: "en" when the name contains "english" (exact case), else "cz".
QString SlozkaNapovedy(const QString& jazyk);
// The topic shown for a keyword: its page in the folder of the current language when that page exists.
QString TemaProJazyk(const QString& keyword, const QString& jazyk);
// The language file whose texts the windows show (the command line's choice included), by its
// file name; the saved setting before any language file is loaded.
QString ZobrazenyJazyk();
// The help keyword that F1 would show for a widget ("" when it and its parents carry none).
QString KlicNapovedy(const QWidget* widget);

// Shows a topic in the help window (created on first use, then reused).
void ZobrazNapovedu(const QString& topic);
// Makes F1 show the focused window's help keyword anywhere in the application. Idempotent.
void InstalujKlavesuNapovedy();

// The help window: a browser over the local pages with back, forward and contents.
class NapovedaOkno : public QWidget
{
    Q_OBJECT

public:
    explicit NapovedaOkno(QWidget* parent = nullptr);

    // Opens a topic; false (and a message in the window) when the page does not exist.
    bool OtevriTema(const QString& topic);
    QTextBrowser* browser() const { return m_browser; }
    // Sizes and places the window whole on the screen of the window the user works in.
    void UmistiNaObrazovku();

private:
    void Aktualizuj();

    QTextBrowser* m_browser = nullptr;
    QToolButton* m_zpet = nullptr;
    QToolButton* m_vpred = nullptr;
    QToolButton* m_obsah = nullptr;
    QString m_slozka;  // "cz" or "en" of the page shown, for the contents button
};
