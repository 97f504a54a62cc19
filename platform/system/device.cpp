#include "platform/system/device.h"

#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/system/detail/sha256.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

extern char** environ;

namespace game {
namespace {

// Mixed into the machine id before hashing, so this game's identifier cannot
// be matched with another program's digest of the same machine id.
inline constexpr const char* DEVICE_ID_KEY = "physicsshooter-device-id:";
// Half of the 64 hex digits of a SHA-256 digest, which leaves 128 bits.
inline constexpr std::size_t DEVICE_ID_DIGITS = 32;
// Entries must be in lower case, since the scheme is lowered before it is compared with them.
inline constexpr const char* ALLOWED_SCHEMES[] = {"http", "https", "market"};

// The mutex guards both strings; hold it for every read and write of them.
struct Overrides {
  std::mutex mutex;
  std::string appVersion = DEFAULT_APP_VERSION;
  std::string packageIdentifier = DEFAULT_PACKAGE_IDENTIFIER;
};

// Built on first use, which C++ makes thread-safe, so it also works for calls made during static
// initialisation elsewhere.
Overrides& State() {
  static Overrides overrides;
  return overrides;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes from 0x80 up.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A missing or unreadable file gives an empty string, which callers take as the cue for their
// fallback.
std::string FirstLine(const char* path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::string HostName() {
  char name[256] = {};
  // One byte is held back from the zeroed buffer, so the name is terminated even if it was cut
  // short.
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// PRETTY_NAME from os-release, without its quotes.
std::string DistributionName() {
  // The second path is read only if the first has no PRETTY_NAME line or cannot be opened.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      // 12 is the length of "PRETTY_NAME=".
      std::string value = line.substr(12);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
      return value;
    }
  }
  return {};
}

NetworkReachability ProbeInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability result = NetworkReachability::NotReachable;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr) continue;
    const int family = entry->ifa_addr->sa_family;
    const unsigned flags = entry->ifa_flags;
    if ((family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
        !(flags & IFF_LOOPBACK)) {
      // A desktop cannot tell a phone's carrier network apart; any link counts as local.
      result = NetworkReachability::ReachableViaLocalAreaNetwork;
      break;
    }
  }
  freeifaddrs(list);
  return result;
}

#ifdef __EMSCRIPTEN__
// A store address the browser cannot follow is sent to the store's web page instead:
// "market://details?id=X" opens the store's page for X.
std::string BrowserAddress(const std::string& url) {
  constexpr std::string_view MARKET = "market://";
  if (url.rfind(MARKET, 0) != 0) return url;
  return "https://play.google.com/store/apps/" + url.substr(MARKET.size());
}

// Opens the address in a new tab of the page's browser. It reaches the script as a string
// argument, never as script text, and the new tab gets no handle on the game's page.
bool SpawnSystemOpener(const std::string& url) {
  const std::string address = BrowserAddress(url);
  const int opened = MAIN_THREAD_EM_ASM_INT(
      {
        // With "noopener" the browser answers null even for a tab it opened, so only a
        // thrown error (a page without window.open, a blocked call) counts as a failure.
        try {
          window.open(UTF8ToString($0), "_blank", "noopener");
          return 1;
        } catch (error) {
          return 0;
        }
      },
      address.c_str());
  if (!opened) Log::Warning("Cannot open the address: the page refused to open a tab");
  return opened != 0;
}
#else
// Starts xdg-open with the address as its one argument: no shell ever parses it.
bool SpawnSystemOpener(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Warning(std::string("Cannot open the address: xdg-open could not be started (") + std::strerror(rc) + ")");
    return false;
  }
  // Reaped off the caller's thread, so the frame never waits for the browser.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
#endif

// Answers the address with its scheme in lower case, or "" when it may not be opened.
std::string NormalisedAllowedUrl(const std::string& url) {
  const std::size_t colon = url.find(':');
  // A colon at position 0 means an empty scheme, refused like a missing one.
  if (colon == std::string::npos || colon == 0) return {};
  const std::string scheme = Lower(std::string_view(url).substr(0, colon));
  if (std::find(std::begin(ALLOWED_SCHEMES), std::end(ALLOWED_SCHEMES), scheme) == std::end(ALLOWED_SCHEMES)) return {};
  // "scheme://" followed by a host (or the market's "details"), not a bare path.
  if (url.compare(colon, 3, "://") != 0 || url.size() <= colon + 3 || url[colon + 3] == '/') return {};
  // Refuses space, control characters and DEL; bytes from 0x80 up pass, so unescaped UTF-8 is
  // accepted.
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7F;
  });
  if (!printable) return {};
  return scheme + url.substr(colon);
}

// The scheme alone goes into the warning: a refused address may carry tokens in its query.
std::string SchemeForLog(const std::string& url) {
  const std::size_t colon = url.find(':');
  // At most 16 characters are kept, and those that are not alphanumeric turn into '?', so a
  // malformed address cannot break up the log line.
  std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, std::min<std::size_t>(colon, 16));
  std::replace_if(
      scheme.begin(), scheme.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '?');
  return scheme.empty() ? "none" : scheme;
}

}  // namespace

NetworkReachability Device::InternetReachability() {
  ReachabilityProbe* probe = Services::Find<ReachabilityProbe>();
  return probe ? probe->Probe() : ProbeInterfaces();
}

std::string Device::DeviceModel() {
  // The static runs the lambda once, and later calls copy the result. Without a product name the
  // vendor is ignored and the architecture, such as "x86_64", is used.
  static const std::string model = [] {
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    if (!product.empty()) return vendor.empty() ? product : product + " (" + vendor + ")";
    utsname name{};
    return uname(&name) == 0 ? std::string(name.machine) : std::string("unknown");
  }();
  return model;
}

