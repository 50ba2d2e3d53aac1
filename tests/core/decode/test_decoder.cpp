#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "../support/MorseSignal.h"
#include "core/decode/CodeTrie.h"
#include "core/decode/EnvelopeThreshold.h"
#include "core/decode/MorseDecoder.h"
#include "core/decode/TimingClassifier.h"
#include "core/decode/ToneDetector.h"
#include "core/decode/ToneFinder.h"

namespace ms = morse_signal;

namespace
{
const TNastaveniProgramu kDefaults {};

std::string ToText(const std::string& notation)
{
    TNastaveniProgramu upper;
    upper.VelikostPismen = 0;
    return Cp1250ToUtf8(PrelozitZPipovky(notation, ms::Alphabet(), Tabulka {}, upper).value_or("<cancelled>"));
}

// Feeds the samples in blocks of `block` and finishes.
void Feed(MorseDecoder& decoder, const std::vector<float>& samples, size_t block)
{
    for (size_t at = 0; at < samples.size(); at += block)
        decoder.process(samples.data() + at, std::min(block, samples.size() - at));
    decoder.finish();
}

// Decodes in blocks of `block` samples and translates the notation back to text (upper case).
std::string Decode(const std::vector<float>& samples, int rate, size_t block = 1024)
{
    MorseDecoder decoder(rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    Feed(decoder, samples, block);
    return ToText(decoder.takeNotation());
}
} // namespace

TEST(ToneFinder, FindsAndFollowsTheToneInNoise)
{
    ms::Options o;
    o.toneHz = 733;
    o.snrDb = -10;
    o.driftHz = 20;
    const auto samples = ms::Signal(ms::Notation("PARIS PARIS PARIS PARIS PARIS"), o);
    ToneFinder finder(o.rate);
    finder.process(samples.data(), samples.size() / 10);
    ASSERT_TRUE(finder.found());
    EXPECT_NEAR(finder.frequency(), 733, 3);
    finder.process(samples.data() + samples.size() / 10, samples.size() - samples.size() / 10);
    EXPECT_NEAR(finder.frequency(), 753, 3);
}

TEST(ToneFinder, NoiseAndSilenceHoldNoTone)
{
    ms::Options o;
    o.snrDb = 0;
    o.amplitude = 0.3;
    std::vector<float> longNoise;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        o.seed = seed;
        const auto part = ms::Render({}, o);
        longNoise.insert(longNoise.end(), part.begin(), part.end());
    }
    const std::vector<float> silence(8000 * 5, 0.0f);
    for (const std::vector<float>* samples : std::initializer_list<const std::vector<float>*> {&longNoise, &silence}) {
        ToneFinder finder(8000);
        finder.process(samples->data(), samples->size());
        EXPECT_FALSE(finder.found());
    }
}

TEST(ToneDetector, MeasuresTheAmplitudeOfAMatchedTone)
{
    ms::Options o;
    o.leadMs = 100;
    o.amplitude = 0.25;
    const auto samples = ms::Signal(ms::Notation("T"), o); // one dash, 180 ms
    ToneDetector detector(o.rate);
    detector.setFrequency(600);
    detector.setFilterMs(60);
    detector.process(samples.data(), samples.size());
    const auto& out = detector.output();
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.25, 0.01);
    EXPECT_LT(out.front(), 0.001);
    // 100 Hz away the same tone hardly passes.
    ToneDetector off(o.rate);
    off.setFrequency(700);
    off.setFilterMs(60);
    off.process(samples.data(), samples.size());
    EXPECT_LT(*std::max_element(off.output().begin(), off.output().end()), 0.03);
}

TEST(ToneDetector, FollowsThePhaseOfAnOffAndDriftingTone)
{
    // Dashes 1.5 Hz above the mixer and drifting by 2 Hz more. Once the loop holds the phase, the
    // in-phase amplitude of a mark is its whole amplitude and never turns negative, which it would
    // within a quarter second if the phase were left to run.
    ms::Options o;
    o.toneHz = 601.5;
    o.driftHz = 2;
    o.amplitude = 0.25;
    const auto samples = ms::Signal(ms::Notation("TTTTTTTTTTTTTTTTTTTT"), o);
    ToneDetector detector(o.rate);
    detector.setFrequency(600);
    detector.setFilterMs(48);
    detector.setCoherent(true);
    detector.process(samples.data(), samples.size());
    const auto& inPhase = detector.detailOutput();
    ASSERT_EQ(inPhase.size(), detector.output().size());
    const auto secondHalf = inPhase.begin() + static_cast<std::ptrdiff_t>(inPhase.size() / 2);
    EXPECT_NEAR(*std::max_element(secondHalf, inPhase.end()), 0.25, 0.01);
    EXPECT_GT(*std::min_element(secondHalf, inPhase.end()), -0.01);
}

