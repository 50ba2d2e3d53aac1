// The translation page with large texts, offscreen, wrapping on: opening, translating and showing
// 10 MB; a 1.5 MB one-line Morse text; one key typed into a box that holds 10 MB; one playback
// tick and one playback highlight in a box of 10 KB and of 10 MB (the two should cost the same).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <random>

#include "TMainForm.h"
#include "core/tone/TToneGen.h"
#include "sound/SilentPlayer.h"

namespace
{
std::unique_ptr<TMainForm> g_okno;

// Lines of up to 72 characters of words and sentences, cut to the size asked for.
std::string Text(size_t velikost)
{
    static const char* const slova[] = {"the", "of", "and", "radio", "station", "signal", "weather", "report",
                                        "antenna", "power", "good", "morning", "contact", "thanks", "again"};
    std::mt19937 gen(1);
    std::string text;
    size_t radek = 0;
    while (text.size() < velikost) {
        const std::string slovo = slova[gen() % std::size(slova)];
        if (radek + slovo.size() > 72) {
            text += "\r\n";
            radek = 0;
        }
        text += slovo;
        text += gen() % 8 == 0 ? ". " : " ";
        radek += slovo.size() + 2;
    }
    text.resize(velikost);
    return text;
}

// One line of Morse code with ASCII dots, as a saved translation looks.
std::string JedenRadekMorse(size_t velikost)
{
    static const char* const kody[] = {".-", "-...", "-.-.", "-..", ".", "..-.", "--.", "....", "..", ".---"};
    std::mt19937 gen(2);
    std::string text;
    while (text.size() < velikost) {
        text += kody[gen() % std::size(kody)];
        text += gen() % 5 == 0 ? "//" : "/";
    }
    text.resize(velikost);
    return text;
}

// Morse code in lines, as a translation of a text with line breaks looks.
std::string RadkyMorse(size_t velikost)
{
    std::string text = JedenRadekMorse(velikost);
    for (size_t i = 70; i + 1 < text.size(); i += 72) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    return text;
}

void Ukaz()
{
    g_okno->memoZadani->viewport()->repaint();
    g_okno->memoPreklad->viewport()->repaint();
    QCoreApplication::processEvents();
}

void Smer(bool doPipovky)
{
    g_okno->tool(doPipovky ? "toolTextToMorse" : "toolMorseToText")->setChecked(true);
    g_okno->NastavSmer(doPipovky);
}

void OtevritPrelozitUkazat10MB(benchmark::State& state)
{
    const std::string text = Text(10 * 1024 * 1024);
    for (auto _ : state) {
        Smer(true);
        g_okno->memoZadani->NastavText(text);
        g_okno->tool("toolPrelozit")->click();
        Ukaz();
    }
}

void JedenRadekMorse1_5MB(benchmark::State& state)
{
    const std::string text = JedenRadekMorse(1536 * 1024);
    for (auto _ : state) {
        Smer(false);
        g_okno->memoZadani->NastavText(text);
        g_okno->tool("toolPrelozit")->click();
        Ukaz();
    }
}

void KlavesaV10MB(benchmark::State& state)
{
    Smer(true);
    g_okno->memoZadani->NastavText(Text(10 * 1024 * 1024));
    Ukaz();
    QTextCursor cursor = g_okno->memoZadani->textCursor();
    cursor.setPosition(5 * 1024 * 1024);
    g_okno->memoZadani->setTextCursor(cursor);
    g_okno->memoZadani->setFocus();
    for (auto _ : state) {
        QKeyEvent stisk(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(g_okno->memoZadani, &stisk);
        Ukaz();
    }
}

// One tick of playback: the next element, its tone handed to the player, its highlight queued.
// The benchmark drives the ticks itself; the player is silent.
void TaktPrehravani(benchmark::State& state)
{
    Smer(false);
    g_okno->memoZadani->NastavText(RadkyMorse(static_cast<size_t>(state.range(0))));
    Ukaz();
    g_okno->pageControl->setCurrentWidget(g_okno->tabPreklad);
    g_okno->Zapipat(g_okno->tool("toolZvuk"));
    g_okno->timerPipani->stop();
    // The first tick reads the box's text out of the toolkit once; the ticks after it are measured.
    g_okno->ZapipatTimer(nullptr);
    for (auto _ : state) {
        g_okno->ZapipatTimer(nullptr);
    }
    g_okno->ZrusitNaplanovanePipani();
    g_okno->ZrusitPreklad(g_okno.get());
    Ukaz();
}

// What the playback shows when an element is heard: the text up to it highlighted (the same calls
// as the playback's display), the box repainted.
void ZvyrazneniPrehravani(benchmark::State& state)
{
    Smer(false);
    PoleTextu* pole = g_okno->memoZadani;
    pole->NastavText(RadkyMorse(static_cast<size_t>(state.range(0))));
    Ukaz();
    pole->Text(); // read out of the toolkit once, as the first tick does
    long long bajtu = 0;
    for (auto _ : state) {
        bajtu += 3;
        QTextCursor cursor = pole->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(pole->PoziceVDokumentu(bajtu), QTextCursor::KeepAnchor);
        pole->setTextCursor(cursor);
        pole->viewport()->repaint();
    }
    QTextCursor cursor = pole->textCursor();
    cursor.clearSelection();
    pole->setTextCursor(cursor);
}

BENCHMARK(OtevritPrelozitUkazat10MB)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(JedenRadekMorse1_5MB)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(KlavesaV10MB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(TaktPrehravani)->Unit(benchmark::kMicrosecond)->Arg(10 * 1024)->Arg(10 * 1024 * 1024)->Iterations(500);
BENCHMARK(ZvyrazneniPrehravani)->Unit(benchmark::kMicrosecond)->Arg(10 * 1024)->Arg(10 * 1024 * 1024)->Iterations(200);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TToneGen::SetOutputFactory([] { return std::make_unique<SilentPlayer>(); });
    // The data beside the benchmark, as beside the program; nothing is written back.
    TMainForm::setProgramFolderForTesting(QCoreApplication::applicationDirPath(), {QStringLiteral("-READONLY")});
    g_okno = std::make_unique<TMainForm>();
    g_okno->resize(800, 600);
    g_okno->show();
    QCoreApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_okno.reset();
    return 0;
}
