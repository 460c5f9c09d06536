/*
 * Turns a recipe into mono samples and stores samples as a WAV file. Each layer runs sample by
 * sample through oscillator, lowpass, highpass, envelope and tremolo, and is added to one shared
 * buffer of doubles. The sum may pass 1 while mixing, because a single gain is applied after the
 * last layer.
 */
#include "synth/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace tq::tools {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Softens the jump of a square or saw wave so high notes do not alias into hiss.
double PolyBlep(double phase, double step) {
    // Phase runs from 0 up to 1 and step is its advance per sample, so only samples within one
    // step of the jump change. At phase 0 the result is -1, which puts a saw at 0, midway through
    // its jump.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Noise {
    // Must not be 0: the shifts and xors would then return 0 forever.
    uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

double Envelope(const Voice& v, double t, double length) {
    double level = 1;
    if (v.attack > 0 && t < v.attack) level = t / v.attack;
    else if (v.decay > 0) level = std::exp(-(t - v.attack) / v.decay);
    double left = length - t;
    // Multiplies rather than replaces, so a release that overlaps the attack or decay does not
    // jump.
    if (v.release > 0 && left < v.release) level *= std::max(0.0, left / v.release);
    return level;
}

void MixLayer(const Layer& layer, int rate, uint32_t seed, bool wrap, std::vector<double>& out) {
    const Voice& v = layer.voice;
    const size_t total = out.size();
    const long first = std::lround(layer.start * rate);
    const long count = std::lround(layer.length * rate);
    Noise noise{seed * 2654435761u + 1u};
    double phase = 0;
    double low1 = 0, low2 = 0, highState = 0;
    const double highA = v.highpass > 0 ? 1 - std::exp(-kTwoPi * v.highpass / rate) : 0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        double along = layer.length > 0 ? t / layer.length : 0;
        double freq = layer.from * std::pow(layer.to / layer.from, along);
        if (v.vibratoDepth > 0) freq *= std::pow(2.0, v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12);
        // The cap at half the rate also keeps phase below 1.5 after the advance, so one
        // subtraction is enough to wrap it.
        double step = std::min(0.5, freq / rate);
        double s = 0;
        switch (v.wave) {
        case Wave::Sine:
            s = std::sin(kTwoPi * phase);
            break;
        case Wave::Triangle:
            s = 4 * std::abs(phase - 0.5) - 1;
            break;
        case Wave::Square: {
            // Moves the falling edge to phase 0: with duty 0.25, phase 0.25 becomes 0. Its
            // correction is subtracted because this jump goes down.
            double shifted = std::fmod(phase + 1 - v.duty, 1.0);
            s = (phase < v.duty ? 1 : -1) + PolyBlep(phase, step) - PolyBlep(shifted, step);
            break;
        }
        case Wave::Saw:
            s = 2 * phase - 1 - PolyBlep(phase, step);
            break;
        case Wave::Noise:
            s = noise.Next();
            break;
        }
        // Summing steps keeps the wave continuous while glide and vibrato change the frequency.
        phase += step;
        if (phase >= 1) phase -= 1;

        if (v.lowpassFrom > 0) {
            double cutoff = v.lowpassFrom * std::pow(v.lowpassTo / v.lowpassFrom, along);
            double a = 1 - std::exp(-kTwoPi * std::min(cutoff, rate * 0.45) / rate);
            // Two one-pole filters in series give a steeper cut than one.
            low1 += a * (s - low1);
            low2 += a * (low1 - low2);
            s = low2;
        }
        if (highA > 0) {
            highState += highA * (s - highState);
            s -= highState;
        }
        double level = Envelope(v, t, layer.length) * v.volume;
        if (v.tremoloDepth > 0) level *= 1 - v.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * v.tremoloRate * t));

        long at = first + i;
        // In a loop of 1000 samples, position 1050 lands on 50; otherwise the tail is cut at the
        // end.
        if (wrap) at %= static_cast<long>(total);
        else if (at >= static_cast<long>(total)) break;
        out[static_cast<size_t>(at)] += s * level;
    }
}

void Put16(std::ofstream& out, uint32_t value) {
    char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

} // namespace

std::vector<float> Render(const Recipe& recipe) {
    // At least one sample, so the wrap in MixLayer never divides by zero.
    size_t total = static_cast<size_t>(std::max(1L, std::lround(recipe.length * recipe.rate)));
    std::vector<double> mix(total, 0.0);
    uint32_t seed = 1;
    for (const Layer& layer : recipe.layers) MixLayer(layer, recipe.rate, seed++, recipe.loop, mix);
    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    // Silence gets gain 0 instead of a division by zero.
    double gain = loudest > 0 ? recipe.peak / loudest : 0;
    std::vector<float> samples(total);
    for (size_t i = 0; i < total; ++i) samples[i] = static_cast<float>(mix[i] * gain);
    return samples;
}

std::string WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    if (!out) return "cannot write " + file.string();
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // 36 is the header bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : samples) {
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    // Closing flushes buffered bytes, so a late write failure shows in the check below.
    out.close();
    if (!out) return "cannot write " + file.string();
    return {};
}

} // namespace tq::tools