TEST(EnvelopeThreshold, KeepsRunLengthsAndIgnoresShortSpikes)
{
    // 60 ms marks of level 1 over a noise floor of 0.05, with a 3 ms spike in the middle gap.
    std::vector<float> envelope(100, 0.05f);
    auto add = [&](float level, int ms) { envelope.insert(envelope.end(), static_cast<size_t>(ms), level); };
    add(1.0f, 60);
    add(0.05f, 80);
    add(0.9f, 3);
    add(0.05f, 100);
    add(0.8f, 180);
    add(0.05f, 300);
    EnvelopeThreshold threshold(1.0);
    threshold.setDebounceMs(15);
    threshold.process(envelope.data(), envelope.size());
    threshold.flush();
    const auto& runs = threshold.output();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].mark);
    EXPECT_DOUBLE_EQ(runs[0].ms, 60);
    EXPECT_DOUBLE_EQ(runs[1].ms, 183);
    EXPECT_DOUBLE_EQ(runs[2].ms, 180);
}

TEST(EnvelopeThreshold, TellsAFadeFromMarksThatNoiseMoves)
{
    // Forty marks whose levels stray by up to a third each on its own (noise in a weak, steady
    // signal), and forty whose level sinks and rises slowly by as much (a fade): only the fade is
    // a varying signal.
    auto variation = [](auto level) {
        std::vector<float> envelope(100, 0.05f);
        for (int i = 0; i < 40; ++i) {
            envelope.insert(envelope.end(), 60, static_cast<float>(level(i)));
            envelope.insert(envelope.end(), 120, 0.05f);
        }
        EnvelopeThreshold threshold(1.0);
        threshold.setDebounceMs(15);
        threshold.process(envelope.data(), envelope.size());
        return threshold.levelVariation();
    };
    std::mt19937 random(3);
    std::uniform_real_distribution<double> stray(0.67, 1.33);
    EXPECT_LT(variation([&](int) { return stray(random); }), 0.09);
    EXPECT_GT(variation([](int i) { return 1 + 0.33 * std::sin(2 * std::numbers::pi * i / 14.0); }), 0.18);
}

TEST(TimingClassifier, LearnsTheUnitAndWritesCharactersEarly)
{
    // "TEST EE" at a 50 ms unit with the program's own dot and dash.
    TimingClassifier classifier('.', '-');
    std::vector<KeyRun> runs;
    auto mark = [&](double ms) { runs.push_back({true, ms}); };
    auto gap = [&](double ms) { runs.push_back({false, ms}); };
    mark(150), gap(150), mark(50), gap(150), mark(50), gap(50), mark(50), gap(50), mark(50), gap(150);
    mark(150), gap(350), mark(50), gap(150), mark(50);
    classifier.process(runs.data(), runs.size());
    EXPECT_NEAR(classifier.dotMs(), 50, 5);
    EXPECT_EQ(classifier.takeNotation(), "-/./.../-//./");
    // The last character is written once its gap is long enough, before any further mark.
    classifier.idle(200);
    EXPECT_EQ(classifier.takeNotation(), "./");
    classifier.idle(400);
    EXPECT_EQ(classifier.takeNotation(), "/");
    const auto characters = classifier.takeCharacters();
    ASSERT_EQ(characters.size(), 6u);
    for (const auto& c : characters)
        EXPECT_GT(c.confidence, 0.9f);
}

