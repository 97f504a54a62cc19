#pragma once

#include <string>
#include <string_view>

namespace game {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

inline constexpr const char* DEFAULT_APP_VERSION = "1.0.0";
inline constexpr const char* DEFAULT_PACKAGE_IDENTIFIER = "com.kelvari.physicsshooter";

/// Takes the place of the system opener (tests, headless runs) while one is
/// provided with Services::Provide<UrlOpener>; it may be called from any thread.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// URL has passed Device::OpenURL's checks and is in its normalised form.
  virtual void Open(const std::string& url) = 0;
};

/// Takes the place of the interface check (tests, headless runs) while one is
/// provided with Services::Provide<ReachabilityProbe>; it may be called from any thread.
class ReachabilityProbe {
 public:
  virtual ~ReachabilityProbe() = default;
  virtual NetworkReachability Probe() = 0;
};

/// Facts about the device and the app, and handing addresses to the system.
/// Every call is thread-safe; the facts that cannot change are read once.
class Device {
 public:
  /// On Linux: any interface that is up and running, not loopback, with an
  /// IPv4 or IPv6 address counts as a local area network. Asks the provided
  /// ReachabilityProbe instead when there is one.
  static NetworkReachability InternetReachability();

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
  /// opener that cannot be started. The system opener is xdg-open, started
  /// without a shell, unless a UrlOpener is provided.
  static bool OpenURL(const std::string& url);
};

}  // namespace game
