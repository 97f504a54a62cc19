/*
 * Turns a JSON sound table into finished audio clips in two stages. ReadTable and the readers it
 * calls first check the text into a TablePlan of plain numbers and add up the samples it will
 * cost; SynthesiseTable then renders that plan, sharing the clips among a few threads. Load and
 * Parse differ only in where the text comes from, and both synthesise only after the entire table
 * has passed, so a fault costs no rendering.
 */
#include "platform/audio/sound_bank.h"

#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/base/random.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <unordered_set>
#include <utility>

namespace game {
namespace {

inline constexpr double TWO_PI = 6.28318530717958647692;
inline constexpr int DEFAULT_SAMPLE_RATE = 44100;

// The order must match WAVE_NAMES, since a name's position in that array stands for the enumerator
// with the same value.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

// The defaults are what an omitted field keeps, because a read leaves its target alone when the
// field is absent. Zero in decay, lowpass, highpass or vibratoDepth switches that stage off in
// SynthesiseVoice.
struct Layer {
  Wave wave = Wave::Sine;
  double start = 0.0;
  double duration = 0.1;
  double frequency = 440.0;
  double frequencyEnd = 440.0;
  double gain = 1.0;
  double attack = 0.002;
  double decay = 0.0;
  double release = 0.01;
  double lowpass = 0.0;
  double lowpassEnd = 0.0;
  double highpass = 0.0;
  double vibratoRate = 0.0;
  double vibratoDepth = 0.0;
  double duty = 0.5;
  double drive = 1.0;
  /// Copies of the layer sounding together, spread in pitch and start: a crowd from one voice.
  int voices = 1;
  double detune = 0.0;
  double jitter = 0.0;
  /// Resonances as (frequency, gain), swept towards formantsEnd: the vowel of a voice.
  std::vector<Vector2> formants;
  std::vector<Vector2> formantsEnd;
  double formantQ = 5.0;
  std::uint64_t seed = 1;
};

/// One clip as the table describes it, before any sample is made.
struct ClipPlan {
  std::string name;
  double volume = 1.0;
  std::vector<Layer> layers;
};

struct TablePlan {
  int sampleRate = DEFAULT_SAMPLE_RATE;
  std::vector<ClipPlan> clips;
  std::unordered_set<std::string> names;
  /// Samples the layers make, and samples the clips hold, so far.
  std::uint64_t synthesised = 0;
  std::uint64_t held = 0;
};

constexpr std::array<const char*, 5> WAVE_NAMES = {"sine", "square", "triangle", "saw", "noise"};

/// FNV-1a: the same noise for a clip name on every platform.
std::uint64_t NameSeed(const std::string& name) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Rounds to the nearest sample as SynthesiseVoice does, so the cost counted beforehand matches
// what is made: 0.1 s at 44100 Hz is 4410 samples.
std::uint64_t SampleCount(double seconds, int rate) { return static_cast<std::uint64_t>(std::llround(seconds * rate)); }

// Needs no check between reads: once the document has a fault, later lookups return nothing and
// the defaults stay. The wave comes first because it decides the limits of the frequency and
// whether it is required.
Layer ReadLayer(DataRecord& r, std::uint64_t seed) {
  using L = NumberLimits;
  constexpr Presence OPTIONAL = Presence::Optional;
  Layer layer;
  r.Choice("wave", layer.wave, WAVE_NAMES);
  const bool tonal = layer.wave != Wave::Noise;
  r.Read("start", layer.start, L::Between(0.0, 10.0), OPTIONAL);
  r.Read("duration", layer.duration, L::Between(0.001, 10.0));
  // Noise takes a frequency too: how often a new random value is drawn (0: every sample).
  layer.frequency = tonal ? 440.0 : 0.0;
  r.Read("frequency", layer.frequency, L::Between(tonal ? 1.0 : 0.0, 20000.0), tonal ? Presence::Required : OPTIONAL);
  // Set after the read above, so an omitted frequencyEnd means no sweep; lowpassEnd and
  // formantsEnd get their defaults the same way.
  layer.frequencyEnd = layer.frequency;
  r.Read("frequencyEnd", layer.frequencyEnd, L::Between(tonal ? 1.0 : 0.0, 20000.0), OPTIONAL);
  r.Read("gain", layer.gain, L::Between(0.0, 4.0), OPTIONAL);
  r.Read("attack", layer.attack, L::Between(0.0, 10.0), OPTIONAL);
  r.Read("decay", layer.decay, L::Between(0.0, 10.0), OPTIONAL);
  r.Read("release", layer.release, L::Between(0.0, 10.0), OPTIONAL);
  r.Read("lowpass", layer.lowpass, L::Between(1.0, 22000.0), OPTIONAL);
  layer.lowpassEnd = layer.lowpass;
  r.Read("lowpassEnd", layer.lowpassEnd, L::Between(1.0, 22000.0), OPTIONAL);
  r.Read("highpass", layer.highpass, L::Between(1.0, 22000.0), OPTIONAL);
  r.Read("vibratoRate", layer.vibratoRate, L::Between(0.0, 100.0), OPTIONAL);
  r.Read("vibratoDepth", layer.vibratoDepth, L::Between(0.0, 1.0), OPTIONAL);
  r.Read("duty", layer.duty, L::Between(0.05, 0.95), OPTIONAL);
  r.Read("drive", layer.drive, L::Between(1.0, 50.0), OPTIONAL);
  r.Read("voices", layer.voices, L::Between(1, 16), OPTIONAL);
  r.Read("detune", layer.detune, L::Between(0.0, 0.5), OPTIONAL);
  r.Read("jitter", layer.jitter, L::Between(0.0, 1.0), OPTIONAL);
  r.Read("formants", layer.formants, L::Between(0.0, 20000.0), OPTIONAL);
  layer.formantsEnd = layer.formants;
  r.Read("formantsEnd", layer.formantsEnd, L::Between(0.0, 20000.0), OPTIONAL);
  r.Read("formantQ", layer.formantQ, L::Between(0.5, 50.0), OPTIONAL);
  for (const Vector2& formant : layer.formants) {
    if (formant.x < 20.0f) r.Fail("formants", "holds a frequency below 20 Hz");
  }
  // SynthesiseVoice indexes formantsEnd with the positions of formants, so a shorter list would be
  // read past its end.
  if (layer.formantsEnd.size() != layer.formants.size())
    r.Fail("formantsEnd", "holds " + std::to_string(layer.formantsEnd.size()) + " formants where formants holds " +
                              std::to_string(layer.formants.size()));
  // The remainder keeps the 64-bit seed within the int that Read fills: 12345678 becomes 345678.
  int chosenSeed = static_cast<int>(seed % 1000000);
  r.Read("seed", chosenSeed, L::Between(0.0, 1e9), OPTIONAL);
  layer.seed = static_cast<std::uint64_t>(chosenSeed);
  return layer;
}

void ReadClip(DataRecord& r, TablePlan& table) {
  ClipPlan clip;
  r.Read("name", clip.name);
  if (!r.ok()) return;
  r.SetLabel("clip \"" + clip.name + "\"");
  if (!table.names.insert(clip.name).second) r.Fail("name", "repeats an earlier clip's name");
  r.Read("volume", clip.volume, NumberLimits::Between(0.0, 2.0), Presence::Optional);
  const std::uint64_t seed = NameSeed(clip.name);
  r.Records(
      "layers", [&](DataRecord& layer, std::size_t k) { clip.layers.push_back(ReadLayer(layer, seed + k)); }, 1);
  if (!r.ok()) return;

  // The cost is known before a sample is made, so a table asking for hours of
  // sound is refused at once instead of taking the memory and the start-up.
  std::uint64_t length = 0;
  for (const Layer& layer : clip.layers) {
    // A layer of 0.5 s with 8 voices and 0.1 s of jitter at 44100 Hz costs 8 x 22050 = 176400
    // samples to make, yet holds only 22050 + 4410 = 26460. Layers overlap, so the clip's length
    // is the latest end among them, with the jitter taken at its maximum.
    table.synthesised += SampleCount(layer.duration, table.sampleRate) * static_cast<std::uint64_t>(layer.voices);
    length = std::max(length, SampleCount(layer.start + (layer.voices > 1 ? layer.jitter : 0.0), table.sampleRate) +
                                  SampleCount(layer.duration, table.sampleRate));
  }
  table.held += length;
  const std::uint64_t asked = std::max(table.synthesised, table.held);
  if (asked > SoundBank::MAX_SAMPLES) {
    r.Fail("layers", "takes the table to " + std::to_string(asked) + " samples (clips x duration x rate); at most " +
                         std::to_string(SoundBank::MAX_SAMPLES) + " are synthesised");
    return;
  }
  table.clips.push_back(std::move(clip));
}

void ReadTable(DataRecord& root, TablePlan& table, const SoundBank::OtherFields& other) {
  // Read before the clips, since ReadClip converts seconds to samples with it.
  root.Read("sampleRate", table.sampleRate, NumberLimits::Between(8000, 96000), Presence::Optional);
  root.Records(
      "clips", [&table](DataRecord& clip, std::size_t) { ReadClip(clip, table); }, 1);
  // Runs after the clips so that the lookup knows all their names. The lookup refers to the table
  // being read, so it must not be kept beyond this call.
  if (other && root.ok()) {
    other(root, [&table](std::string_view name) { return table.names.count(std::string(name)) > 0; });
  }
}

/// A resonant band-pass (constant peak gain), its coefficients set for one centre frequency.
struct Resonance {
  // The coefficient of x1 is zero for this filter and is left out. Tune changes only the
  // coefficients and keeps the history below, so a sweep carries on without a break.
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  void Tune(double frequency, double q, int rate) {
    // Capped below half the sample rate, beyond which frequencies alias: at 8000 Hz a centre of
    // 5000 Hz becomes 3600 Hz.
    const double w = TWO_PI * std::min(frequency, 0.45 * rate) / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos(w) / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double Filter(double x) {
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Swept resonances are retuned this often (samples): smooth to the ear at a fraction of the cost.
inline constexpr std::size_t RETUNE_EVERY = 32;

// Adds one voice to what OUT already holds. A sample passes oscillator, low-pass, high-pass,
// formants, saturation and envelope in that order, skipping the stages that are off, and the
// filter state starts fresh for each voice.
void SynthesiseVoice(const Layer& layer, int rate, double vibratoPhase, std::vector<float>& out) {
  const auto first = static_cast<std::size_t>(std::llround(layer.start * rate));
  const auto count = static_cast<std::size_t>(std::llround(layer.duration * rate));
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  RandomSource random(layer.seed + 1);
  double phase = 0.0;
  double held = 0.0;
  double lowState = 0.0;
  double highState = 0.0;
  // A start of 0 has no ratio, so the frequency then stays 0. From 440 to 880 Hz the ratio is 2,
  // and the pitch halfway is 440 x sqrt(2), about 622 Hz.
  const double sweep = layer.frequency > 0 && layer.frequencyEnd > 0 ? layer.frequencyEnd / layer.frequency : 1.0;
  const double lowSweep = layer.lowpass > 0 && layer.lowpassEnd > 0 ? layer.lowpassEnd / layer.lowpass : 1.0;
  const double highAlpha = layer.highpass > 0 ? 1.0 - std::exp(-TWO_PI * layer.highpass / rate) : 0.0;
  // Dividing by this brings an input of 1 back to 1, so drive bends the curve without raising full
  // scale.
  const double driveNorm = layer.drive > 1.0 ? std::tanh(layer.drive) : 1.0;
  // The sweeps and the decay advance by one factor a sample rather than a pow or
  // exp each: the same curves, at a fraction of the start-up time.
  const double samplesLong = std::max(1.0, layer.duration * rate);
  const double sweepStep = std::pow(sweep, 1.0 / samplesLong);
  const double decayStep = layer.decay > 0 ? std::exp(-1.0 / (layer.decay * rate)) : 1.0;
  double sweptFrequency = layer.frequency;
  double decayed = 1.0;
  double lowAlpha = 0.0;
  std::vector<Resonance> resonances(layer.formants.size());
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double progress = layer.duration > 0 ? t / layer.duration : 0.0;
    // Exponential sweeps sound even: each octave takes the same time.
    double frequency = sweptFrequency;
    // The sweep advances on its own variable, so the vibrato below bends this sample only and does
    // not build up.
    sweptFrequency *= sweepStep;
    if (layer.vibratoDepth > 0)
      frequency *= 1.0 + layer.vibratoDepth * std::sin(TWO_PI * layer.vibratoRate * t + vibratoPhase);
    const double previous = phase;
    phase += frequency / rate;
    // Phase counts cycles and stays within 0..1. At 441 Hz and a rate of 44100 each sample adds
    // 0.01, so it wraps after about 100 samples.
    phase -= std::floor(phase);
    double x = 0.0;
    switch (layer.wave) {
      case Wave::Sine:
        x = std::sin(TWO_PI * phase);
        break;
      case Wave::Square:
        x = phase < layer.duty ? 1.0 : -1.0;
        break;
      case Wave::Triangle:
        x = 1.0 - 4.0 * std::fabs(phase - 0.5);
        break;
      case Wave::Saw:
        x = 2.0 * phase - 1.0;
        break;
      case Wave::Noise:
        // A phase below the previous one means a cycle has ended and a new value is due; until
        // then the old one is held.
        if (frequency <= 0 || phase < previous || i == 0) held = random.Range(-1.0f, 1.0f);
        x = held;
        break;
    }
    if (layer.lowpass > 0) {
      if (i == 0 || (lowSweep != 1.0 && i % RETUNE_EVERY == 0))
        lowAlpha = 1.0 - std::exp(-TWO_PI * layer.lowpass * std::pow(lowSweep, progress) / rate);
      lowState += lowAlpha * (x - lowState);
      x = lowState;
    }
    if (layer.highpass > 0) {
      highState += highAlpha * (x - highState);
      x -= highState;
    }
    if (!resonances.empty()) {
      if (i % RETUNE_EVERY == 0) {
        for (std::size_t k = 0; k < resonances.size(); ++k) {
          const double from = layer.formants[k].x;
          const double to = layer.formantsEnd[k].x;
          resonances[k].Tune(from + (to - from) * progress, layer.formantQ, rate);
        }
      }
      double voiced = 0.0;
      for (std::size_t k = 0; k < resonances.size(); ++k) {
        const double gain = layer.formants[k].y + (layer.formantsEnd[k].y - layer.formants[k].y) * progress;
        voiced += gain * resonances[k].Filter(x);
      }
      x = voiced;
    }
    if (layer.drive > 1.0) x = std::tanh(layer.drive * x) / driveNorm;
    double envelope = layer.attack > 0 && t < layer.attack ? t / layer.attack : 1.0;
    if (layer.decay > 0 && t > layer.attack) {
      envelope *= decayed;
      decayed *= decayStep;
    }
    const double left = layer.duration - t;
    // The fade multiplies the attack and decay instead of replacing them. With a release longer
    // than the layer it starts part-way down: 0.005 s of sound with a 0.01 s release begins at
    // 0.5.
    if (layer.release > 0 && left < layer.release) envelope *= std::max(0.0, left / layer.release);
    out[first + i] += static_cast<float>(x * envelope * layer.gain);
  }
}

void Synthesise(const Layer& layer, int rate, std::vector<float>& out) {
  if (layer.voices <= 1) {
    SynthesiseVoice(layer, rate, 0.0, out);
    return;
  }
  // Voices spread evenly over the detune range, each a little late and out of step
  // with the others, so they blur into a group instead of beating as one chord.
  RandomSource random(layer.seed * 7919 + 3);
  // Voices out of step add up in power rather than amplitude, so 4 voices get half the gain each
  // and sound about as loud as one.
  const double gain = layer.gain / std::sqrt(static_cast<double>(layer.voices));
  for (int v = 0; v < layer.voices; ++v) {
    Layer voice = layer;
    // Runs from -1 to 1: with 3 voices and a detune of 0.02 the pitches are 0.98, 1 and 1.02 times
    // the layer's.
    const double spread = 2.0 * v / (layer.voices - 1) - 1.0;
    const double pitch = 1.0 + layer.detune * spread;
    voice.frequency *= pitch;
    voice.frequencyEnd *= pitch;
    // The random draws come in a fixed order from a seeded source, so reordering these lines
    // changes how existing tables sound.
    voice.start += layer.jitter * random.Range(0.0f, 1.0f);
    voice.vibratoRate *= 1.0 + 0.15 * random.Range(-1.0f, 1.0f);
    voice.gain = gain;
    voice.seed = layer.seed + 101 * static_cast<std::uint64_t>(v + 1);
    SynthesiseVoice(voice, rate, TWO_PI * random.Range(0.0f, 1.0f), out);
  }
}

std::vector<float> SynthesiseClip(const ClipPlan& clip, int rate) {
  std::vector<float> samples;
  for (const Layer& layer : clip.layers) Synthesise(layer, rate, samples);
  // Loud sums are scaled down to just under full scale rather than clipped.
  float peak = 0.0f;
  for (float& s : samples) {
    // Volume comes before the peak is measured, so it cannot push a clip past full scale: a peak
    // of 1.96 is halved to 0.98. Quieter clips keep their level.
    s *= static_cast<float>(clip.volume);
    peak = std::max(peak, std::fabs(s));
  }
  if (peak > 0.98f) {
    for (float& s : samples) s *= 0.98f / peak;
  }
  return samples;
}

// Clips are independent and each is a pure function of its plan, so they are
// made on a few threads at once: the table is part of the game's start-up.
inline constexpr unsigned MAX_SYNTHESIS_THREADS = 4;

// Threads claim clips by taking the next index from a shared atomic counter, so a long clip holds
// up only its own thread. Each result goes to its own slot of a vector that is not resized, which
// needs no lock and keeps the file's order whichever thread ends first.
std::vector<std::shared_ptr<AudioClip>> SynthesiseTable(const TablePlan& table) {
  std::vector<std::vector<float>> made(table.clips.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < table.clips.size(); i = next++)
      made[i] = SynthesiseClip(table.clips[i], table.sampleRate);
  };
  // The count includes the calling thread, so 10 clips on 8 cores give 4 workers, 3 of them new.
  // hardware_concurrency may answer 0 when it cannot tell, hence the floor of 1.
  const unsigned helpers = std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), MAX_SYNTHESIS_THREADS,
                                               static_cast<unsigned>(table.clips.size())});
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < helpers; ++t) threads.emplace_back(work);
  work();
  // The threads use made, next and the table by reference, so they must end before the results are
  // moved out.
  for (std::thread& thread : threads) thread.join();

  std::vector<std::shared_ptr<AudioClip>> clips;
  for (std::size_t i = 0; i < table.clips.size(); ++i)
    clips.push_back(std::make_shared<AudioClip>(table.clips[i].name, std::move(made[i]), table.sampleRate));
  return clips;
}

}  // namespace

