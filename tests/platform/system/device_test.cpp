/*
 * Exercises the device facade against replaceable services and against the machine the tests run
 * on. URL checks swap in an opener that only records, so nothing is launched, and count logged
 * warnings to tell a refusal from a hand-over. Reachability is read through a substituted probe,
 * while language names come from locale strings or environment variables. The remaining checks
 * read real machine facts and compare the SHA-256 helper with known digests.
 */
#include "platform/system/device.h"

#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/system/detail/sha256.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

// Records what would have been handed to the system.
class RecordingOpener final : public UrlOpener {
 public:
  void Open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// The opener, its registration and the log listener live for one test. Listener id 0 is just the
// initial value; SetUp stores the id that TearDown needs to remove the listener, which captures
// this and so must not outlive the fixture.
class DeviceUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    listener_ = Log::AddListener([this](LogLevel level, std::string_view) {
      if (level == LogLevel::Warning) ++warnings_;
    });
  }
  void TearDown() override {
    Log::RemoveListener(listener_);
    Log::SetQuiet(false);
  }
  RecordingOpener opener_;
  // Declared after opener_ so that the registration is destroyed first and never points at a dead
  // opener.
  ScopedService<UrlOpener> providedOpener_{&opener_};
  std::vector<std::string>& opened_ = opener_.opened;
  int warnings_ = 0;
  int listener_ = 0;
};

TEST_F(DeviceUrlTest, OnlyWebAndStoreAddressesAreHandedOn) {
  struct Case {
    const char* url;
    std::optional<std::string> handedOn;  // nullopt: refused
  };
  const Case cases[] = {
      {"http://example.com", "http://example.com"},
      {"https://example.com/terms?lang=en#top", "https://example.com/terms?lang=en#top"},
      {"market://details?id=com.kelvari.physicsshooter", "market://details?id=com.kelvari.physicsshooter"},
      // Schemes are case-insensitive; the opener always gets lower case.
      {"HTTP://EXAMPLE.COM/Path", "http://EXAMPLE.COM/Path"},
      {"HtTpS://example.com", "https://example.com"},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"", std::nullopt},
      {"example.com", std::nullopt},
      {"ftp://example.com/file", std::nullopt},
      {"intent://scan/#Intent;scheme=zxing;end", std::nullopt},
      {"httpx://example.com", std::nullopt},
      {"http:example.com", std::nullopt},
      {"https://", std::nullopt},
      {"https:///etc/passwd", std::nullopt},
      {" https://example.com", std::nullopt},
      {"https://example.com/a b", std::nullopt},
      {"https://example.com/\n--help", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // All rows share one fixture, so the record and the warning count start afresh here; otherwise
    // an earlier accepted address would make a later refusal look wrong.
    opened_.clear();
    warnings_ = 0;
    EXPECT_EQ(Device::OpenURL(c.url), c.handedOn.has_value());
    if (c.handedOn) {
      EXPECT_EQ(opened_, std::vector<std::string>{*c.handedOn});
      EXPECT_EQ(warnings_, 0);
    } else {
      EXPECT_TRUE(opened_.empty());
      EXPECT_EQ(warnings_, 1);
    }
  }
}

// Answers whatever the test says the network is.
class FixedProbe final : public ReachabilityProbe {
 public:
  NetworkReachability Probe() override { return answer; }
  NetworkReachability answer = NetworkReachability::NotReachable;
};

TEST(DeviceTest, AProvidedProbeAnswersInsteadOfTheInterfaces) {
  FixedProbe probe;
  // The registration is withdrawn at the end of the test, before the probe declared above it is
  // destroyed.
  ScopedService<ReachabilityProbe> provided(&probe);
  for (const NetworkReachability answer :
       {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
        NetworkReachability::ReachableViaLocalAreaNetwork}) {
    SCOPED_TRACE(static_cast<int>(answer));
    probe.answer = answer;
    EXPECT_EQ(Device::InternetReachability(), answer);
  }
}

TEST(DeviceTest, LanguageNamesFromLocales) {
  // Letter case, code set and modifier do not change the answer, but the region matters for
  // Chinese: CN gives simplified, TW and HK traditional, and a bare zh neither. C counts as
  // English when it stands without a region, so c_US is unknown.
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "English"},
      {"EN_gb", "English"},
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"fr_FR.UTF-8", "French"},
      {"de_DE@euro", "German"},
      {"pt_BR", "Portuguese"},
      {"nb_NO.UTF-8", "Norwegian"},
      {"sr_RS@latin", "SerboCroatian"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh", "Chinese"},
      {"ja_JP.eucJP", "Japanese"},
      {"xx_YY", "Unknown"},
      {"c_US", "Unknown"},
  };
  for (const auto& [locale, name] : cases) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(Device::LanguageName(locale), name);
  }
}

TEST(DeviceTest, SystemLanguageTakesTheFirstSetLocaleVariable) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  // An empty value counts as unset, which is why LANG still decides here. The later steps fill in
  // LC_MESSAGES and then LC_ALL, and each one overrides the variables set before it.
  setenv("LC_MESSAGES", "", 1);
  unsetenv("LC_ALL");
  EXPECT_EQ(Device::SystemLanguage(), "French");
  setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  EXPECT_EQ(Device::SystemLanguage(), "German");
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  EXPECT_EQ(Device::SystemLanguage(), "Spanish");
}

TEST(DeviceTest, UniqueIdentifierIsStableAndHidesTheMachineId) {
  const std::string id = Device::DeviceUniqueIdentifier();
  ASSERT_EQ(id.size(), 32u);
  // isxdigit also accepts A to F, hence the second condition. The cast matters because a negative
  // char is not a valid argument; isupper is reached only for a hex digit, so it needs no cast.
  for (const char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << id;
  EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);
  std::ifstream file("/etc/machine-id");
  std::string machineId;
  std::getline(file, machineId);
  // When the file is absent or empty, machineId is empty, and searching for an empty string
  // succeeds at position 0. The length condition keeps such a machine from failing the check.
  if (machineId.size() >= 8) {
    EXPECT_EQ(id.find(machineId.substr(0, 8)), std::string::npos);
    // An identifier that was just the first 32 of the 64 hex digits of the plain digest could be
    // recomputed by any program that reads the machine id.
    EXPECT_NE(Sha256Hex(machineId).substr(0, 32), id) << "the digest should be keyed to this game";
  }
}

TEST(DeviceTest, FactsAreFilledIn) {
  EXPECT_GE(Device::ProcessorCount(), 1);
  EXPECT_GT(Device::SystemMemorySize(), 0);
  EXPECT_FALSE(Device::DeviceModel().empty());
  EXPECT_FALSE(Device::DeviceName().empty());
  EXPECT_FALSE(Device::OperatingSystem().empty());
}

TEST(Sha256Test, MatchesKnownDigestsAcrossPaddingBoundaries) {
  // Padding adds at least 9 bytes and fills up 64-byte blocks. 55 + 9 = 64 fits one block and 56
  // spills into a second; 119 + 9 = 128 fits two and 120 needs a third. A million bytes is exactly
  // 15625 blocks, so the padding takes a block of its own.
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [input, digest] : cases) {
    SCOPED_TRACE(input.size());
    EXPECT_EQ(Sha256Hex(input), digest);
  }
}

}  // namespace
}  // namespace game