TEST(MorseDecoder, DecodesGeneratedSignals)
{
    const std::string text = "CQ CQ DE OK1RAV PSE K";
    const std::string czech = "CHODÍM ŠŤASTNĚ DOMŮ 73";
    struct Case
    {
        const char* name;
        std::string text;
        ms::Options options;
        double secondWpm;   // a speed change to this in mid-text, 0 for none
    };
    std::vector<Case> cases;
    ms::Options clean;
    cases.push_back({"clean 20 WPM", text, clean, 0});
    ms::Options slow = clean;
    slow.wpm = 5;
    slow.toneHz = 300;
    cases.push_back({"clean 5 WPM, 300 Hz", "PARIS 5", slow, 0});
    ms::Options fast = clean;
    fast.wpm = 60;
    fast.toneHz = 1500;
    fast.rate = 48000;
    cases.push_back({"clean 60 WPM, 1500 Hz, 48 kHz", text, fast, 0});
    cases.push_back({"Czech letters and CH", czech, clean, 0});
    ms::Options noisy = clean;
    noisy.snrDb = 0;
    cases.push_back({"white noise at 0 dB", text, noisy, 0});
    ms::Options hand = clean;
    hand.jitter = 0.25;
    hand.snrDb = 10;
    cases.push_back({"hand-sent at +10 dB", text, hand, 0});
    cases.push_back({"speed 18 to 28 WPM", text, ms::Options {.wpm = 18}, 28});
    // CH has a code of its own, which only the table knows.
    ASSERT_NE(ToText(ms::Notation(czech)).find("CH"), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto samples = c.secondWpm > 0
                                 ? ms::SpeedChange(ms::Notation(c.text), ms::Notation(c.text), c.options, c.secondWpm)
                                 : ms::Signal(ms::Notation(c.text), c.options);
        // What the table gives for the sent code (letters sharing a code read as the table's first).
        const std::string sent = ToText(ms::Notation(c.text));
        const std::string expected = c.secondWpm > 0 ? sent + " " + sent : sent;
        EXPECT_EQ(Decode(samples, c.options.rate), expected);
    }
}

TEST(MorseDecoder, BlockSizeDoesNotChangeTheResult)
{
    ms::Options o;
    o.snrDb = 3;
    const auto samples = ms::Signal(ms::Notation("VVV DE OK1RAV"), o);
    const std::string whole = Decode(samples, o.rate, samples.size());
    EXPECT_EQ(whole, "VVV DE OK1RAV");
    for (size_t block : {1u, 7u, 160u, 4096u})
        EXPECT_EQ(Decode(samples, o.rate, block), whole) << block;
}

TEST(MorseDecoder, SilenceAndNoiseGiveNothing)
{
    ms::Options o;
    o.snrDb = 0;
    std::vector<float> noise;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        o.seed = seed;
        const auto part = ms::Render({}, o);
        noise.insert(noise.end(), part.begin(), part.end());
    }
    EXPECT_EQ(Decode(noise, o.rate), "");
    EXPECT_EQ(Decode(std::vector<float>(40000, 0.0f), o.rate), "");
}

