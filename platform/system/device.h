#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace game {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

inline constexpr const char* DEFAULT_APP_VERSION = "1.0.0";
inline constexpr const char* DEFAULT_PACKAGE_IDENTIFIER = "com.kelvari.physicsshooter";

/// Facts about the device and the app, and handing addresses to the system.
/// Every call is thread-safe; the facts that cannot change are read once.
class Device {
 public:
  using UrlOpener = std::function<void(const std::string& url)>;
  using ReachabilityProbe = std::function<NetworkReachability()>;

  /// On Linux: any interface that is up and running, not loopback, with an
  /// IPv4 or IPv6 address counts as a local area network. Asks the probe
  /// instead when one is set.
  static NetworkReachability InternetReachability();
  /// Replaces the interface check (tests, headless runs); nullptr restores it.
  static void SetReachabilityProbe(ReachabilityProbe probe);

  /// The hardware's product name and vendor where the firmware tells them,
  /// else the processor architecture.
  static std::string DeviceModel();
  /// The host name.
  static std::string DeviceName();
  /// 32 hex digits, stable for this machine across runs and installs: a
  /// SHA-256 digest of the machine id, which itself never leaves the device.
  static std::string DeviceUniqueIdentifier();
  /// The distribution's name and the kernel, e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)".
  static std::string OperatingSystem();
  /// Logical processors online, at least 1.
  static int ProcessorCount();
  /// Physical memory in megabytes (MiB).
  static int SystemMemorySize();
  /// The English name of the user's language ("English", "French",
  /// "ChineseSimplified", ...) from LC_ALL, LC_MESSAGES or LANG, first set wins.
  static std::string SystemLanguage();
  /// The language name for a POSIX locale such as "pt_BR.UTF-8"; "English" for
  /// "", "C" and "POSIX" (whose messages are English), "Unknown" when not recognised.
  static std::string LanguageName(std::string_view locale);

  /// DEFAULT_APP_VERSION unless set.
  static std::string AppVersion();
  static void SetAppVersion(std::string version);
  /// DEFAULT_PACKAGE_IDENTIFIER unless set.
  static std::string PackageIdentifier();
  static void SetPackageIdentifier(std::string identifier);

  /// Hands URL to the system (a browser or the store) and answers true; only
  /// http, https and market addresses ("scheme://" and something after it, no
  /// spaces or control characters) are handed on. The scheme is matched
  /// without regard to case, as addresses define it, and handed on in lower
  /// case. Anything else logs a warning and answers false, as does a system
  /// opener that cannot be started.
  static bool OpenURL(const std::string& url);
  /// Replaces the system opener (xdg-open, started without a shell) for tests
  /// and headless runs; nullptr restores it.
  static void SetUrlOpener(UrlOpener opener);
};

}  // namespace game
