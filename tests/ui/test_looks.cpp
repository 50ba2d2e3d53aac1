// The program's looks on the desktop's colours: the designed colours on a light desktop, and every
// text readable on a dark high-contrast one (labels, boxes, the Koch result, grids, charts), with
// the pileup's large fields following the desktop's font size.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

#include "TMainForm.h"
#include "a11y/PaletteColours.h"
#include "core/lang/TSETranslator.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tone/TToneGen.h"
#include "koch/KochStranka.h"
#include "lang/LanguageBinding.h"
#include "platform/Texts.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace
{
QPalette HighContrastDark()
{
    QPalette p;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                            QPalette::ToolTipBase}) {
        p.setColor(role, black);
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
                            QPalette::BrightText}) {
        p.setColor(role, white);
    }
    p.setColor(QPalette::Highlight, QColor(255, 255, 0));
    p.setColor(QPalette::HighlightedText, black);
    p.setColor(QPalette::Mid, QColor(128, 128, 128));
    p.setColor(QPalette::Dark, QColor(160, 160, 160));
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Link, QColor(0, 255, 255));
    return p;
}

double Contrast(const QColor& a, const QColor& b)
{
    const auto rgb = [](const QColor& c) {
        return Rgb {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
    };
    return ContrastRatio(rgb(a), rgb(b));
}

// The text and what it stands on for the controls that show text.
bool TextAndBackground(const QWidget* w, QColor& text, QColor& background)
{
    const QPalette& p = w->palette();
    if (qobject_cast<const QLabel*>(w) != nullptr || qobject_cast<const QAbstractButton*>(w) != nullptr) {
        text = p.color(qobject_cast<const QLabel*>(w) != nullptr ? QPalette::WindowText : QPalette::ButtonText);
        const QWidget* parent = w->parentWidget();
        background = (parent != nullptr ? parent->palette() : p).color(QPalette::Window);
        return true;
    }
    if (qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QAbstractSpinBox*>(w) != nullptr
        || qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr
        || qobject_cast<const QComboBox*>(w) != nullptr) {
        text = p.color(QPalette::Text);
        background = p.color(QPalette::Base);
        return true;
    }
    return false;
}

// Every text of the window that does not read on its background, every style sheet that sets a
// colour (it would not follow the desktop), and every chart not drawn in the desktop's colours.
QStringList Unreadable(QWidget* window, const QString& where)
{
    QStringList problems;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A disabled control is dimmed by the desktop's own style, as it means to.
        if (!w->isVisible() || !w->isEnabled() || w->window() != window) {
            continue;
        }
        QColor text;
        QColor background;
        if (TextAndBackground(w, text, background) && Contrast(text, background) < kMarkContrast) {
            problems << QStringLiteral("%1: %2 %3 on %4").arg(where, w->objectName(), text.name(), background.name());
        }
        if (w->styleSheet().contains(QLatin1String("color"), Qt::CaseInsensitive)
            && !w->styleSheet().contains(QLatin1String("QProgressBar"))) {
            problems << QStringLiteral("%1: %2 styled '%3'").arg(where, w->objectName(), w->styleSheet());
        }
        if (auto* chart = qobject_cast<QChartView*>(w)) {
            if (chart->chart()->backgroundBrush().color() != chart->palette().color(QPalette::Base)
                || chart->chart()->titleBrush().color() != chart->palette().color(QPalette::Text)) {
                problems << QStringLiteral("%1: chart %2 in its own colours").arg(where, w->objectName());
            }
        }
    }
    return problems;
}

// With RAVIZIV_SCREENSHOTS set, the window is kept as a picture there for a person to look at.
void KeepPicture(QWidget* window, const QString& name)
{
    const QByteArray folder = qgetenv("RAVIZIV_SCREENSHOTS");
    if (!folder.isEmpty()) {
        window->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}
} // namespace

class TestLooks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lightDesktopKeepsTheDesignedColours();
    void darkDesktopReadsEverywhere();
    void pileupFieldsFollowTheDesktopsFontSize();

private:
    void Open();
    // A Koch session with wrong copy, so the result shows its marks.
    void KochSessionWithErrors();
    // The windows and pages, each checked and kept as a picture named after the language.
    QStringList CheckEverywhere(const QString& language);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    QPalette m_saved;
    QFont m_savedFont;
};

void TestLooks::init()
{
    m_saved = QApplication::palette();
    m_savedFont = QApplication::font();
    TToneGen::SetOutputFactory([] { return std::make_unique<SilentPlayer>(); });
    m_folder = std::make_unique<TestFolder>();
}

void TestLooks::cleanup()
{
    m_form.reset();
    m_folder.reset();
    QApplication::setPalette(m_saved);
    QApplication::setFont(m_savedFont);
    TToneGen::SetOutputFactory(nullptr);
}

void TestLooks::Open()
{
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
}

void TestLooks::KochSessionWithErrors()
{
    m_form->findChild<QAction*>(QStringLiteral("menuKoch"))->trigger();
    KochStranka* koch = m_form->tabKoch;
    koch->setSeedForTesting(5);
    koch->setDurationMsForTesting(1200);
    koch->findChild<QComboBox*>(QStringLiteral("comboKochSkupina"))->setCurrentIndex(2);
    koch->Zacni();
    QVERIFY(koch->Bezi());
    QTest::keyClicks(koch->findChild<QPlainTextEdit*>(QStringLiteral("memoKochOpis")), QStringLiteral("XXX XXX"));
    QTRY_VERIFY_WITH_TIMEOUT(!koch->Bezi(), 15000);
}