TEST(MorseDecoder, CharacterFollowsItsLastElementWithinAWordGap)
{
    // Fed as a live input is, 10 ms at a time. Once the speed is known (the start is held back until
    // then), every character must be written before a word gap has passed after its last element.
    ms::Options o;
    o.snrDb = 10;
    const std::string notation = ms::Notation("VVV DE OK1RAV TEST TEST PARIS PARIS CQ CQ");
    const auto tones = ms::Tones(notation, o);
    const auto samples = ms::Signal(notation, o);
    const auto lead = static_cast<int64_t>(o.leadMs * o.rate / 1000);
    // The end of each character's last element, in samples of the signal.
    std::vector<int64_t> ends;
    {
        size_t tone = 0;
        bool inCharacter = false;
        for (char c : notation + "/") {
            if (c == kDefaults.StandardniTecka || c == kDefaults.StandardniCarka) {
                inCharacter = true;
                ++tone;
            } else if (inCharacter) {
                ends.push_back(lead + tones[tone - 1].start + tones[tone - 1].length);
                inCharacter = false;
            }
        }
    }
    MorseDecoder decoder(o.rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    const size_t block = static_cast<size_t>(o.rate) / 100;
    const double wordGap = o.rate * 7 * 1.2 / o.wpm;
    size_t written = 0;
    int64_t running = -1;   // when the first characters came out
    int checked = 0;
    char previous = '/';
    for (size_t at = 0; at < samples.size(); at += block) {
        decoder.process(samples.data() + at, std::min(block, samples.size() - at));
        const std::string out = decoder.takeNotation();
        const int64_t now = static_cast<int64_t>(std::min(at + block, samples.size()));
        for (char c : out) {
            const bool endsCharacter = c == '/' && previous != '/';
            previous = c;
            if (!endsCharacter)
                continue;
            ASSERT_LT(written, ends.size());
            if (running >= 0 && ends[written] > running) {
                EXPECT_LE(static_cast<double>(now - ends[written]), wordGap) << "character " << written;
                ++checked;
            }
            ++written;
        }
        if (written > 0 && running < 0)
            running = now;
    }
    EXPECT_GT(checked, 10);
}

namespace
{
// The benchmark's kind of text: English, Czech without diacritics, 5-character groups.
const std::string kLongText = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG CQ DE OK1RAV "
                              "PRILIS ZLUTOUCKY KUN UPEL DABELSKE ODY NA CHATE XQ7RT 4MZKA";
} // namespace

TEST(MorseDecoder, WeakAndFadingSignalsStayReadable)
{
    // Edit distance over length, as the benchmark counts it. A weak signal loses a few characters
    // and splits a few; the bounds sit above what the decoder gives on these seeds (1 and 7 %
    // at -10 dB, 2 and 6 % in the fades) and below what a level that follows the noise peaks, or a
    // start judged before the lengths are learnt, gives (16-40 %).
    struct Case
    {
        const char* name;
        ms::Options options;
        double maxCer;
    };
    const Case cases[] = {
        {"white noise at -10 dB", {.rate = 16000, .snrDb = -10, .seed = 1}, 0.12},
        {"white noise at -10 dB, other noise", {.rate = 16000, .snrDb = -10, .seed = 3}, 0.12},
        {"10 dB fades at 0.3 Hz, 0 dB", {.rate = 16000, .snrDb = 0, .fadeDepthDb = 10, .seed = 2}, 0.12},
        {"10 dB fades at 0.3 Hz, 0 dB, other noise", {.rate = 16000, .snrDb = 0, .fadeDepthDb = 10, .seed = 4}, 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string decoded = Decode(ms::Signal(ms::Notation(kLongText), c.options), c.options.rate);
        EXPECT_LE(ms::Cer(kLongText, decoded), c.maxCer) << decoded;
    }
}

TEST(MorseDecoder, WeakSteadySignalIsReadAsAWhole)
{
    // At -10 dB the whole-sequence reading gives 3.3 % over these eight texts; deciding each
    // character on the span a trigger cut gives 5.8 %, lost and added dots at the edges mostly.
    double sum = 0;
    constexpr unsigned kTexts = 8;
    for (unsigned seed = 1; seed <= kTexts; ++seed) {
        ms::Options o {.rate = 16000, .snrDb = -10, .seed = seed};
        sum += ms::Cer(kLongText, Decode(ms::Signal(ms::Notation(kLongText), o), o.rate));
    }
    EXPECT_LE(sum / kTexts, 0.045);
}

TEST(MorseDecoder, CharacterInFadeIsJudgedByItsOwnLevel)
{
    // On these seeds the N of BROWN falls at the bottom of a fade and the signal comes back within a
    // second. Judged by the level heard after it, all its marks lie below the decision level and it
    // is lost ("BROW FOX"); judged by the level of its own time, it stays.
    for (unsigned seed : {2u, 4u, 6u}) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 16000, .snrDb = 0, .fadeDepthDb = 10, .seed = seed};
        const std::string decoded = Decode(ms::Signal(ms::Notation(kLongText), o), o.rate);
        const size_t fox = decoded.find("OX JUMPS");
        ASSERT_NE(fox, std::string::npos) << decoded;
        ASSERT_GE(fox, 3u) << decoded;
        EXPECT_EQ(decoded.substr(fox - 3, 2), "N ") << decoded;
    }
}

TEST(MorseDecoder, SignalBuriedInNoiseGivesLittle)
{
    // At -18 dB a tone can still be found, but the marks cannot be told from the noise: the squelch
    // holds back what would be a stream of random letters.
    ms::Options o {.rate = 16000, .snrDb = -18, .seed = 5};
    const std::string decoded = Decode(ms::Signal(ms::Notation(kLongText), o), o.rate);
    EXPECT_LT(decoded.size(), kLongText.size() / 4) << decoded;
}

