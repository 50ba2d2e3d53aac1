#include "core/decode/MorseDecoder.h"

#include <algorithm>
#include <cmath>

#include "core/decode/KeySequenceDecoder.h"

namespace
{
// Matched to about 60, 42, 30, 21, 15, 11 and 7 WPM: a step of the square root of two, so one is
// never far from the speed (a probe much off it misjudges a weak signal's runs).
constexpr double kProbeFiltersMs[] = {20, 28, 40, 57, 80, 113, 160};
constexpr double kDefaultFilterMs = 40;
constexpr double kDebounceDots = 0.35;
// The filter is a little shorter than a dot: a gap of a sender who speeds up by half still shows.
constexpr double kFilterDots = 0.8;
constexpr double kProbeSeconds = 10;    // probes listen at most this long once one can tell
constexpr int kProbeRuns = 40;          // runs each probe judges before the choice
constexpr int kMinJudgedRuns = 12;
constexpr int kQuickRuns = 16;          // runs the best probe judges before a new sender is decoded
// The share of gaps inside characters above which characters are written, under which they no
// longer are, and how far each gap inside a character and each character's end move it.
constexpr double kOpenKeyed = 0.5;
constexpr double kClosedKeyed = 0.2;
constexpr double kKeyedRise = 0.25;
constexpr double kKeyedFall = 0.2;
constexpr size_t kPendingCharacters = 10;  // held while the squelch is shut, for a signal's start
constexpr double kPendingDots = 14;          // and written when it opens if each came this soon after the one before
constexpr double kTiedFit = 1.35;      // probes whose runs fit this nearly alike are weighed again
constexpr double kOtherUnit = 1.3;      // a unit this far from another tells another speed
constexpr double kTieFilterDots = 0.5;  // through a filter this share of the shortest of their dots
// A weak signal's unit is weighed again at these shares of the first pass's, a stretched element
// or gap costing as much as this many ticks of a full mark.
constexpr double kRefineFactors[] = {1.0, 0.87, 0.93, 1.07, 1.15};
constexpr double kRefineStretchCost = 5;
constexpr double kMostRefined = 1.6;   // the first pass may move the probe's unit at most this factor
constexpr double kHeldSeconds = 30;     // the longest the speed may stay unknown
constexpr double kLookBackSeconds = 3;  // kept while decoding, for a new sender's start
constexpr double kRetuneRatio = 0.1;      // the filter follows a change of speed above this share
constexpr double kMinDotMs = 15;
constexpr size_t kStepTicks = 1000;
constexpr double kMaxDotMs = 300;
// A signal this little above the noise when decoding starts is read as a whole sequence.
constexpr double kSequenceContrast = 10;
// The plain amplitude's contrast over the in-phase one above which the phase is not held well.
constexpr double kPhaseGainShare = 0.78;
constexpr double kStartLevelShare = 0.9;
// Decision levels that vary more than this (over their mean) are a fading signal's.
constexpr double kSteadyVariation = 0.24;
// The sequence reading is kept to about 27 WPM. At the same energy per dot as -10 dB at 20 WPM it
// beats the classifier up to 25 WPM (3.2 against 4.6 %), is alike at 30 WPM (5.3 against 5.9 % on
// six texts, 6.7 against 5.4 on four) and worse at 40 WPM (about 9-11 against 7 %).
constexpr double kSequenceMinDotMs = 44;

// The unit the filter is matched to. In a clear signal it is the shortest run the sender keys:
// with heavy weighting the gaps inside characters are much shorter than the dots, and a filter
// as long as a dot would fill them, merge every character into one long mark and, taking that
// for a slower speed, lengthen itself further. In a weak signal noise splits runs and shortens
// them at random, and the unit (which averages marks and gaps) is steadier.
double FilterUnit(const TimingClassifier& classifier, const EnvelopeThreshold& threshold)
{
    return threshold.contrast() > kSequenceContrast ? classifier.shortestMs() : classifier.dotMs();
}

// How well dots, dashes and gaps of `unit` ticks explain the amplitudes: the score of the best
// sequence of them (each element and gap a little longer or shorter than its nominal length, at
// `stretchCost`), its marks' ticks counting by how far they stand above `level` and its gaps' by
// how far below. A unit far from the sender's cannot follow the keying and scores lower, however
// the noise cut the runs.
double SequenceFit(const std::vector<float>& amplitudes, double level, double unit, double stretchCost)
{
    const size_t n = amplitudes.size();
    std::vector<double> sums(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        sums[i + 1] = sums[i] + (amplitudes[i] - level);
    struct Length
    {
        size_t ticks;
        double cost;
    };
    std::vector<Length> lengths;
    for (double stretch : {0.88, 1.0, 1.12}) {
        for (double units : {1.0, 3.0}) {
            const auto ticks = static_cast<size_t>(std::max(1L, std::lround(units * unit * stretch)));
            lengths.push_back({ticks, stretch == 1.0 ? 0.0 : stretchCost});
        }
    }
    const auto word = static_cast<size_t>(std::max(1L, std::lround(6 * unit)));
    constexpr double kNone = -1e300;
    // After a mark ending at t, after a gap ending at t, and in a quiet of a word gap or longer.
    std::vector<double> afterMark(n + 1, kNone), afterGap(n + 1, kNone), quiet(n + 1, kNone);
    afterGap[0] = quiet[0] = 0;
    for (size_t t = 1; t <= n; ++t) {
        for (const auto& [length, cost] : lengths)
            if (length <= t && afterGap[t - length] > kNone)
                afterMark[t] = std::max(afterMark[t], afterGap[t - length] + sums[t] - sums[t - length] - cost);
        quiet[t] = quiet[t - 1] - (sums[t] - sums[t - 1]);
        if (word <= t && afterMark[t - word] > kNone)
            quiet[t] = std::max(quiet[t], afterMark[t - word] - (sums[t] - sums[t - word]));
        afterGap[t] = quiet[t];
        for (const auto& [length, cost] : lengths)
            if (length <= t && afterMark[t - length] > kNone)
                afterGap[t] = std::max(afterGap[t], afterMark[t - length] - (sums[t] - sums[t - length]) - cost);
    }
    return std::max(afterMark[n], afterGap[n]);
}
} // namespace

struct MorseDecoder::Pipeline
{
    Pipeline(int rate, char dot, char dash)
        : detector(rate)
        , threshold(detector.tickMs())
        , classifier(dot, dash)
    {
    }

