#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/audio/AudioSink.h"

namespace testkit {

// Keeps every frame a loopback renders, and measures stretches of it (by sample frames).
class AudioCapture : public engine::AudioSink {
public:
    static constexpr int kRate = 48000;

    AudioCapture() { m_samples.reserve(static_cast<size_t>(kRate) * 2 * 120); }

    void Write(const int16_t* interleaved, int frames) override {
        m_samples.insert(m_samples.end(), interleaved, interleaved + 2 * frames);
    }

    size_t frames() const { return m_samples.size() / 2; }
    static size_t FramesOf(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

    // Root mean square of both channels over [from, to), in dBFS (-inf for digital silence).
    double RmsDb(size_t from, size_t to) const {
        double sum = 0.0;
        size_t count = 0;
        ForEach(from, to, [&](double sample) {
            sum += sample * sample;
            ++count;
        });
        return count && sum > 0.0 ? 10.0 * std::log10(sum / static_cast<double>(count))
                                  : -std::numeric_limits<double>::infinity();
    }
    // The largest absolute sample over [from, to), in dBFS.
    double PeakDb(size_t from, size_t to) const {
        double peak = 0.0;
        ForEach(from, to, [&](double sample) { peak = std::max(peak, std::fabs(sample)); });
        return peak > 0.0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    }
    // Sign changes of the left channel per second over [from, to): scales with the pitch of a
    // resampled sound.
    double ZeroCrossingsPerSecond(size_t from, size_t to) const {
        to = std::min(to, frames());
        int crossings = 0;
        for (size_t i = from + 1; i < to; ++i)
            crossings += (m_samples[2 * i] >= 0) != (m_samples[2 * (i - 1)] >= 0) ? 1 : 0;
        return to > from ? crossings * static_cast<double>(kRate) / static_cast<double>(to - from) : 0.0;
    }

private:
    template <typename F>
    void ForEach(size_t from, size_t to, F&& f) const {
        to = std::min(to, frames());
        for (size_t i = 2 * from; i < 2 * to; ++i) f(m_samples[i] / 32768.0);
    }

    std::vector<int16_t> m_samples;
};

}  // namespace testkit