TEST(CodeTrie, FollowsTheCodesItWasGiven)
{
    const CodeTrie codes({".-", "-", "..", "x-"}, '.', '-');
    struct Case
    {
        const char* code;
        bool complete;   // walked to its end: a code of the set
        bool reached;    // or no code goes on so
    };
    const Case cases[] = {
        {".-", true, true}, {"-", true, true}, {"..", true, true}, {".", false, true},
        {"-.", false, false}, {"...", false, false}, {"x-", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int node = 0;
        for (const char* element = c.code; *element != '\0' && node >= 0; ++element)
            node = *element == '.' || *element == '-' ? codes.child(static_cast<size_t>(node), *element == '-') : -1;
        EXPECT_EQ(node >= 0, c.reached);
        EXPECT_EQ(node >= 0 && codes.complete(static_cast<size_t>(node)), c.complete);
    }
    // Without codes (or none usable) every code goes.
    for (const CodeTrie& any : {CodeTrie(), CodeTrie({"abc"}, '.', '-')}) {
        ASSERT_EQ(any.size(), 1u);
        EXPECT_EQ(any.child(0, true), 0);
        EXPECT_TRUE(any.complete(0));
    }
}

TEST(MorseDecoder, WeakCharactersAreReadAsCodesOfTheAlphabet)
{
    const std::vector<std::string>& alphabet = ms::AlphabetCodes();
    auto decodeCodes = [&](const std::vector<float>& samples, int rate) {
        MorseDecoder decoder(rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
        decoder.setCodes(alphabet);
        Feed(decoder, samples, 4096);
        std::vector<std::string> codes;
        for (const DecodedCharacter& c : decoder.takeCharacters())
            codes.push_back(c.code);
        return codes;
    };
    // Deep in the noise every character read is one of the alphabet (without the codes, these
    // seeds give codes no row has).
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 16000, .snrDb = -10, .seed = seed};
        const auto codes = decodeCodes(ms::Signal(ms::Notation(kLongText), o), o.rate);
        ASSERT_GT(codes.size(), kLongText.size() / 2);
        for (const std::string& code : codes)
            EXPECT_NE(std::find(alphabet.begin(), alphabet.end(), code), alphabet.end()) << code;
    }
    // A clear signal keeps what was sent, even a code no row has.
    ms::Options clean {.rate = 16000};
    const std::string dot(1, kDefaults.StandardniTecka), dash(1, kDefaults.StandardniCarka);
    const std::string unknown = dot + dot + dash + dash + dot + dot + dash + dash;
    ASSERT_EQ(std::find(alphabet.begin(), alphabet.end(), unknown), alphabet.end());
    const std::string sent = ms::Notation("PARIS") + "/" + unknown + "/" + ms::Notation("PARIS");
    const auto codes = decodeCodes(ms::Signal(sent, clean), clean.rate);
    EXPECT_NE(std::find(codes.begin(), codes.end(), unknown), codes.end());
}

TEST(MorseDecoder, WeakSignalGetsItsSpeedRight)
{
    // With probe filters a factor of two apart, noise can split the runs of the one nearest the
    // speed and smear those of the next, and the decoder settles on a multiple of the dot. Deeper
    // in the noise a filter several dots long, which merges whole characters, fits its runs about
    // as well as the matched one.
    for (unsigned seed = 11; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 16000, .snrDb = seed <= 30 ? -10.0 : -12.0, .seed = seed};
        const auto samples = ms::Signal(ms::Notation(kLongText), o);
        MorseDecoder decoder(o.rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
        Feed(decoder, samples, 4096);
        EXPECT_NEAR(decoder.wpm(), 20, 3);
    }
}

namespace
{
// The Cer of the last `tail` characters of the reference against as many of the decoded text.
double TailCer(const std::string& reference, const std::string& decoded, size_t tail)
{
    const std::string want = reference.substr(reference.size() - std::min(tail, reference.size()));
    const std::string got = decoded.substr(decoded.size() - std::min(tail, decoded.size()));
    return ms::Cer(want, got);
}
} // namespace

TEST(MorseDecoder, RecoversAfterADeepFade)
{
    // The tone sinks 30 dB into the noise for five seconds and comes back: the levels and the
    // speed learnt in the fade must not stay behind, the text after it reads as before.
    ms::Options o {.rate = 8000, .wpm = 22, .snrDb = 12, .dropAtS = 14, .seed = 3};
    const std::string text = kLongText + " " + kLongText;
    const std::string decoded = Decode(ms::Signal(ms::Notation(text), o), o.rate);
    EXPECT_LE(TailCer(text, decoded, 80), 0.05) << decoded;
}

TEST(MorseDecoder, ReadsWeightedKeying)
{
    // A beacon keyer's heavy weighting: dots, dashes and the gaps inside characters 1 : 2.5 : 0.48.
    // Read beyond the first stretch the start is learnt from, the short gaps must stay gaps.
    ms::Options o {.rate = 8000, .wpm = 13, .snrDb = 15, .weight = 0.35, .seed = 2};
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += (i > 0 ? " " : "") + std::string("HI HI DE OK1RAV BEACON JN79 OK1RAV");
    const std::string decoded = Decode(ms::Signal(ms::Notation(text), o), o.rate);
    EXPECT_LE(ms::Cer(text, decoded), 0.03) << decoded;
}

