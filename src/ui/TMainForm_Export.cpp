// Saving what the sound button plays as an audio file (the dialogs live in export/).
#include "TMainForm.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "core/cmdline/Parametry.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/settings/SoundStyle.h"
#include "core/tone/TToneGen.h"
#include "dialogs/MessageBox.h"
#include "export/AudioExport.h"
#include "platform/Texts.h"

std::string TMainForm::MorseKPrehrani()
{
    // The string Zapipat would choose on this page, translating first where it would.
    QWidget* page = pageControl->currentWidget();
    if (page == tabAbeceda) {
        const int row = AktualniRadek(gridAbeceda);
        return row >= 0 && row < static_cast<int>(Abeceda.Radky.size()) ? Abeceda.Radky[static_cast<size_t>(row)][1]
                                                                         : std::string();
    }
    if (page == tabQKody) {
        PrelozitDoPipovky(tool("toolZvuk2"));
        return TextKPrehrani;
    }
    if (page == tabZkouseni) {
        if (!ZkouseniQKody)
            return OtazkaZkouseni();
        PrelozitDoPipovky(findChild<QToolButton*>(QStringLiteral("buttonZkouseniPrehrat")));
        return TextKPrehrani;
    }
    if (page == tabPreklad) {
        if (!tool("toolTextToMorse")->isChecked())
            return memoZadani->Text();
        if (memoZadani->document()->isModified())
            PrelozitDoPipovky(tool("toolPrelozit"));
        return memoPreklad->Text();
    }
    return {};
}

void TMainForm::UlozitJakoZvuk(QObject*)
{
    if (Generator == nullptr)
        VytvorGenerator();
    // The file's tones have the edges playback gives them.
    Generator->SetEdge(ReadSoundStyle(VlastniNastaveni).EdgeMs());
    AudioExportCommand::Run(this, MorseKPrehrani(), *Generator);
}

bool TMainForm::UlozitZvukBezObsluhy()
{
    if (Generator == nullptr)
        VytvorGenerator();
    // The Morse side of the translation: the result, or the input when it is the Morse code.
    const PoleTextu* morse = tool("toolTextToMorse")->isChecked() ? memoPreklad : memoZadani;
    Generator->SetEdge(ReadSoundStyle(VlastniNastaveni).EdgeMs());
    return AudioExportCommand::Save(this, morse->Text(), Parametry.SouborZvuku, *Generator);
}