    // The first block: the threshold takes its levels from it before judging it, or from a
    // first pass over the same block.
    void start(const float* samples, size_t n, const Pipeline* learnt = nullptr)
    {
        detector.process(samples, n);
        if (learnt != nullptr)
            threshold.startFrom(learnt->threshold);
        else
            threshold.prime(detector.output().data(), detector.output().size(), detail(0));
        run();
    }

    void process(const float* samples, size_t n)
    {
        detector.process(samples, n);
        run();
    }

    void run()
    {
        // In steps of a second at most, so that the classifier finds the amplitudes of its
        // characters still held by the threshold after a long block.
        const std::vector<float>& amplitudes = detector.output();
        for (size_t at = 0; at < amplitudes.size(); at += kStepTicks) {
            threshold.process(amplitudes.data() + at, std::min(kStepTicks, amplitudes.size() - at), detail(at));
            classifier.process(threshold.output().data(), threshold.output().size());
            threshold.clearOutput();
            classifier.setSignalQuality(std::clamp(std::log(threshold.contrast() / 3.0) / std::log(4.0), 0.0, 1.0));
            if (!threshold.keyDown())
                classifier.idle(threshold.spaceMs());
            if (sequence)
                feedSequence(at, std::min(kStepTicks, amplitudes.size() - at));
        }
        detector.clearOutput();
    }

    // The classifier keeps learning the speed; the sequence reads the ticks with it.
    void feedSequence(size_t at, size_t n)
    {
        const std::vector<float>& ticks = detector.tickOutput();
        const double unit = classifier.dotMs();
        if (ticks.size() < at + n || unit <= 0)
            return;
        sequence->setUnit(unit / detector.tickMs());
        sequence->setSpacing(classifier.characterGapDots(), classifier.wordGapDots());
        const double noise = threshold.detailNoiseLevel();
        sequence->setNoise(noise, threshold.detailNoiseSpread() * std::sqrt(threshold.detailTicks()));
        if (!sequenceStarted) {
            // The level the first pass settled on over its marks: noise in the quiet before the
            // first mark may already have moved this pass's own.
            sequence->startLevel(noise + kStartLevelShare * (startLevel - noise));
            sequenceStarted = true;
        }
        for (size_t i = at; i < at + n; ++i)
            sequence->push(ticks[i]);
    }

    const float* detail(size_t at) const
    {
        return detector.detailOutput().empty() ? nullptr : detector.detailOutput().data() + at;
    }