TEST(MorseDecoder, JudgesWordGapsByTheSendersOwnSpacing)
{
    // Farnsworth spacing (characters at 20 WPM, gaps at 10) stretches character gaps past the
    // usual word gap; a hand-sender's word gaps are only a little longer than his character gaps.
    // Either way the sender's own two kinds of gap tell characters from words.
    struct Case
    {
        const char* name;
        ms::Options options;
        size_t learning = 0;   // characters at the start that may be read while the spacing is learnt
    };
    const Case cases[] = {
        {"Farnsworth 20/10", {.rate = 8000, .wpm = 20, .snrDb = 15, .farnsworthWpm = 10, .seed = 4}},
        // Slow practice sending: character gaps of some 23 dots, word gaps of 55, learnt over the
        // first three words when heard live.
        {"Farnsworth 18/5", {.rate = 8000, .wpm = 18, .snrDb = 15, .farnsworthWpm = 5, .seed = 4}, 16},
        {"hand-sent, word gaps of 5", {.rate = 8000, .wpm = 18, .snrDb = 15, .jitter = 0.12, .wordGapDots = 5, .seed = 6}},
    };
    for (const Case& c : cases) {
        const std::string text = kLongText;
        const std::string decoded = Decode(ms::Signal(ms::Notation(text), c.options), c.options.rate);
        EXPECT_LE(TailCer(text, decoded, text.size() - c.learning), 0.03) << c.name << ": " << decoded;
    }
}

TEST(MorseDecoder, ARecordingReadTwiceKnowsTheSpacingFromItsFirstWord)
{
    // Slow practice sending is learnt over its first words when heard once; read a second time with
    // the spacing of the first reading, the first words are words too. A usual sender reads alike
    // either way.
    const std::string text = kLongText;
    // A weak one is read as a whole sequence, whose words the sender's spacing parts as well.
    for (const ms::Options& o : {ms::Options {.rate = 8000, .wpm = 18, .snrDb = 15, .farnsworthWpm = 5, .seed = 4},
                                 ms::Options {.rate = 8000, .wpm = 25, .snrDb = -5, .farnsworthWpm = 10, .seed = 3},
                                 ms::Options {.rate = 8000, .wpm = 20, .snrDb = 10, .seed = 5}}) {
        const std::vector<float> samples = ms::Signal(ms::Notation(text), o);
        MorseDecoder first(o.rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
        Feed(first, samples, 1024);
        MorseDecoder second(o.rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
        second.presetSpacingFrom(first);
        Feed(second, samples, 1024);
        const std::string decoded = ToText(second.takeNotation());
        EXPECT_LE(ms::Cer(text, decoded), 0.02) << o.farnsworthWpm << ": " << decoded;
    }
}

TEST(MorseDecoder, NoiseAfterTheMessageWritesNothing)
{
    // A message, then half a minute of the receiver's noise alone through a narrow filter around
    // the tone, so that the noise peaks where the tone was: once the sender stops, the noise must
    // not be read as characters.
    const std::string text = "CQ CQ DE OK1RAV OK1RAV K";
    auto letters = [](const std::string& t) { return std::count_if(t.begin(), t.end(), [](char c) { return c != ' '; }); };
    for (unsigned seed : {5u, 6u}) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 8000, .wpm = 20, .seed = seed};
        std::vector<float> samples = ms::Signal(ms::Notation(text), o);
        samples.resize(samples.size() + static_cast<size_t>(30 * o.rate), 0.0f);
        ms::AddBandNoise(samples, o.rate, o.amplitude / std::pow(10.0, 15.0 / 20), 0, seed, 450, 750);
        const std::string decoded = Decode(samples, o.rate);
        EXPECT_LE(letters(decoded), letters(text) + 2) << decoded;
        EXPECT_LE(ms::Cer(text, decoded.substr(0, text.size())), 0.05) << decoded;
    }
}

namespace
{
// A message, half a minute of quiet, a second message, all in band noise 15 dB below the tone.
std::vector<float> AgainAfterHalfAMinute(const std::string& first, const std::string& second, const ms::Options& o)
{
    std::vector<float> samples = ms::Signal(ms::Notation(first), o);
    samples.resize(samples.size() + static_cast<size_t>(30 * o.rate), 0.0f);
    const std::vector<float> again = ms::Signal(ms::Notation(second), o);
    samples.insert(samples.end(), again.begin(), again.end());
    ms::AddBandNoise(samples, o.rate, o.amplitude / std::pow(10.0, 15.0 / 20), 0, o.seed);
    return samples;
}

// Half a minute of band noise 15 dB below the tone with two static crashes a second, then a
// message, the noise going on through it.
std::vector<float> AfterHalfAMinuteOfCrashes(const std::string& text, const ms::Options& o)
{
    const std::vector<float> message = ms::Signal(ms::Notation(text), o);
    std::vector<float> samples(static_cast<size_t>(30 * o.rate), 0.0f);
    samples.insert(samples.end(), message.begin(), message.end());
    ms::AddBandNoise(samples, o.rate, o.amplitude / std::pow(10.0, 15.0 / 20), 2, o.seed);
    return samples;
}
} // namespace