std::string Device::DeviceName() { return HostName(); }

std::string Device::DeviceUniqueIdentifier() {
  static const std::string identifier = [] {
    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
    if (machineId.empty()) {
      // Less stable (a rename changes it), but still the same machine on the next run.
      Log::Warning("No machine id on this system; the device identifier is derived from the host name");
      // The prefix keeps a host name from hashing to the same value as a machine id with the same
      // text.
      machineId = "host:" + HostName();
    }
    // Changing the key, the order or the digit count gives every machine a new identifier, which
    // breaks anything stored under the old one.
    return Sha256Hex(DEVICE_ID_KEY + machineId).substr(0, DEVICE_ID_DIGITS);
  }();
  return identifier;
}

std::string Device::OperatingSystem() {
  static const std::string text = [] {
    utsname name{};
    const std::string kernel =
        uname(&name) == 0 ? std::string(name.sysname) + " " + name.release + " " + name.machine : "Linux";
    const std::string distribution = DistributionName();
    return distribution.empty() ? kernel : distribution + " (" + kernel + ")";
  }();
  return text;
}

int Device::ProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf answers -1 when it cannot tell, which becomes 1 so that callers can divide by the
  // count or size a pool with it.
  return count > 0 ? static_cast<int>(count) : 1;
}

int Device::SystemMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // 0 stands for an unknown size, so callers must not take it as a real amount.
  if (pages <= 0 || pageSize <= 0) return 0;
  // The product is formed in long long, as bytes can exceed a 32-bit long. 4194304 pages of 4096
  // bytes give 16384.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
}

std::string Device::SystemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset, and the search moves on to the next.
    if (value && *value) return LanguageName(value);
  }
  return LanguageName("");
}

std::string Device::LanguageName(std::string_view locale) {
  static const std::pair<const char*, const char*> NAMES[] = {
      {"af", "Afrikaans"},     {"ar", "Arabic"},     {"eu", "Basque"},        {"be", "Belarusian"},
      {"bg", "Bulgarian"},     {"ca", "Catalan"},    {"cs", "Czech"},         {"da", "Danish"},
      {"nl", "Dutch"},         {"en", "English"},    {"et", "Estonian"},      {"fo", "Faroese"},
      {"fi", "Finnish"},       {"fr", "French"},     {"de", "German"},        {"el", "Greek"},
      {"he", "Hebrew"},        {"iw", "Hebrew"},     {"hu", "Hungarian"},     {"is", "Icelandic"},
      {"id", "Indonesian"},    {"in", "Indonesian"}, {"it", "Italian"},       {"ja", "Japanese"},
      {"ko", "Korean"},        {"lv", "Latvian"},    {"lt", "Lithuanian"},    {"nb", "Norwegian"},
      {"nn", "Norwegian"},     {"no", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},
      {"ro", "Romanian"},      {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
      {"bs", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},     {"es", "Spanish"},
      {"sv", "Swedish"},       {"th", "Thai"},       {"tr", "Turkish"},       {"uk", "Ukrainian"},
      {"vi", "Vietnamese"},    {"hi", "Hindi"},
  };
  const std::string lower = Lower(locale);
  // The "c." prefix covers forms such as "C.UTF-8".
  if (lower.empty() || lower == "c" || lower == "posix" || lower.rfind("c.", 0) == 0) return "English";
  // Cuts off territory, encoding and modifier: "pt_BR.UTF-8" becomes "pt". Without a separator,
  // end is npos and the whole text is the code.
  const std::size_t end = lower.find_first_of("_-.@");
  const std::string code = lower.substr(0, end);
  if (code == "zh") {
    // The script or the territory tells the two written forms apart.
    const std::string rest = end == std::string::npos ? std::string() : lower.substr(end);
    for (const char* mark : {"hant", "_tw", "_hk", "_mo", "-tw", "-hk", "-mo"}) {
      if (rest.find(mark) != std::string::npos) return "ChineseTraditional";
    }
    for (const char* mark : {"hans", "_cn", "_sg", "-cn", "-sg"}) {
      if (rest.find(mark) != std::string::npos) return "ChineseSimplified";
    }
    return "Chinese";
  }
  for (const auto& [key, name] : NAMES) {
    // code is a std::string, so this compares text and not pointers.
    if (code == key) return name;
  }
  return "Unknown";
}

std::string Device::AppVersion() {
  std::lock_guard lock(State().mutex);
  // The returned copy is made before the lock is released, so a concurrent setter cannot change it
  // midway.
  return State().appVersion;
}

void Device::SetAppVersion(std::string version) {
  std::lock_guard lock(State().mutex);
  State().appVersion = std::move(version);
}

std::string Device::PackageIdentifier() {
  std::lock_guard lock(State().mutex);
  return State().packageIdentifier;
}

void Device::SetPackageIdentifier(std::string identifier) {
  std::lock_guard lock(State().mutex);
  State().packageIdentifier = std::move(identifier);
}

bool Device::OpenURL(const std::string& url) {
  // From here on only the normalised address is used; the raw one serves just to name its scheme
  // in the warning.
  const std::string allowed = NormalisedAllowedUrl(url);
  if (allowed.empty()) {
    Log::Warning("Refusing to open an address with scheme '" + SchemeForLog(url) +
                 "': only http, https and market addresses are opened");
    return false;
  }
  UrlOpener* opener = Services::Find<UrlOpener>();
  if (!opener) return SpawnSystemOpener(allowed);
  // Open reports nothing back, so true means only that the address was handed over.
  opener->Open(allowed);
  return true;
}

}  // namespace game
