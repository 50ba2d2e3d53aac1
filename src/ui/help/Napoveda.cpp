/*
 * Shows the program's HTML help in one help window shared by the whole program, and lets F1 open
 * the page named by the help keyword of the focused widget. KlicNapovedy finds the keyword, and
 * TemaProJazyk moves it into the folder of the displayed language when that page exists.
 * ZobrazNapovedu then reuses or recreates the window and opens the topic. The window follows its
 * own links, back and forward, and remembers the language folder of the page it shows, so the
 * contents button stays in that language.
 */
#include "help/Napoveda.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "core/lang/TSETranslator.h"
#include "core/settings/NastaveniProgramu.h"
#include "platform/Texts.h"

namespace
{
// Holds the one help window. The QPointer turns null once the window deletes itself on close, so
// the next call creates a new one.
QPointer<NapovedaOkno>& Okno()
{
    static QPointer<NapovedaOkno> okno;
    return okno;
}

// F1 anywhere: the help keyword of the focused widget or of its nearest parent that carries one.
class KlavesaNapovedy : public QObject
{
public:
    using QObject::QObject;

protected:
    // The filter is installed on the application, so it sees key presses for every widget. F1 is
    // consumed only when a keyword was found; otherwise the key goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
            watched->isWidgetType()) {
            // The key goes to the focused widget first, so the receiver is where the user is.
            const QString keyword = KlicNapovedy(static_cast<QWidget*>(watched));
            if (!keyword.isEmpty()) {
                ZobrazNapovedu(TemaProJazyk(keyword, ZobrazenyJazyk()));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QString SlozkaNapovedy(const QString& jazyk)
{
    // Any language name containing "english" maps to the en folder; all others, an empty name
    // included, map to cz.
    return jazyk.contains(QLatin1String("english")) ? QStringLiteral("en") : QStringLiteral("cz");
}

QString TemaProJazyk(const QString& keyword, const QString& jazyk)
{
    // A keyword without a folder part is used as it is. Example: "cz/page.html#part" with
    // "english.lng" becomes "en/page.html#part" if en/page.html exists under the program folder;
    // otherwise the original keyword stays.
    const qsizetype slash = keyword.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        return keyword;
    }
    const QString translated = SlozkaNapovedy(jazyk) + keyword.mid(slash);
    const QString page = translated.section(QLatin1Char('#'), 0, 0);
    // Only the part before "#" is checked, and it is joined to the program folder without adding a
    // separator.
    return QFileInfo::exists(FromNativePath(SlozkaProgramu) + page) ? translated : keyword;
}

QString ZobrazenyJazyk()
{
    // The name of the loaded language file wins; without one, the language stored in the settings
    // is used.
    if (Prekladac != nullptr && !Prekladac->LanguageFile().empty())
        return QFileInfo(FromNativePath(Prekladac->LanguageFile())).fileName();
    return FromCp1250Raw(NastaveniProgramu.Jazyk);
}

QString KlicNapovedy(const QWidget* widget)
{
    // Walks from the widget up through its parents; the first non-empty keyword wins, and an empty
    // result means no widget in the chain has one.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant keyword = w->property(kHelpKeywordProperty);
        if (keyword.isValid() && !keyword.toString().isEmpty()) {
            return keyword.toString();
        }
    }
    return {};
}

void ZobrazNapovedu(const QString& topic)
{
    // A window opened while a modal dialog runs must belong to that dialog, or it cannot be used.
    QWidget* owner = QApplication::activeModalWidget();
    QPointer<NapovedaOkno>& okno = Okno();
    // The window is parented to the current modal dialog, or to nothing when none runs. If that
    // owner changed since the window was made, the old window is deleted and a new one is created
    // for the new owner.
    if (okno != nullptr && okno->parentWidget() != owner) {
        delete okno.data();
    }
    if (okno == nullptr) {
        okno = new NapovedaOkno(owner);
        okno->setAttribute(Qt::WA_DeleteOnClose);
        // Help has no owner outside dialogs; it must not keep the program running once the main
        // window is closed.
        okno->setAttribute(Qt::WA_QuitOnClose, false);
    }
    okno->OtevriTema(topic);
    // Only a hidden window is placed again, so a window the user moved stays where it is when
    // another topic opens.
    if (!okno->isVisible()) {
        okno->UmistiNaObrazovku();
    }
    okno->show();
    okno->raise();
    okno->activateWindow();
}

void InstalujKlavesuNapovedy()
{
    // This guard prevents a second filter from being installed. Nothing is installed before the
    // application object exists.
    static QPointer<QObject> filter;
    if (filter == nullptr && qApp != nullptr) {
        filter = new KlavesaNapovedy(qApp);
        qApp->installEventFilter(filter);
    }
}

// Qt::Window makes this a top-level window even when it has a parent, so it gets its own frame and
// can sit beside the dialog that owns it.
NapovedaOkno::NapovedaOkno(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("NapovedaOkno"));
    setWindowTitle(TranslateString(QStringLiteral("Nápověda")));
    resize(640, 520);