TEST(MorseDecoder, ReadsTheSenderAgainAfterHalfAMinuteOfNoise)
{
    // A message, half a minute of the receiver's noise, the same sender again: the short runs the
    // noise is cut into are dropped as characters and must not teach the decoder a faster speed
    // (at which the returning marks were read as strings of T, or not at all).
    const std::string first = "CQ CQ DE OK1RAV OK1RAV K";
    const std::string second = "TEST DE OK1RAV K";
    for (unsigned seed : {1u, 4u}) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 8000, .wpm = 20, .seed = seed};
        const std::string decoded = Decode(AgainAfterHalfAMinute(first, second, o), o.rate);
        EXPECT_LE(TailCer(second, decoded, second.size()), 0.15) << decoded;
    }
}

TEST(MorseDecoder, FirstCharacterAfterAPauseKeepsItsGaps)
{
    // Over a long pause the signal level sinks to the noise; the sender's first mark after it
    // must raise it at once, or the gaps inside his first character fall below the level and
    // the character is read as one long mark (PARIS as TARIS, on every one of these seeds). One
    // in four still loses a dot of it.
    const std::string first = "PARIS CQ DE OK1RAV";
    const std::string second = "PARIS DE OK1RAV K";
    int whole = 0;
    std::string misread;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        ms::Options o {.rate = 16000, .wpm = 20, .seed = seed};
        const std::string decoded = Decode(AgainAfterHalfAMinute(first, second, o), o.rate);
        if (decoded.find(second) != std::string::npos)
            ++whole;
        else
            misread += decoded + "\n";
    }
    EXPECT_GE(whole, 6) << misread;
}

TEST(MorseDecoder, StaticCrashesWriteNothing)
{
    // Half a minute of band noise with static crashes (loud, short, broadband, at random) before a
    // message and on through it: each crash is a lone mark, which no keyed signal sends one after
    // another. The crashes write nothing; the message, whose characters have several marks, reads.
    const std::string text = "CQ CQ DE OK1RAV OK1RAV K";
    auto letters = [](const std::string& t) { return std::count_if(t.begin(), t.end(), [](char c) { return c != ' '; }); };
    for (unsigned seed : {11u, 12u}) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 8000, .wpm = 20, .seed = seed};
        std::vector<float> samples = AfterHalfAMinuteOfCrashes(text, o);
        const std::string decoded = Decode(samples, o.rate);
        EXPECT_LE(letters(decoded), letters(text) + 2) << decoded;
        EXPECT_LE(TailCer(text, decoded, text.size()), 0.1) << decoded;
        // And the noise alone.
        samples.resize(static_cast<size_t>(30 * o.rate));
        EXPECT_LE(letters(Decode(samples, o.rate)), 2);
    }
}

TEST(MorseDecoder, StartOfASignalAfterStaticCrashesIsWritten)
{
    // After half a minute of lone crashes the squelch is shut, and a signal whose first word has
    // few gaps inside its characters opens it only a word or two later: the characters that
    // opened it are written from the first.
    const std::string text = "TEST DE OK1RAV K";
    for (unsigned seed : {5u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 8000, .wpm = 20, .seed = seed};
        const std::string decoded = Decode(AfterHalfAMinuteOfCrashes(text, o), o.rate);
        EXPECT_NE(decoded.find(text), std::string::npos) << decoded;
    }
}

namespace
{
// Stations taking turns, each at its own pitch and speed.
struct Turn
{
    std::string text;
    double hz, wpm;
};

// The turns' signals one after the other; `firstWordsEnd` gets where each turn's first two words end.
std::vector<float> TakeTurns(const std::vector<Turn>& turns, double snrDb, unsigned seed,
                             std::vector<size_t>* firstWordsEnd = nullptr)
{
    std::vector<float> samples;
    for (const Turn& turn : turns) {
        ms::Options o {.rate = 8000, .wpm = turn.wpm, .toneHz = turn.hz, .snrDb = snrDb, .seed = seed};
        if (firstWordsEnd != nullptr) {
            const std::string twoWords = turn.text.substr(0, turn.text.find(' ', turn.text.find(' ') + 1));
            firstWordsEnd->push_back(samples.size() + ms::Signal(ms::Notation(twoWords), o).size());
        }
        const auto part = ms::Signal(ms::Notation(turn.text), o);
        samples.insert(samples.end(), part.begin(), part.end());
    }
    return samples;
}
} // namespace

