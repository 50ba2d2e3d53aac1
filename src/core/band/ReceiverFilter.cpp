#include "core/band/ReceiverFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{
constexpr double kLowestEdgeHz = 150;
using Complex = std::complex<double>;
} // namespace

ReceiverFilter::ReceiverFilter(int rate, double lowHz, double highHz, double pitchHz)
    : m_rate(std::max(rate, 1000))
{
    const double nyquist = m_rate / 2.0;
    m_low = std::clamp(lowHz, 1.0, nyquist * 0.9);
    m_high = std::clamp(highHz, m_low + 1.0, nyquist * 0.95);
    Design(pitchHz);
    m_noiseGain = MeasureNoiseGain();
}

ReceiverFilter ReceiverFilter::ForPitch(int rate, double pitchHz, double bandwidthHz)
{
    double low = pitchHz - bandwidthHz / 2;
    if (low < kLowestEdgeHz)
        low = kLowestEdgeHz;
    return ReceiverFilter(rate, low, low + bandwidthHz, pitchHz);
}

void ReceiverFilter::Design(double pitchHz)
{
    // Band edges pre-warped for the bilinear transform (T = 1: s = 2 (z - 1) / (z + 1)).
    const double wl = 2 * std::tan(std::numbers::pi * m_low / m_rate);
    const double wh = 2 * std::tan(std::numbers::pi * m_high / m_rate);
    const double w0squared = wl * wh;
    const double bw = wh - wl;
    // Each pole p of the prototype gives two band-pass poles, the roots of s^2 - p bw s + w0^2;
    // the four in the upper half plane pair with their conjugates into the four sections.
    std::vector<Complex> upper;
    constexpr int kOrder = 4;
    for (int k = 0; k < kOrder; ++k) {
        const double angle = std::numbers::pi * (2.0 * k + kOrder + 1) / (2.0 * kOrder);
        const Complex p(std::cos(angle), std::sin(angle));
        const Complex b = p * bw;
        const Complex root = std::sqrt(b * b - 4.0 * w0squared);
        for (const Complex s : {(b + root) / 2.0, (b - root) / 2.0}) {
            if (s.imag() > 0)
                upper.push_back(s);
        }
    }
    for (size_t i = 0; i < m_sections.size() && i < upper.size(); ++i) {
        const Complex z = (2.0 + upper[i]) / (2.0 - upper[i]);
        Section& section = m_sections[i];
        section.b0 = 1;
        section.b2 = -1;
        section.a1 = -2 * z.real();
        section.a2 = std::norm(z);
    }
    // Unity gain at the pitch, shared evenly by the sections.
    const double gain = Gain(std::clamp(pitchHz, m_low, m_high));
    const double each = gain > 0 ? std::pow(1.0 / gain, 1.0 / m_sections.size()) : 1.0;
    for (Section& section : m_sections) {
        section.b0 *= each;
        section.b2 *= each;
    }
}

double ReceiverFilter::Gain(double hz) const
{
    const Complex z1 = std::polar(1.0, -2 * std::numbers::pi * hz / m_rate);
    const Complex z2 = z1 * z1;
    double gain = 1;
    for (const Section& s : m_sections)
        gain *= std::abs((s.b0 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2));
    return gain;
}

double ReceiverFilter::MeasureNoiseGain() const
{
    ReceiverFilter copy = *this;
    for (Section& s : copy.m_sections)
        s.s1 = s.s2 = 0;
    // The impulse response until it has died away (a narrow filter rings for tens of ms).
    double sum = 0;
    std::vector<float> block(4096, 0.0f);
    block[0] = 1;
    for (int round = 0; round < 64; ++round) {
        copy.Process(block.data(), block.size());
        double part = 0;
        for (float v : block)
            part += static_cast<double>(v) * v;
        sum += part;
        std::fill(block.begin(), block.end(), 0.0f);
        if (part < sum * 1e-12)
            break;
    }
    return sum;
}

void ReceiverFilter::Process(float* data, size_t n)
{
    for (Section& s : m_sections) {
        double s1 = s.s1;
        double s2 = s.s2;
        const double b0 = s.b0;
        const double b2 = s.b2;
        const double a1 = s.a1;
        const double a2 = s.a2;
        for (size_t i = 0; i < n; ++i) {
            // Transposed direct form II.
            const double x = data[i];
            const double y = b0 * x + s1;
            s1 = s2 - a1 * y;
            s2 = b2 * x - a2 * y;
            data[i] = static_cast<float>(y);
        }
        s.s1 = s1;
        s.s2 = s2;
    }
}