    // Filters for a dot of `unit` ms.
    void tune(double unit)
    {
        detector.setFilterMs(kFilterDots * unit);
        threshold.setDebounceMs(kDebounceDots * unit);
        threshold.setDetailTicks(kFilterDots * unit / detector.tickMs());
    }

    void finish()
    {
        threshold.flush();
        classifier.process(threshold.output().data(), threshold.output().size());
        threshold.clearOutput();
        classifier.finish();
        if (sequence)
            sequence->finish();
    }

    ToneDetector detector;
    EnvelopeThreshold threshold;
    TimingClassifier classifier;
    std::unique_ptr<KeySequenceDecoder> sequence;   // a weak signal's reading, when there is one
    bool sequenceStarted = false;
    double startLevel = 0;   // the decision level the sequence starts from
};

MorseDecoder::MorseDecoder(int sampleRate, char dot, char dash)
    : m_rate(std::max(sampleRate, 1000))
    , m_dot(dot)
    , m_dash(dash)
    , m_finder(m_rate)
{
}

MorseDecoder::~MorseDecoder() = default;

void MorseDecoder::setCodes(const std::vector<std::string>& codes)
{
    m_codes = CodeTrie(codes, m_dot, m_dash);
}

bool MorseDecoder::presetSpacingFrom(const MorseDecoder& firstReading)
{
    if (!firstReading.m_main)
        return false;
    const double character = firstReading.m_main->classifier.characterGapDots();
    const double word = firstReading.m_main->classifier.wordGapDots();
    if (!TimingClassifier::WideSpacing(character, word))
        return false;
    m_presetCharacterDots = character;
    m_presetWordDots = word;
    return true;
}

std::unique_ptr<MorseDecoder::Pipeline> MorseDecoder::makePipeline(double filterMs) const
{
    auto pipeline = std::make_unique<Pipeline>(m_rate, m_dot, m_dash);
    pipeline->detector.setFrequency(m_finder.frequency());
    pipeline->classifier.setCodes(m_codes);
    pipeline->classifier.presetSpacing(m_presetCharacterDots, m_presetWordDots);
    pipeline->tune(filterMs / kFilterDots);
    return pipeline;
}

void MorseDecoder::startProbes()
{
    m_heldAtTone = m_held.size();
    for (double filter : kProbeFiltersMs) {
        m_probes.push_back(makePipeline(filter));
        m_probes.back()->start(m_held.data(), m_held.size());
    }
}

const MorseDecoder::Pipeline* MorseDecoder::bestProbe() const
{
    // A filter much shorter than a dot lets noise split and shorten the elements; one longer than
    // a dot smears them together. Either way the runs stop fitting the pattern of dots, dashes and
    // gaps, so the probe whose runs fit best has the filter nearest the speed.
    const Pipeline* best = nullptr;
    for (const auto& probe : m_probes) {
        if (!probe->classifier.ready())
            continue;
        // A filter that merged everything into a few runs has too little to be judged by.
        const bool judged = probe->classifier.fitCount() >= kMinJudgedRuns;
        const bool bestJudged = best != nullptr && best->classifier.fitCount() >= kMinJudgedRuns;
        if (best == nullptr || (judged && !bestJudged) ||
            (judged == bestJudged && probe->classifier.fitError() < best->classifier.fitError()))
            best = probe.get();
    }
    return best;
}

double MorseDecoder::chooseUnit(const Pipeline& best) const
{
    // In a weak signal the runs of a filter several dots long, which merges whole characters into
    // marks, may fit their classes about as well as the matched filter's runs cut by noise. The
    // probes that fit nearly as well as the best are weighed again on the amplitudes themselves.
    // Only units far from the best's are weighed: near ones are refined by the first pass.
    const double chosen = FilterUnit(best.classifier, best.threshold);
    std::vector<double> units {chosen};
    for (const auto& probe : m_probes) {
        const double unit = FilterUnit(probe->classifier, probe->threshold);
        if (probe->classifier.ready() && probe->classifier.fitCount() >= kMinJudgedRuns &&
            probe->classifier.fitError() <= kTiedFit * best.classifier.fitError() &&
            std::abs(std::log(unit / chosen)) > std::log(kOtherUnit))
            units.push_back(unit);
    }
    if (units.size() < 2)
        return chosen;
    return bestFit(units, m_held, 0);
}

double MorseDecoder::bestFit(const std::vector<double>& units, const std::vector<float>& held, double stretchCost) const
{
    ToneDetector detector(m_rate);
    detector.setFrequency(m_finder.frequency());
    detector.setFilterMs(kTieFilterDots * std::clamp(*std::min_element(units.begin(), units.end()), kMinDotMs, kMaxDotMs));
    detector.process(held.data(), held.size());
    const std::vector<float>& amplitudes = detector.output();
    if (amplitudes.empty())
        return units.front();
    std::vector<float> sorted = amplitudes;
    std::sort(sorted.begin(), sorted.end());
    const double noise = sorted[sorted.size() / 5];
    const double signal = sorted[sorted.size() * 19 / 20];
    const double level = noise + 0.5 * (signal - noise);
    double bestScore = -1e300, bestUnit = units.front();
    for (double unit : units) {
        const double score = SequenceFit(amplitudes, level, std::clamp(unit, kMinDotMs, kMaxDotMs) / detector.tickMs(),
                                         stretchCost * (signal - level));
        if (score > bestScore) {
            bestScore = score;
            bestUnit = unit;
        }
    }
    return bestUnit;
}

void MorseDecoder::startMain(double unit)
{
    unit = std::clamp(unit, kMinDotMs, kMaxDotMs);
    m_probes.clear();
    m_quick = false;
    // Decoding starts over from the first held sample, now with the filter matched to the speed:
    // a first pass over the held audio learns the lengths of the marks and gaps, the second
    // decodes it with them, so the start is judged like the rest.
    std::vector<float> held;
    held.swap(m_held);
    auto learn = [&](bool inPhase) {
        auto pass = makePipeline(kFilterDots * unit);
        pass->detector.setCoherent(true);
        pass->detector.setInPhaseOutput(inPhase);
        pass->classifier.setEnvelope(&pass->threshold);
        pass->start(held.data(), held.size());
        pass->finish();
        return pass;
    };
    auto learning = learn(true);
    // In noise the in-phase amplitude stands further above the quiet than the plain one (with
    // the phase held, by about half again). A clear signal whose contrast the phase hardly
    // raises is one whose phase wanders (fast fading, a drifting keyer): its marks are judged on
    // the plain amplitude, which keeps them whole.
    bool inPhase = true;
    if (learning->threshold.contrast() > kSequenceContrast) {
        auto plain = learn(false);
        if (plain->threshold.contrast() > kPhaseGainShare * learning->threshold.contrast()) {
            learning = std::move(plain);
            inPhase = false;
        }
    }
    keep(learning->sequence ? learning->sequence->takeNotation() : learning->classifier.takeNotation(), {}, false);
    // The first pass refines the probe's unit; one far from it is the pass's classifier led off by
    // noise (the filter it heard through was matched to the probe's unit, which fitted best).
    double learnt = learning->classifier.dotMs() > 0 ? FilterUnit(learning->classifier, learning->threshold) : unit;
    if (std::abs(std::log(learnt / unit)) > std::log(kMostRefined))
        learnt = unit;
    m_main = makePipeline(kFilterDots * std::clamp(learnt, kMinDotMs, kMaxDotMs));
    m_main->classifier.startFrom(learning->classifier);
    m_main->detector.setCoherent(true);
    m_main->detector.setInPhaseOutput(inPhase);
    m_main->detector.takeLockFrom(learning->detector);
    // A weak, steady signal is read as a whole sequence; the classifier then only follows the
    // speed, and its own reading (on the runs alone, which is cheap) is not used. A fading signal
    // is left to the classifier, whose levels follow each mark.
    const bool weak = learning->threshold.contrast() <= kSequenceContrast;
    const bool steady = learning->threshold.levelVariation() < kSteadyVariation;
    if (weak && steady && learnt >= kSequenceMinDotMs) {
        // The sequence reading needs the unit closer than the runs cut by noise tell it.
        std::vector<double> units;
        for (double factor : kRefineFactors)
            units.push_back(learnt * factor);
        learnt = bestFit(units, held, kRefineStretchCost);
        m_main->detector.setAcquireFast(true);
        m_main->sequence = std::make_unique<KeySequenceDecoder>(m_codes, m_dot, m_dash);
        m_main->sequence->startStrength(learning->classifier.strength());
        m_main->startLevel = learning->threshold.typicalDecisionLevel();
        // And from the unit the first pass measured over all the held audio (the classifier's
        // moves with the first runs it hears again).
        m_main->sequence->setUnit(learnt / m_main->detector.tickMs());
    } else {
        m_main->classifier.setEnvelope(&m_main->threshold);
    }
    m_main->start(held.data(), held.size(), learning.get());
    collect(*m_main);
}

void MorseDecoder::follow()
{
    const double dot = FilterUnit(m_main->classifier, m_main->threshold);
    if (dot <= 0)
        return;
    const double unit = std::clamp(dot, kMinDotMs, kMaxDotMs);
    if (std::abs(kFilterDots * unit - m_main->detector.filterMs()) > kRetuneRatio * unit) {
        m_main->tune(unit);
    }
}

void MorseDecoder::collect(Pipeline& pipeline)
{
    std::string notation = pipeline.classifier.takeNotation();
    auto characters = pipeline.classifier.takeCharacters();
    if (pipeline.sequence) {
        notation = pipeline.sequence->takeNotation();
        characters = pipeline.sequence->takeCharacters();
    }
    keep(notation, characters, true);
}

void MorseDecoder::keep(const std::string& notation, const std::vector<DecodedCharacter>& characters, bool write)
{
    // A keyed signal parts most of its marks by gaps inside characters (about two gaps in three in
    // a text); static crashes and other lone bursts come one by one. While few of the recent gaps
    // were inside characters, what comes is not written: a character with several marks counts
    // more than a lone mark, so a keyed signal opens the squelch within a character or two. The
    // characters heard while it was shut are held back (the latest few): when a signal opens it,
    // its first characters, which opened it, are written before it. A lone mark between two word
    // gaps is a burst and is not held.
    size_t next = 0;
    size_t from = 0;
    for (size_t slash = notation.find('/'); slash != std::string::npos; slash = notation.find('/', from)) {
        const std::string code = notation.substr(from, slash - from);
        from = slash + 1;
        if (code.empty()) {
            // Lone bursts come with pauses on both sides, a text's words with several characters.
            m_keyed -= kKeyedFall * m_keyed;
            endLone(write);
            if (write && m_lastKept)
                m_notation += '/';
            m_lastKept = false;
            if (!m_open && !m_pending.empty()) {
                Pending& last = m_pending.back();
                if (last.wordStart && last.code.size() == 1)
                    m_pending.pop_back();
                else
                    last.wordAfter = true;
            }
            continue;
        }
        for (size_t gap = 1; gap < code.size(); ++gap)
            m_keyed += kKeyedRise * (1 - m_keyed);
        m_keyed -= kKeyedFall * m_keyed;
        const DecodedCharacter character = next < characters.size() ? characters[next] : DecodedCharacter {code, 0};
        const bool hasCharacter = next < characters.size();
        ++next;
        // Opened by a clearly keyed stretch, closed only once the bursts have been lone a while.
        const bool wasOpen = m_open;
        m_open = m_keyed >= (m_open ? kClosedKeyed : kOpenKeyed);
        if (!m_open) {
            // A lone mark held while it was open starts what is now held back.
            if (m_lone) {
                m_pending.push_back(*m_lone);
                m_lone.reset();
            }
            const bool wordStart = m_pending.empty() || m_pending.back().wordAfter || wasOpen;
            m_pending.push_back({code, character, hasCharacter, wordStart, false, m_samples});
            if (m_pending.size() > kPendingCharacters)
                m_pending.erase(m_pending.begin());
            m_lastKept = false;
            continue;
        }
        if (!wasOpen && write) {
            // Only what came just before it: each held character must follow closely on the one
            // before the opening character.
            const double dot = m_main ? m_main->classifier.dotMs() : 0;
            const auto chain = static_cast<long long>(kPendingDots * dot / 1000 * m_rate);
            size_t first = m_pending.size();
            for (long long after = m_samples; first > 0 && dot > 0 && after - m_pending[first - 1].at <= chain; --first)
                after = m_pending[first - 1].at;
            for (size_t i = first; i < m_pending.size(); ++i) {
                writeHeld(m_pending[i]);
            }
        }
        m_pending.clear();
        if (wasOpen && code.size() == 1 && !m_lastKept && !m_lone) {
            // A lone mark after a word gap is written once the next character shows it is no burst.
            m_lone = Pending {code, character, hasCharacter, true, false, m_samples};
            continue;
        }
        if (m_lone && write)
            writeHeld(*m_lone);
        m_lone.reset();
        m_lastKept = true;
        if (write) {
            m_notation += code;
            m_notation += '/';
            if (hasCharacter)
                m_characters.push_back(character);
        }
    }
    // What a first pass only weighed is decoded again.
    if (!write) {
        m_pending.clear();
        m_lone.reset();
    }
}

void MorseDecoder::endLone(bool write)
{
    // A word of one lone mark: a burst, unless the signal around it was clearly keyed.
    if (!m_lone)
        return;
    if (write && m_keyed >= kOpenKeyed) {
        writeHeld(*m_lone);
        m_lastKept = true;
    }
    m_lone.reset();
}

void MorseDecoder::writeHeld(const Pending& held)
{
    m_notation += held.code;
    m_notation += held.wordAfter ? "//" : "/";
    if (held.hasCharacter)
        m_characters.push_back(held.character);
}

void MorseDecoder::process(const float* samples, size_t n)
{
    float peak = 0;
    for (size_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    m_inputLevel = std::min(peak, 1.0f);

    m_samples += static_cast<long long>(n);
    m_finder.process(samples, n);
    const bool newSender = m_finder.changes() != m_finderChanges;
    m_finderChanges = m_finder.changes();
    const size_t lookBack = static_cast<size_t>(kLookBackSeconds * m_rate);
    if (m_main && !newSender) {
        m_main->detector.setFrequency(m_finder.frequency());
        m_main->process(samples, n);
        follow();
        collect(*m_main);
        m_recent.insert(m_recent.end(), samples, samples + n);
        if (m_recent.size() > 2 * lookBack)
            m_recent.erase(m_recent.begin(), m_recent.end() - static_cast<std::ptrdiff_t>(lookBack));
        return;
    }
    if (newSender) {
        // Another sender at another pitch: what was heard of the last one is written, and the
        // new one is learnt afresh (speed, levels) from the stretch before the finder noticed it,
        // which holds its first characters.
        std::vector<float>& before = m_main ? m_recent : m_held;
        // A sender taking over from one being read is followed as soon as his speed shows.
        m_quick = m_main != nullptr && m_open;
        std::vector<float> back(before.end() - static_cast<std::ptrdiff_t>(std::min(lookBack, before.size())), before.end());
        if (m_main) {
            m_main->finish();
            collect(*m_main);
            keep("/", {}, true);
            m_main.reset();
        }
        m_probes.clear();
        m_recent.clear();
        m_held.swap(back);
    }

    m_held.insert(m_held.end(), samples, samples + n);
    if (!m_finder.found()) {
        // Nothing heard yet: keep only the latest stretch, where a tone may be starting.
        const size_t latest = static_cast<size_t>(m_rate) * 2;
        if (m_held.size() > 2 * latest)
            m_held.erase(m_held.begin(), m_held.end() - static_cast<std::ptrdiff_t>(latest));
        return;
    }
    if (m_probes.empty()) {
        startProbes();
    } else {
        for (auto& probe : m_probes) {
            probe->detector.setFrequency(m_finder.frequency());
            probe->process(samples, n);
        }
    }
    const bool allReady = std::all_of(m_probes.begin(), m_probes.end(), [](const auto& probe) {
        return probe->classifier.ready() && probe->classifier.fitCount() >= kProbeRuns;
    });
    const double heard = static_cast<double>(m_held.size() - m_heldAtTone) / m_rate;
    const Pipeline* best = bestProbe();
    const bool quick = m_quick && best != nullptr && best->classifier.fitCount() >= kQuickRuns;
    if (best != nullptr && (allReady || quick || heard > kProbeSeconds))
        startMain(chooseUnit(*best));
    else if (static_cast<double>(m_held.size()) > kHeldSeconds * m_rate)
        startMain(kDefaultFilterMs);
}

void MorseDecoder::finish()
{
    if (!m_main && !m_probes.empty()) {
        for (auto& probe : m_probes)
            probe->finish();
        if (const Pipeline* best = bestProbe())
            startMain(chooseUnit(*best));
    }
    if (m_main) {
        m_main->finish();
        collect(*m_main);
    }
    endLone(true);
    // The silence after the last character is no word gap: the text ends there.
    while (!m_notation.empty() && m_notation.back() == '/')
        m_notation.pop_back();
}

std::string MorseDecoder::takeNotation()
{
    std::string out;
    out.swap(m_notation);
    return out;
}

std::vector<DecodedCharacter> MorseDecoder::takeCharacters()
{
    std::vector<DecodedCharacter> out;
    out.swap(m_characters);
    return out;
}

double MorseDecoder::toneHz() const
{
    return m_main ? m_main->detector.frequency() : m_finder.frequency();
}

double MorseDecoder::wpm() const
{
    const double dot = m_main ? m_main->classifier.dotMs() : 0;
    return dot > 0 ? 1200.0 / dot : 0;
}

bool MorseDecoder::keyDown() const
{
    return m_main && m_main->threshold.keyDown();
}