std::string SoundBank::DefaultPath() { return DataFolder::PathOf("sounds.json"); }

std::unique_ptr<SoundBank> SoundBank::Load(const std::string& path, std::string* error, const OtherFields& other) {
  TablePlan table;
  std::string problem;
  const auto read = [&other](DataRecord& root, TablePlan& plan) { ReadTable(root, plan, other); };
  if (!DataReader::ReadFileInto(path, table, read, problem)) {
    if (error) *error = problem;
    return nullptr;
  }
  auto bank = std::unique_ptr<SoundBank>(new SoundBank());
  bank->clips_ = SynthesiseTable(table);
  return bank;
}

std::unique_ptr<SoundBank> SoundBank::Parse(std::string_view text, const std::string& file, std::string* error,
                                            const OtherFields& other) {
  TablePlan table;
  std::string problem;
  const auto read = [&other](DataRecord& root, TablePlan& plan) { ReadTable(root, plan, other); };
  if (!DataReader::ReadInto(text, file, table, read, problem)) {
    if (error) *error = problem;
    return nullptr;
  }
  auto bank = std::unique_ptr<SoundBank>(new SoundBank());
  bank->clips_ = SynthesiseTable(table);
  return bank;
}

// Compares names one by one in file order. The caller shares ownership, so a clip it holds
// outlives the bank.
std::shared_ptr<AudioClip> SoundBank::Get(std::string_view name) const {
  for (const auto& clip : clips_) {
    if (clip->name() == name) return clip;
  }
  return nullptr;
}

}  // namespace game
