# The browser build's programs, from the same game library as the native build:
#   game      the page (game.html, game.js, game.wasm, game.worker.js and game.data, the data folder
#             packed for download), served by scripts/web-serve;
#   game_node the same game for node, headless: the data folder is the build's own, mounted at /data,
#             the folder node runs in is mounted where it lies, and the user folder is kept in memory.
# The baked pictures come from the native bake tool (GAME_BAKE_ART), run on this build's data folder.

set(GAME_WEB_LINK_OPTIONS
  # A browser starts a thread's worker only once the page's thread is back in its event loop, so a
  # thread the game joins within a frame (the ground pictures' and the sounds' loaders) must find a
  # worker waiting. The pool covers those beside the threads that live for the whole run (HTTP, the
  # ad network, analytics, attribution, the event outbox).
  -sPTHREAD_POOL_SIZE=16
  -sINITIAL_MEMORY=402653184 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=8388608
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain]
  # Emscripten 3.1.6's socket syscalls (linked for the libraries' networking code the game never
  # calls) need these two from the C library, which its linker does not keep by itself.
  -sEXPORTED_FUNCTIONS=[_main,_htons,_ntohs,_malloc,_free])

set(GAME_WEB_BAKED_DIR ${CMAKE_BINARY_DIR}/data/baked)
set(GAME_WEB_BAKED_STAMP ${GAME_WEB_BAKED_DIR}/grounds.stamp)
if(NOT GAME_BAKE_ART OR NOT EXISTS "${GAME_BAKE_ART}")
  message(FATAL_ERROR "GAME_BAKE_ART must name a native bake_art (scripts/web builds it in build/)")
endif()
add_custom_command(
  OUTPUT ${GAME_WEB_BAKED_STAMP}
  COMMAND ${GAME_BAKE_ART} --compress ${CMAKE_SOURCE_DIR}/data/grounds.json ${GAME_WEB_BAKED_DIR} ${GAME_WEB_BAKED_STAMP}
  DEPENDS ${GAME_BAKE_ART} ${DATA_FILES}
  BYPRODUCTS ${GAME_WEB_BAKED_DIR}/art.pack
  COMMENT "Baking the ground pictures, the skies and the start's art for the browser"
  VERBATIM)
add_custom_target(baked_art DEPENDS ${GAME_WEB_BAKED_STAMP})

set_target_properties(game_exe PROPERTIES SUFFIX ".html")
target_link_options(game_exe PRIVATE ${GAME_WEB_LINK_OPTIONS}
  # Emscripten 3.1.6 minifies the page with a tool it cannot call: the page is small as it is.
  -sMINIFY_HTML=0 --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  --preload-file ${CMAKE_BINARY_DIR}/data@/data)
set_property(TARGET game_exe APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html ${GAME_WEB_BAKED_STAMP})
add_dependencies(game_exe baked_art)

add_executable(game_node app/main.cpp)
set_target_properties(game_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
target_compile_options(game_node PRIVATE ${GAME_WARNINGS})
target_link_libraries(game_node PRIVATE game)
# Function names stay in: a check that fails under node shows where.
# A run that ends before its frame loop (a bad option, an unreadable script) ends the process with its exit
# code, as natively, instead of leaving node waiting on the thread pool.
target_link_options(game_node PRIVATE ${GAME_WEB_LINK_OPTIONS} -lnodefs.js --profiling-funcs -sEXIT_RUNTIME=1
  --pre-js ${CMAKE_SOURCE_DIR}/web/node_pre.js)
set_property(TARGET game_node APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/node_pre.js)
add_dependencies(game_node baked_art)
