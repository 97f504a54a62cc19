#include "platform/audio/sound_bank.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/base/random.h"

namespace game {
namespace {

using Json = nlohmann::json;

inline constexpr double TWO_PI = 6.28318530717958647692;
inline constexpr int DEFAULT_SAMPLE_RATE = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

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
  std::uint64_t seed = 1;
};

/// A reading fault: which field, and what is wrong with it.
struct Fault {
  std::string field;
  std::string problem;
};

/// Reads the fields of one JSON object, recording the first fault.
class FieldReader {
 public:
  FieldReader(const Json& object, std::string prefix, std::optional<Fault>& fault)
      : object_(object), prefix_(std::move(prefix)), fault_(fault) {}

  double Number(const char* name, double fallback, double min, double max, bool required = false) {
    seen_.insert(name);
    if (fault_) return fallback;
    const auto it = object_.find(name);
    if (it == object_.end()) {
      if (required) Fail(name, "is missing");
      return fallback;
    }
    if (!it->is_number()) {
      Fail(name, "must be a number");
      return fallback;
    }
    const double value = it->get<double>();
    if (!(value >= min && value <= max)) {
      Fail(name, "must be between " + Format(min) + " and " + Format(max) + ", not " + Format(value));
      return fallback;
    }
    return value;
  }

  std::string String(const char* name, bool required) {
    seen_.insert(name);
    if (fault_) return {};
    const auto it = object_.find(name);
    if (it == object_.end()) {
      if (required) Fail(name, "is missing");
      return {};
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
      Fail(name, "must be a non-empty text");
      return {};
    }
    return it->get<std::string>();
  }

  const Json* Array(const char* name) {
    seen_.insert(name);
    if (fault_) return nullptr;
    const auto it = object_.find(name);
    if (it == object_.end()) {
      Fail(name, "is missing");
      return nullptr;
    }
    if (!it->is_array() || it->empty()) {
      Fail(name, "must be a non-empty array");
      return nullptr;
    }
    return &*it;
  }

  /// Fields not read are typing mistakes: they would otherwise be silently ignored.
  void RejectUnknown() {
    if (fault_) return;
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      if (!seen_.count(it.key())) {
        Fail(it.key(), "is not a known field");
        return;
      }
    }
  }

  void Fail(const std::string& name, std::string problem) {
    if (!fault_) fault_ = Fault{prefix_ + name, std::move(problem)};
  }

 private:
  static std::string Format(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

  const Json& object_;
  std::string prefix_;
  std::optional<Fault>& fault_;
  std::set<std::string> seen_;
};

std::optional<Wave> WaveNamed(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "square") return Wave::Square;
  if (name == "triangle") return Wave::Triangle;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  return std::nullopt;
}

Layer ReadLayer(const Json& json, const std::string& prefix, std::uint64_t seed, std::optional<Fault>& fault) {
  Layer layer;
  if (!json.is_object()) {
    fault = Fault{prefix.substr(0, prefix.size() - 1), "must be an object"};
    return layer;
  }
  FieldReader r(json, prefix, fault);
  const std::string waveName = r.String("wave", true);
  if (!fault) {
    if (const auto wave = WaveNamed(waveName)) {
      layer.wave = *wave;
    } else {
      r.Fail("wave", "must be one of sine, square, triangle, saw, noise, not \"" + waveName + "\"");
    }
  }
  const bool tonal = layer.wave != Wave::Noise;
  layer.start = r.Number("start", 0.0, 0.0, 10.0);
  layer.duration = r.Number("duration", 0.1, 0.001, 10.0, true);
  // Noise takes a frequency too: how often a new random value is drawn (0: every sample).
  layer.frequency = r.Number("frequency", tonal ? 440.0 : 0.0, tonal ? 1.0 : 0.0, 20000.0, tonal);
  layer.frequencyEnd = r.Number("frequencyEnd", layer.frequency, tonal ? 1.0 : 0.0, 20000.0);
  layer.gain = r.Number("gain", 1.0, 0.0, 4.0);
  layer.attack = r.Number("attack", 0.002, 0.0, 10.0);
  layer.decay = r.Number("decay", 0.0, 0.0, 10.0);
  layer.release = r.Number("release", 0.01, 0.0, 10.0);
  layer.lowpass = r.Number("lowpass", 0.0, 1.0, 22000.0);
  layer.lowpassEnd = r.Number("lowpassEnd", layer.lowpass, 1.0, 22000.0);
  layer.highpass = r.Number("highpass", 0.0, 1.0, 22000.0);
  layer.vibratoRate = r.Number("vibratoRate", 0.0, 0.0, 100.0);
  layer.vibratoDepth = r.Number("vibratoDepth", 0.0, 0.0, 1.0);
  layer.duty = r.Number("duty", 0.5, 0.05, 0.95);
  layer.drive = r.Number("drive", 1.0, 1.0, 50.0);
  layer.seed = static_cast<std::uint64_t>(r.Number("seed", static_cast<double>(seed % 1000000), 0.0, 1e9));
  r.RejectUnknown();
  return layer;
}

