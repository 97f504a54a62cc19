/*
 * Reads the sound table together with the bank that makes its clips. Load and Parse differ only in
 * where the text comes from: both let the bank run ReadNamedTable, which checks the records and
 * collects them by clip name, and then Resolve exchanges the names for clips. Two passes are
 * needed because clips can be fetched only from a finished bank. If no bank is made, the caller's
 * table and bank pointer stay untouched.
 */
#include "feedback/sound_data_so.h"

#include "platform/base/data_reader.h"

#include <array>
#include <functional>
#include <set>
#include <utility>

namespace game {
namespace {

using HasClip = std::function<bool(std::string_view)>;

/// The table as written: clips by name, resolved once the bank has made them.
struct NamedInfo {
  SoundName soundName = SoundName::None;
  std::string sound;
  float volume = 1.0f;
};
struct NamedTable {
  std::vector<NamedInfo> infos;
  std::array<std::vector<std::string>, 4> families;
};

// The order wood, stone, human death, hooray is shared with NamedTable::families and the pointer
// array in Resolve. Changing it in one place alone would put clips into the wrong family.
constexpr std::array<const char*, 4> FAMILY_FIELDS = {"woodSoundClips", "stoneSoundClips", "humanDeathSoundClips",
                                                      "hooraySoundClips"};

void ReadClipName(DataRecord& r, const HasClip& hasClip, std::string& out) {
  r.Read("sound", out);
  // The name is looked up only if the record has read well so far, so a missing field is not
  // reported again as an unknown clip.
  if (r.ok() && !hasClip(out)) r.Fail("sound", "names no clip of the file: \"" + out + "\"");
}

void ReadNamedTable(DataRecord& root, const HasClip& hasClip, NamedTable& table) {
  std::set<SoundName> named;
  root.Records(
      "soundInfos",
      [&](DataRecord& r, std::size_t) {
        NamedInfo info;
        r.Choice("soundName", info.soundName, SOUND_NAME_TEXTS);
        ReadClipName(r, hasClip, info.sound);
        r.Read("volume", info.volume, NumberLimits::Between(0.0, 1.0), Presence::Optional);
        // The insertion fails for a sound already seen, which only warns: the record is still
        // kept, and a search from the front finds the earlier one. Testing ok() first keeps a
        // record that failed to read from claiming a name.
        if (r.ok() && !named.insert(info.soundName).second)
          r.Warn("soundName", "repeats an earlier record's sound; the earlier one plays");
        table.infos.push_back(std::move(info));
      },
      1);
  for (std::size_t f = 0; f < FAMILY_FIELDS.size(); ++f) {
    root.Records(
        FAMILY_FIELDS[f],
        [&](DataRecord& r, std::size_t) {
          std::string clip;
          ReadClipName(r, hasClip, clip);
          table.families[f].push_back(std::move(clip));
        },
        SoundDataSO::MIN_FAMILY_CLIPS);
  }
}

bool Resolve(std::unique_ptr<SoundBank> bank, const NamedTable& table, SoundDataSO& out,
             std::shared_ptr<SoundBank>* keptBank) {
  if (!bank) return false;
  // Filled locally and moved out at the end, so the caller's table is replaced whole and never
  // seen half built.
  SoundDataSO data;
  for (const NamedInfo& info : table.infos)
    data.SoundInfos.push_back({info.soundName, bank->Get(info.sound), info.volume});
  std::array<std::vector<std::shared_ptr<AudioClip>>*, 4> families = {
      &data.WoodSoundClips, &data.StoneSoundClips, &data.HumanDeathSoundClips, &data.HooraySoundClips};
  for (std::size_t f = 0; f < families.size(); ++f) {
    for (const std::string& name : table.families[f]) families[f]->push_back(bank->Get(name));
  }
  out = std::move(data);
  // Comes after the last Get, since the move empties the local pointer. If the caller wants no
  // bank, it is destroyed on return, while the table holds its own shared pointers to the clips.
  if (keptBank) *keptBank = std::move(bank);
  return true;
}

}  // namespace

std::string SoundDataSO::DefaultPath() { return SoundBank::DefaultPath(); }

bool SoundDataSO::Load(const std::string& path, SoundDataSO& out, std::string& error,
                       std::shared_ptr<SoundBank>* bank) {
  // The callback fills this by reference while the bank loads, so it must be declared before the
  // call and read only after it.
  NamedTable table;
  auto made = SoundBank::Load(
      path, &error, [&table](DataRecord& root, const HasClip& hasClip) { ReadNamedTable(root, hasClip, table); });
  return Resolve(std::move(made), table, out, bank);
}

bool SoundDataSO::Parse(std::string_view text, const std::string& file, SoundDataSO& out, std::string& error,
                        std::shared_ptr<SoundBank>* bank) {
  NamedTable table;
  auto made = SoundBank::Parse(
      text, file, &error, [&table](DataRecord& root, const HasClip& hasClip) { ReadNamedTable(root, hasClip, table); });
  return Resolve(std::move(made), table, out, bank);
}

}  // namespace game
