// The background music: a 64-second piece in A minor at 90 beats a minute (24 bars of Am, F, C, G)
// with a pad, a bass, an arpeggio, a bell melody in the last third and soft drums, encoded as Ogg
// Vorbis. Every note is written into a circular buffer of exactly the piece's length, so the tails
// of the last bar ring on into the first and the loop has no seam.

#include <algorithm>
#include <cmath>
#include <vector>

#include "datagen/Generator.h"
#include "datagen/Random.h"
#include "writers/OggWriter.h"

namespace datagen {

namespace {

constexpr int kRate = 44100;
constexpr float kBeat = 60.0f / 90.0f;
constexpr int kBars = 24;
constexpr float kTwoPi = 6.2831853f;

class CLoopBuffer {
 public:
  explicit CLoopBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  void Add(size_t frame, float l, float r) {
    const size_t i = frame % left.size();
    left[i] += l;
    right[i] += r;
  }
  size_t Frames() const { return left.size(); }
  std::vector<float> left, right;
};

// One period of a soft sawtooth, band-limited: harmonics fall off faster than a true saw's.
struct Wavetable {
  static constexpr int kSize = 2048;
  float samples[kSize + 1];
  explicit Wavetable(int harmonics, float rolloff) {
    for (int i = 0; i <= kSize; ++i) {
      float sum = 0.0f;
      for (int h = 1; h <= harmonics; ++h)
        sum += std::sin(kTwoPi * h * i / kSize) / std::pow(static_cast<float>(h), rolloff);
      samples[i] = sum;
    }
  }
  float At(float phase) const {
    const float position = phase * kSize;
    const int index = static_cast<int>(position);
    const float t = position - index;
    return samples[index] + (samples[index + 1] - samples[index]) * t;
  }
};

float NoteFrequency(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

size_t FrameAt(float seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// A note from a wavetable with an attack-decay-sustain-release envelope.
void PlayTable(CLoopBuffer& out, const Wavetable& table, float start, float length, int midi, float gain,
               float pan, float attack, float release, float detune = 0.0f) {
  const float frequency = NoteFrequency(midi) * (1.0f + detune);
  const size_t first = FrameAt(start), count = FrameAt(length + release);
  float phase = 0.0f;
  const float step = frequency / kRate;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float envelope = std::min(1.0f, t / attack);
    if (t > length) envelope *= std::max(0.0f, 1.0f - (t - length) / release);
    const float sample = table.At(phase) * envelope * gain;
    out.Add(first + i, sample * (1.0f - pan), sample * (1.0f + pan));
    phase += step;
    if (phase >= 1.0f) phase -= 1.0f;
  }
}

// A plucked note: exponential decay, brighter at the start.
void PlayPluck(CLoopBuffer& out, float start, int midi, float gain, float pan, float decay) {
  const float frequency = NoteFrequency(midi);
  const size_t first = FrameAt(start), count = FrameAt(decay * 5.0f);
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float envelope = std::exp(-t / decay) * std::min(1.0f, t * 400.0f);
    const float bright = std::exp(-t / (decay * 0.3f));
    const float sample =
        (std::sin(kTwoPi * frequency * t) + 0.5f * bright * std::sin(kTwoPi * 2.0f * frequency * t) +
         0.25f * bright * std::sin(kTwoPi * 3.0f * frequency * t)) *
        envelope * gain;
    out.Add(first + i, sample * (1.0f - pan), sample * (1.0f + pan));
  }
}

// A bell: two inharmonic partials.
void PlayBell(CLoopBuffer& out, float start, int midi, float gain) {
  const float frequency = NoteFrequency(midi);
  const size_t first = FrameAt(start), count = FrameAt(3.0f);
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float envelope = std::exp(-t * 1.6f) * std::min(1.0f, t * 300.0f);
    const float sample = (std::sin(kTwoPi * frequency * t) +
                          0.35f * std::exp(-t * 3.0f) * std::sin(kTwoPi * 2.76f * frequency * t)) *
                         envelope * gain;
    out.Add(first + i, sample * 0.8f, sample);
  }
}

void PlayKick(CLoopBuffer& out, float start, float gain) {
  const size_t first = FrameAt(start), count = FrameAt(0.35f);
  float phase = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float frequency = 48.0f + 70.0f * std::exp(-t * 30.0f);
    phase += frequency / kRate;
    const float sample = std::sin(kTwoPi * phase) * std::exp(-t * 9.0f) * gain;
    out.Add(first + i, sample, sample);
  }
}