void Synthesise(const Layer& layer, int rate, std::vector<float>& out) {
  const auto first = static_cast<std::size_t>(std::llround(layer.start * rate));
  const auto count = static_cast<std::size_t>(std::llround(layer.duration * rate));
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  RandomSource random(layer.seed + 1);
  double phase = 0.0;
  double held = 0.0;
  double lowState = 0.0;
  double highState = 0.0;
  const double sweep = layer.frequency > 0 && layer.frequencyEnd > 0 ? layer.frequencyEnd / layer.frequency : 1.0;
  const double lowSweep = layer.lowpass > 0 && layer.lowpassEnd > 0 ? layer.lowpassEnd / layer.lowpass : 1.0;
  const double highAlpha = layer.highpass > 0 ? 1.0 - std::exp(-TWO_PI * layer.highpass / rate) : 0.0;
  const double driveNorm = layer.drive > 1.0 ? std::tanh(layer.drive) : 1.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double progress = layer.duration > 0 ? t / layer.duration : 0.0;
    // Exponential sweeps sound even: each octave takes the same time.
    double frequency = layer.frequency * std::pow(sweep, progress);
    if (layer.vibratoDepth > 0) frequency *= 1.0 + layer.vibratoDepth * std::sin(TWO_PI * layer.vibratoRate * t);
    const double previous = phase;
    phase += frequency / rate;
    phase -= std::floor(phase);
    double x = 0.0;
    switch (layer.wave) {
      case Wave::Sine: x = std::sin(TWO_PI * phase); break;
      case Wave::Square: x = phase < layer.duty ? 1.0 : -1.0; break;
      case Wave::Triangle: x = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
      case Wave::Saw: x = 2.0 * phase - 1.0; break;
      case Wave::Noise:
        if (frequency <= 0 || phase < previous || i == 0) held = random.Range(-1.0f, 1.0f);
        x = held;
        break;
    }
    if (layer.lowpass > 0) {
      const double cutoff = layer.lowpass * std::pow(lowSweep, progress);
      lowState += (1.0 - std::exp(-TWO_PI * cutoff / rate)) * (x - lowState);
      x = lowState;
    }
    if (layer.highpass > 0) {
      highState += highAlpha * (x - highState);
      x -= highState;
    }
    if (layer.drive > 1.0) x = std::tanh(layer.drive * x) / driveNorm;
    double envelope = layer.attack > 0 && t < layer.attack ? t / layer.attack : 1.0;
    if (layer.decay > 0 && t > layer.attack) envelope *= std::exp(-(t - layer.attack) / layer.decay);
    const double left = layer.duration - t;
    if (layer.release > 0 && left < layer.release) envelope *= std::max(0.0, left / layer.release);
    out[first + i] += static_cast<float>(x * envelope * layer.gain);
  }
}

/// FNV-1a: the same noise for a clip name on every platform.
std::uint64_t NameSeed(const std::string& name) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string Describe(const std::string& file, const std::string& record, const Fault& fault) {
  return file + ": " + record + (record.empty() ? "" : ": ") + "field \"" + fault.field + "\" " + fault.problem;
}

}  // namespace

std::string SoundBank::DefaultPath() { return std::string(GAME_DATA_DIR) + "/sounds.json"; }

std::unique_ptr<SoundBank> SoundBank::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

std::unique_ptr<SoundBank> SoundBank::Parse(std::string_view text, const std::string& file, std::string* error) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<SoundBank> {
    if (error) *error = message;
    return nullptr;
  };
  const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return fail(file + ": is not valid JSON");
  if (!root.is_object()) return fail(file + ": must hold an object with \"clips\"");

  std::optional<Fault> fault;
  FieldReader top(root, "", fault);
  const int rate = static_cast<int>(top.Number("sampleRate", DEFAULT_SAMPLE_RATE, 8000, 96000));
  const Json* clips = top.Array("clips");
  top.RejectUnknown();
  if (fault) return fail(Describe(file, "", *fault));

  auto bank = std::unique_ptr<SoundBank>(new SoundBank());
  std::set<std::string> names;
  for (std::size_t i = 0; i < clips->size(); ++i) {
    const Json& clip = (*clips)[i];
    std::string record = "clip " + std::to_string(i);
    if (!clip.is_object()) return fail(file + ": " + record + " must be an object");
    FieldReader r(clip, "", fault);
    const std::string name = r.String("name", true);
    if (!name.empty()) record += " \"" + name + "\"";
    if (!fault && !names.insert(name).second) r.Fail("name", "repeats an earlier clip's name");
    const double volume = r.Number("volume", 1.0, 0.0, 2.0);
    const Json* layers = r.Array("layers");
    r.RejectUnknown();
    if (fault) return fail(Describe(file, record, *fault));

    std::vector<float> samples;
    const std::uint64_t seed = NameSeed(name);
    for (std::size_t k = 0; k < layers->size(); ++k) {
      const Layer layer = ReadLayer((*layers)[k], "layers[" + std::to_string(k) + "].", seed + k, fault);
      if (fault) return fail(Describe(file, record, *fault));
      Synthesise(layer, rate, samples);
    }
    // Loud sums are scaled down to just under full scale rather than clipped.
    float peak = 0.0f;
    for (float& s : samples) {
      s *= static_cast<float>(volume);
      peak = std::max(peak, std::fabs(s));
    }
    if (peak > 0.98f) {
      for (float& s : samples) s *= 0.98f / peak;
    }
    bank->clips_.push_back(std::make_shared<AudioClip>(name, std::move(samples), rate));
  }
  return bank;
}

std::shared_ptr<AudioClip> SoundBank::Get(std::string_view name) const {
  for (const auto& clip : clips_) {
    if (clip->name() == name) return clip;
  }
  return nullptr;
}

}  // namespace game