QStringList TestLooks::CheckEverywhere(const QString& language)
{
    QStringList problems;
    const auto page = [&](const char* menu, const QString& name) {
        if (menu != nullptr) {
            m_form->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        }
        QTest::qWait(50);
        problems << Unreadable(m_form.get(), name);
        KeepPicture(m_form.get(), name + QLatin1Char('-') + language);
    };
    page(nullptr, QStringLiteral("translation"));
    page("menuZobrazitAbecedu", QStringLiteral("alphabet"));
    page("menuKoch", QStringLiteral("koch"));
    page("menuVolacky", QStringLiteral("callsigns"));
    page("menuPileup", QStringLiteral("pileup"));
    for (const char* dialog : {"menuNastaveni", "menuOProgramu"}) {
        NaDialog([&, dialog](QDialog* window) {
            auto* tabs = window->findChild<QTabWidget*>();
            for (int i = 0; i < (tabs != nullptr ? tabs->count() : 1); ++i) {
                if (tabs != nullptr) {
                    tabs->setCurrentIndex(i);
                }
                QTest::qWait(50);
                const QString name = QStringLiteral("%1-%2").arg(QString::fromLatin1(dialog)).arg(i);
                problems << Unreadable(window, name);
                KeepPicture(window, name + QLatin1Char('-') + language);
            }
            window->reject();
        });
        m_form->findChild<QAction*>(QString::fromLatin1(dialog))->trigger();
    }
    for (const char* tool : {"menuZobrazitRucni", "menuSkimmer"}) {
        m_form->findChild<QAction*>(QString::fromLatin1(tool))->trigger();
        QTest::qWait(100);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != m_form.get() && !window->inherits("QMenu")) {
                problems << Unreadable(window, QString::fromLatin1(tool));
                KeepPicture(window, QString::fromLatin1(tool) + QLatin1Char('-') + language);
                window->close();
            }
        }
    }
    return problems;
}

void TestLooks::lightDesktopKeepsTheDesignedColours()
{
    Open();
    // The settings page's coloured labels and the About dialog's as designed.
    QColor nejrychlejsi;
    QColor nazev;
    NaDialog([&](QDialog* dialog) {
        nejrychlejsi =
            dialog->findChild<QLabel*>(QStringLiteral("labelRychlost2"))->palette().color(QPalette::WindowText);
        dialog->reject();
    });
    m_form->findChild<QAction*>(QStringLiteral("menuNastaveni"))->trigger();
    NaDialog([&](QDialog* dialog) {
        nazev = dialog->findChild<QLabel*>(QStringLiteral("labelNazevProgramu"))->palette().color(QPalette::WindowText);
        dialog->reject();
    });
    m_form->findChild<QAction*>(QStringLiteral("menuOProgramu"))->trigger();
    QCOMPARE(nejrychlejsi, QColor(128, 0, 128));
    QCOMPARE(nazev, QColor(Qt::red));
    // The alphabet's first column keeps its tint.
    const QModelIndex cell = m_form->gridAbeceda->model()->index(0, 0);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 221, 204));
    // The Koch result's wrong characters in their red on their pink.
    KochSessionWithErrors();
    const QString html = m_form->findChild<QTextEdit*>(QStringLiteral("textKochZarovnani"))->toHtml();
    QVERIFY2(html.contains(QLatin1String("#c00000")) && html.contains(QLatin1String("#ffe0e0")), qPrintable(html));
    // And every text reads there too.
    const QStringList problems = CheckEverywhere(QStringLiteral("light"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestLooks::darkDesktopReadsEverywhere()
{
    QApplication::setPalette(HighContrastDark());
    Open();
    KochSessionWithErrors();
    // The Koch result's marks read on their background.
    const QString html = m_form->findChild<QTextEdit*>(QStringLiteral("textKochZarovnani"))->toHtml();
    const QRegularExpression span(QStringLiteral("color:(#[0-9a-f]{6});\\s*background-color:(#[0-9a-f]{6})"));
    const QRegularExpressionMatch marked = span.match(html);
    QVERIFY2(marked.hasMatch(), qPrintable(html));
    QVERIFY(Contrast(QColor(marked.captured(1)), QColor(marked.captured(2))) >= kTextContrast);
    QVERIFY(Contrast(QColor(marked.captured(2)), QColor(Qt::white)) >= kTextContrast);
    // The grids' tinted columns behind white text, the result box's black text turned readable.
    const QModelIndex cell = m_form->gridAbeceda->model()->index(0, 0);
    QVERIFY(Contrast(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white)) >= kTextContrast);
    QVERIFY(Contrast(m_form->memoPreklad->palette().color(QPalette::Text), QColor(Qt::black)) >= kTextContrast);

    QStringList problems = CheckEverywhere(QStringLiteral("dark-czech"));
    // And in English (the pictures too).
    NastaveniProgramu.Jazyk = "english.lng";
    Prekladac->SetLanguageFile(m_folder->path().toStdString() + "jazyky/english.lng");
    Translate(*Prekladac);
    problems << CheckEverywhere(QStringLiteral("dark-english"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestLooks::pileupFieldsFollowTheDesktopsFontSize()
{
    QFont font = QApplication::font();
    font.setPointSizeF(20);
    QApplication::setFont(font);
    Open();
    m_form->findChild<QAction*>(QStringLiteral("menuPileup"))->trigger();
    // The call and exchange fields: larger than the desktop's text, whatever its size.
    int large = 0;
    for (const QLineEdit* edit : m_form->findChild<QWidget*>(QStringLiteral("tabPileup"))->findChildren<QLineEdit*>()) {
        if (edit->font().family().contains(QLatin1String("Mono"))) {
            QVERIFY2(edit->font().pointSizeF() >= 1.4 * 20, qPrintable(edit->objectName()));
            ++large;
        }
    }
    QVERIFY(large > 0);
}

QTEST_MAIN(TestLooks)
#include "test_looks.moc"