    const auto makeButton = [this](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setText(hint);
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    };
    m_zpet = makeButton("buttonZpet", QStyle::SP_ArrowBack, TranslateString(QStringLiteral("Zpět")));
    m_vpred = makeButton("buttonVpred", QStyle::SP_ArrowForward, TranslateString(QStringLiteral("Vpřed")));
    m_obsah = makeButton("buttonObsah", QStyle::SP_DirHomeIcon, TranslateString(QStringLiteral("Obsah")));
    // Escape closes help, as it closes a dialog.
    auto* zavrit = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    zavrit->setObjectName(QStringLiteral("shortcutNapovedaZavrit"));
    connect(zavrit, &QShortcut::activated, this, &QWidget::close);
    m_zpet->setShortcut(QKeySequence::Back);
    m_vpred->setShortcut(QKeySequence::Forward);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browserNapoveda"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(m_zpet);
    buttons->addWidget(m_vpred);
    buttons->addWidget(m_obsah);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    connect(m_zpet, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_vpred, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    // Contents opens the index of the folder the current page came from; before any page has set
    // the folder, it opens the Czech index.
    connect(m_obsah, &QToolButton::clicked, this,
            [this] { OtevriTema(m_slozka.isEmpty() ? QStringLiteral("cz/index.html") : m_slozka + "/index.html"); });
    // Every page change, whether by link, history or OtevriTema, updates the remembered folder and
    // the title.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { Aktualizuj(); });
    // History availability drives the back and forward buttons, which start disabled because the
    // history is empty.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_zpet, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_vpred, &QToolButton::setEnabled);
    m_zpet->setEnabled(false);
    m_vpred->setEnabled(false);
}

void NapovedaOkno::UmistiNaObrazovku()
{
    // Beside whatever the user works in, on its screen, frame and all inside the screen's free area.
    const QWidget* vedle = QApplication::activeWindow() != nullptr && QApplication::activeWindow() != this
        ? QApplication::activeWindow()
        : parentWidget();
    const QScreen* obrazovka = vedle != nullptr && vedle->screen() != nullptr ? vedle->screen() : QGuiApplication::primaryScreen();
    if (obrazovka == nullptr) {
        return;
    }
    // Example: a free area of 1920 by 1040 at the origin leaves an inner area of 1904 by 992 at
    // (8, 40), so the window keeps 720 by 600. Its left edge is then clamped to 8..1192 and its
    // top to 40..432.
    const QRect volno = obrazovka->availableGeometry();
    // Room for the title bar and the borders the window manager adds.
    const QMargins ram(8, 40, 8, 8);
    const QSize velikost = QSize(720, 600).boundedTo(volno.marginsRemoved(ram).size());
    resize(velikost);
    QRect kde(QPoint(0, 0), velikost);
    kde.moveCenter(vedle != nullptr ? vedle->frameGeometry().center() : volno.center());
    const QRect vnitrek = volno.marginsRemoved(ram);
    kde.moveLeft(std::clamp(kde.left(), vnitrek.left(), vnitrek.right() + 1 - kde.width()));
    kde.moveTop(std::clamp(kde.top(), vnitrek.top(), vnitrek.bottom() + 1 - kde.height()));
    // The clamped rectangle is where the content goes, so the window is moved up and left by the
    // assumed border widths.
    move(kde.topLeft() - QPoint(ram.left(), ram.top()));
}

bool NapovedaOkno::OtevriTema(const QString& topic)
{
    // Everything after the first "#" is the anchor; a topic without "#" has none.
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    const QString path = FromNativePath(SlozkaProgramu) + page;
    if (!QFileInfo::exists(path)) {
        // A missing page shows an escaped message in the browser instead of the page, and false
        // tells the caller.
        m_browser->setHtml(QStringLiteral("<p>%1</p>")
                               .arg(FormatMessage(QStringLiteral("Stránka nápovědy %s nebyla nalezena."), page)
                                        .toHtmlEscaped()));
        return false;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty()) {
        url.setFragment(anchor);
    }
    m_browser->setSource(url);
    return true;
}

void NapovedaOkno::Aktualizuj()
{
    // Only a page in a folder named cz or en changes the remembered folder; pages elsewhere leave
    // it as it was.
    const QString folder = QFileInfo(m_browser->source().toLocalFile()).dir().dirName();
    if (folder == QLatin1String("cz") || folder == QLatin1String("en")) {
        m_slozka = folder;
    }
    const QString title = m_browser->documentTitle();
    // Untitled pages show only the translated help caption as the window title.
    setWindowTitle(title.isEmpty() ? TranslateString(QStringLiteral("Nápověda"))
                                   : TranslateString(QStringLiteral("Nápověda")) + QStringLiteral(" - ") + title);
}
