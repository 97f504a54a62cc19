# The libraries of the browser build: static Emscripten builds in the prefix scripts/web-deps makes
# (GAME_WEB_PREFIX), under the same target names the native build's find_package calls give, so the
# engine links them the same way. What a browser has no use for (libcurl, cpp-httplib, GoogleTest and
# Google Benchmark) is not looked for.
if(NOT GAME_WEB_PREFIX OR NOT EXISTS "${GAME_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "GAME_WEB_PREFIX must name the library prefix scripts/web-deps builds (got '${GAME_WEB_PREFIX}')")
endif()

# Every object of a threaded wasm module must be built with atomics. C++ exceptions (the game catches
# the JSON library's errors) are Emscripten's JavaScript ones: the browser frame loop leaves main by a
# JavaScript throw that native wasm exceptions would unwind, destructors and all.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

function(game_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${GAME_WEB_PREFIX}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_PREFIX}/include;${ARGN}")
endfunction()

game_web_library(SDL2::SDL2 libSDL2.a "${GAME_WEB_PREFIX}/include/SDL2")
game_web_library(game_web_freetype libfreetype.a "${GAME_WEB_PREFIX}/include/freetype2")
game_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${GAME_WEB_PREFIX}/include/SDL2")
set_property(TARGET SDL2_ttf::SDL2_ttf PROPERTY INTERFACE_LINK_LIBRARIES "game_web_freetype;SDL2::SDL2")
game_web_library(SDL2_image::SDL2_image libSDL2_image.a "${GAME_WEB_PREFIX}/include/SDL2")
set_property(TARGET SDL2_image::SDL2_image PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
game_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${GAME_WEB_PREFIX}/include/SDL2")
set_property(TARGET SDL2_mixer::SDL2_mixer PROPERTY INTERFACE_LINK_LIBRARIES SDL2::SDL2)
game_web_library(box2d::box2d libbox2d.a)
game_web_library(SQLite::SQLite3 libsqlite3.a)
game_web_library(PkgConfig::ZSTD libzstd.a)

# Header-only libraries, their headers copied into the prefix from Debian's -dev packages.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_PREFIX}/include")
add_library(spdlog::spdlog INTERFACE IMPORTED GLOBAL)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
set(GAME_STB_INCLUDE "${GAME_WEB_PREFIX}/include/stb")
# The browser build has no libcurl: its HTTP client is the browser's own.
set(GAME_HTTP_LIBRARIES)
# The data folder is preloaded into the module's file system at /data.
set(GAME_RUNTIME_DATA_DIR /data)