void PlayHat(CLoopBuffer& out, float start, float gain, CRandom& random) {
  const size_t first = FrameAt(start), count = FrameAt(0.08f);
  float previous = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float noise = random.Range(-1.0f, 1.0f);
    const float high = noise - previous;  // a first difference keeps only the hiss
    previous = noise;
    const float sample = high * std::exp(-t * 60.0f) * gain;
    out.Add(first + i, sample * 0.7f, sample);
  }
}

// The piece as interleaved stereo samples, normalised to a peak of 0.85.
std::vector<float> ComposeMusic() {
  const float barLength = 4.0f * kBeat;
  CLoopBuffer buffer(FrameAt(barLength * kBars));
  const Wavetable pad(10, 1.4f);
  // Chord tones (MIDI) of Am, F, C, G, and their bass roots.
  const int chords[4][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {55, 60, 64, 67}, {55, 59, 62, 67}};
  const int roots[4] = {33, 29, 36, 31};
  const int melody[4][4] = {{76, 74, 72, 71}, {69, 72, 74, 72}, {67, 72, 76, 79}, {74, 71, 67, 71}};
  CRandom random(4242u);
  for (int bar = 0; bar < kBars; ++bar) {
    const int chord = bar % 4;
    const float start = bar * barLength;
    for (int voice = 0; voice < 4; ++voice) {
      const float pan = (voice % 2 ? 0.3f : -0.3f);
      PlayTable(buffer, pad, start, barLength, chords[chord][voice], 0.05f, pan, 0.6f, 1.2f, 0.003f);
      PlayTable(buffer, pad, start, barLength, chords[chord][voice], 0.05f, -pan, 0.6f, 1.2f, -0.003f);
    }
    PlayPluck(buffer, start, roots[chord], 0.35f, 0.0f, 0.9f);
    PlayPluck(buffer, start + 2.0f * kBeat, roots[chord] + 12, 0.22f, 0.0f, 0.6f);
    PlayPluck(buffer, start + 3.5f * kBeat, roots[chord] + 7, 0.15f, 0.0f, 0.4f);
    if (bar >= 8) {
      for (int step = 0; step < 8; ++step) {
        const int note = chords[chord][(step * 3) % 4] + 12;
        PlayPluck(buffer, start + step * kBeat * 0.5f, note, 0.06f, step % 2 ? 0.5f : -0.5f, 0.25f);
      }
    }
    if (bar >= 16) {
      for (int step = 0; step < 4; ++step) PlayBell(buffer, start + step * kBeat, melody[chord][step], 0.07f);
    }
    if (bar >= 4) {
      PlayKick(buffer, start, 0.4f);
      PlayKick(buffer, start + 2.0f * kBeat, 0.35f);
      for (int step = 0; step < 8; ++step)
        PlayHat(buffer, start + step * kBeat * 0.5f, step % 2 ? 0.05f : 0.03f, random);
    }
  }

  // Echoes a dotted eighth apart, crossing sides, read around the loop.
  const size_t delay = FrameAt(kBeat * 0.75f);
  const size_t frames = buffer.Frames();
  std::vector<float> interleaved(frames * 2, 0.0f);
  float peak = 0.0f;
  for (size_t i = 0; i < frames; ++i) {
    float l = buffer.left[i], r = buffer.right[i];
    float gain = 0.35f;
    for (size_t echo = 1; echo <= 4; ++echo) {
      const size_t j = (i + frames * 4 - echo * delay) % frames;
      const bool cross = echo % 2 == 1;
      l += gain * (cross ? buffer.right[j] : buffer.left[j]);
      r += gain * (cross ? buffer.left[j] : buffer.right[j]);
      gain *= 0.5f;
    }
    interleaved[i * 2] = l;
    interleaved[i * 2 + 1] = r;
    peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
  }
  const float scale = peak > 0.0f ? 0.85f / peak : 1.0f;
  for (float& sample : interleaved) sample *= scale;
  return interleaved;
}

}  // namespace

void WriteMusic(CDataTree& tree) {
  const std::string relative = "Data/Music/Music.ogg";
  const std::vector<float> samples = ComposeMusic();
  tree.Record(relative, writers::WriteOggVorbis(tree.PrepareFile(relative).c_str(), 2, kRate, samples, 0.3f));
}

}  // namespace datagen