TEST(MorseDecoder, FollowsANewSenderAtAnotherPitchAndSpeed)
{
    // Two stations take turns: the second at another pitch and speed, the first again after it.
    // Each new sender is found where he is, learnt afresh and read from his first letter.
    const std::vector<Turn> turns = {{"CQ CQ DE OK1RAV OK1RAV PSE K", 600, 20},
                                     {"HELLO OK1RAV DE DL2ABC UR RST 599 K", 950, 28},
                                     {"SOLID COPY DL2ABC TNX 73 SK", 600, 20}};
    std::string sent;
    for (const Turn& turn : turns)
        sent += (sent.empty() ? "" : " ") + turn.text;
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        const std::string decoded = Decode(TakeTurns(turns, 10, seed), 8000);
        EXPECT_LE(ms::Cer(sent, decoded), 0.03) << decoded;
    }
}

TEST(MorseDecoder, WritesANewSendersFirstWordWhileHeListens)
{
    // Live, two stations taking turns: once a new sender takes over, his first word is written
    // by the time his second has been keyed, not only after the seconds it takes to measure a
    // speed from scratch.
    const std::vector<Turn> turns = {{"CQ CQ DE OK1RAV OK1RAV PSE K", 600, 20},
                                     {"HELLO OK1RAV DE DL2ABC UR RST 599 K", 950, 28},
                                     {"SOLID COPY DL2ABC TNX 73 SK", 600, 14}};
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        std::vector<size_t> due;   // by when each turn's first word must be written
        const std::vector<float> samples = TakeTurns(turns, 5, seed, &due);
        MorseDecoder decoder(8000, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
        std::string notation;
        for (size_t at = 0; at < samples.size(); at += 1024) {
            decoder.process(samples.data() + at, std::min<size_t>(1024, samples.size() - at));
            notation += decoder.takeNotation();
            for (size_t k = 1; k < turns.size(); ++k)
                if (at <= due[k] && due[k] < at + 1024) {
                    const std::string text = ToText(notation);
                    EXPECT_NE(text.find(turns[k].text.substr(0, turns[k].text.find(' '))), std::string::npos) << text;
                }
        }
    }
}

TEST(MorseDecoder, WeakSignalKeepsItsFirstWord)
{
    // Deep in white noise the start of a recording is read with the levels learnt over what
    // follows it; noise in the quiet before the first mark must neither set them nor open the
    // reading late.
    const std::string text = kLongText;
    double head = 0;
    constexpr unsigned kSeeds = 8;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        ms::Options o {.rate = 8000, .snrDb = -12, .seed = seed};
        const std::string decoded = Decode(ms::Signal(ms::Notation(text), o), o.rate);
        head += ms::Cer(text.substr(0, 16), decoded.substr(0, 16)) / kSeeds;
    }
    EXPECT_LE(head, 0.3);
}

TEST(MorseDecoder, WeakSteadySignalReadsAtMinus12dB)
{
    // Twelve decibels under the noise in 3 kHz a dot's energy is barely above it: the reading
    // must weigh every element's and gap's nominal length above the lengths noise makes up.
    double cer = 0;
    constexpr unsigned kSeeds = 8;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        ms::Options o {.rate = 8000, .snrDb = -12, .seed = seed};
        cer += ms::Cer(kLongText, Decode(ms::Signal(ms::Notation(kLongText), o), o.rate)) / kSeeds;
    }
    EXPECT_LE(cer, 0.12);
}

TEST(MorseDecoder, ReadsAToneWhosePhaseJumpsBetweenElements)
{
    // A keyer whose phase jumps by up to a quarter turn from one element to the next: a detector
    // that judges the marks in the phase it followed loses the start of the marks after a jump,
    // and with them dots. Such a clear signal is judged on its plain amplitude.
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        ms::Options o {.rate = 8000, .wpm = 40, .snrDb = 5, .seed = seed, .phasePerElement = true};
        const std::string decoded = Decode(ms::Signal(ms::Notation(kLongText), o), o.rate);
        EXPECT_LE(ms::Cer(kLongText, decoded), 0.01) << decoded;
    }
}
