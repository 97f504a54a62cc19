/*
 * Reads the SDK settings asset into an SDKDataAssets, checking the form of each field on the way,
 * then copies part of it into the static GameSDKSettings. ParseData checks nothing itself, so it
 * relies on an earlier Load that returned true.
 */
#include "services/prefs/game_sdk_settings.h"

#include "platform/base/data_reader.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>

namespace game {
namespace {

// True for an empty text as well; ReadForm's length check is what turns an empty field away.
bool AllOf(std::string_view text, const std::function<bool(char)>& allowed) {
  return std::all_of(text.begin(), text.end(), allowed);
}

// The cast matters: std::isalnum is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool Alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool KeyChar(char c) { return Alnum(c) || c == '-' || c == '_'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
// Upper case does not pass: "3f" is accepted, "3F" is not.
bool LowerHex(char c) { return Digit(c) || (c >= 'a' && c <= 'f'); }

// Reads FIELD and checks its form; the fault names the form, never the value, which may be a secret.
void ReadForm(DataRecord& root, const char* field, std::string& out, std::size_t length,
              const std::function<bool(char)>& allowed, const char* form) {
  root.Read(field, out);
  // The form is looked at only while the record is ok, so a failed read does not raise a second
  // fault here. Both the exact length and every character must match.
  if (root.ok() && (out.size() != length || !AllOf(out, allowed))) root.Fail(field, std::string("must be ") + form);
}

void ReadPage(DataRecord& root, const char* field, std::string& out) {
  root.Read(field, out);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test. It is case-sensitive, and nothing after the prefix is checked.
  if (root.ok() && out.rfind("https://", 0) != 0) root.Fail(field, "must be an https address");
}

}  // namespace

bool SDKDataAssets::Load(const std::string& path, SDKDataAssets& out, std::string& error) {
  return DataReader::ReadFileInto(
      path, out,
      [](DataRecord& root, SDKDataAssets& s) {
        const char* key = "86 letters, digits, \"-\" and \"_\"";
        const char* unit = "16 lower-case hexadecimal digits";
        ReadPage(root, "policyUrl", s.policyUrl);
        ReadPage(root, "termOfUseUrl", s.termOfUseUrl);
        ReadForm(root, "appsflyerKey", s.appsflyerKey, 22, Alnum, "22 letters and digits");
        ReadForm(root, "appleAppId", s.appleAppId, 10, Digit, "10 digits");
        ReadForm(root, "MaxSdkKey", s.MaxSdkKey, 86, KeyChar, key);
        ReadForm(root, "MAXRewardedAdUnitId", s.MAXRewardedAdUnitId, 16, LowerHex, unit);
        ReadForm(root, "MAXInterstitialAdUnitId", s.MAXInterstitialAdUnitId, 16, LowerHex, unit);
        ReadForm(root, "MAXBannerAdUnitId", s.MAXBannerAdUnitId, 16, LowerHex, unit);
        // The iOS fields are checked like the others, so a malformed one is a fault even though
        // ParseData never copies it.
        ReadForm(root, "MaxSdkKeyiOS", s.MaxSdkKeyiOS, 86, KeyChar, key);
        ReadForm(root, "MAXRewardedAdUnitIdiOS", s.MAXRewardedAdUnitIdiOS, 16, LowerHex, unit);
        ReadForm(root, "MAXInterstitialAdUnitIdiOS", s.MAXInterstitialAdUnitIdiOS, 16, LowerHex, unit);
        ReadForm(root, "MAXBannerAdUnitIdiOS", s.MAXBannerAdUnitIdiOS, 16, LowerHex, unit);
      },
      error);
}

void SDKDataAssets::ParseData() const {
  GameSDKSettings::policyUrl = policyUrl;
  GameSDKSettings::termOfUseUrl = termOfUseUrl;
  GameSDKSettings::appsflyerKey = appsflyerKey;
  GameSDKSettings::appleAppId = appleAppId;
  GameSDKSettings::MaxSdkKey = MaxSdkKey;
  GameSDKSettings::MAXRewardedAdUnitId = MAXRewardedAdUnitId;
  GameSDKSettings::MAXInterstitialAdUnitId = MAXInterstitialAdUnitId;
  GameSDKSettings::MAXBannerAdUnitId = MAXBannerAdUnitId;
}

}  // namespace game
