# Writes OUT, a header holding the fingerprint of the code that paints the baked art: a hash of every
# source listed in LIST (one path a line, relative to ROOT). A baked file written by other code is
# refused at start, so pictures painted by an older painter are never shown. OUT is only rewritten
# when the fingerprint changes, so nothing recompiles for nothing.
file(STRINGS "${LIST}" sources)
set(hashes "")
foreach(source IN LISTS sources)
  file(SHA256 "${ROOT}/${source}" hash)
  string(APPEND hashes "${source} ${hash}\n")
endforeach()
string(SHA256 total "${hashes}")
string(SUBSTRING "${total}" 0 16 fingerprint)
string(CONCAT text "#pragma once\n\n#include <cstdint>\n\nnamespace game::art {\n\n"
         "/// A hash of the sources of the build that paints the baked art.\n"
         "inline constexpr std::uint64_t PAINTER_FINGERPRINT = 0x${fingerprint}ull;\n\n"
         "}  // namespace game::art\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
