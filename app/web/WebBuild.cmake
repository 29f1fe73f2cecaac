# The web build, included by the top-level CMakeLists.txt under emcmake (scripts/build-web):
# the engine and the game as in the native build, with the browser's definitions of the few
# engine classes that use libcurl or libsecret there (app/web/platform); the page `lantern`
# (lantern.js, lantern.wasm, lantern.data) and the headless runner for Node (`runner.js`, for
# the logic benchmark). The libraries come from LANTERN_WEB_PREFIX, the cache of scripts/setup-web.
set(LANTERN_WEB_PREFIX "" CACHE PATH "Prefix of the web libraries (scripts/setup-web)")
if(NOT EXISTS "${LANTERN_WEB_PREFIX}/lib/libz.a")
  message(FATAL_ERROR "LANTERN_WEB_PREFIX must name the prefix scripts/setup-web built")
endif()
set(LANTERN_SERVER_URL "http://127.0.0.1:8080/" CACHE STRING "The game server's base URL (the page uses its own origin)")
set(LANTERN_WEB_SALT_FILE "" CACHE FILEPATH "The signing salt packed into the page's files")
set(web_prefix "${LANTERN_WEB_PREFIX}")

# The tool chain's C++ library lacks a few C++20 pieces the game uses; app/web/compat has them.
# Its coroutines are the compiler's experimental ones, which clang 14 names deprecated.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/app/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# -sUSE_SDL=0: emscripten's own SDL headers stay out of the way of the SDL2 built for the game.
add_compile_options(-fexceptions -sUSE_SDL=0)
add_link_options(-fexceptions -sUSE_SDL=0)

function(web_library name file)
  add_library(${name} STATIC IMPORTED)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${web_prefix}/lib/${file}
                        INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include;${ARGN}")
endfunction()
web_library(web_sqlite libsqlite3.a)
web_library(web_zlib libz.a)
web_library(web_crypto libcrypto.a)
web_library(web_fribidi libfribidi.a ${web_prefix}/include/fribidi)
web_library(web_freetype libfreetype.a ${web_prefix}/include/freetype2)
web_library(web_harfbuzz libharfbuzz.a ${web_prefix}/include/harfbuzz)
web_library(web_sdl libSDL2.a ${web_prefix}/include/SDL2)
web_library(web_sdl_ttf libSDL2_ttf.a ${web_prefix}/include/SDL2)
web_library(web_sdl_mixer libSDL2_mixer.a ${web_prefix}/include/SDL2)
add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${web_prefix}/include)

# Bit for bit the same runs as the native builds: no contraction, no fast math.
set(determinism -ffp-contract=off -fno-fast-math)

file(GLOB PROTOCOL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/protocol/*.cpp)
add_library(protocol STATIC ${PROTOCOL_SOURCES})
target_include_directories(protocol PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(protocol PRIVATE web_crypto)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*.cpp)
list(REMOVE_ITEM ENGINE_SOURCES ${PROJECT_SOURCE_DIR}/engine/net/WebClient.cpp
     ${PROJECT_SOURCE_DIR}/engine/platform/Device.cpp ${PROJECT_SOURCE_DIR}/engine/platform/DesktopDevice.cpp
     ${PROJECT_SOURCE_DIR}/engine/store/SecretServiceVault.cpp)
file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/platform/*.cpp)
add_library(engine STATIC ${ENGINE_SOURCES} ${WEB_PLATFORM_SOURCES})
target_include_directories(engine PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(engine PUBLIC web_headers PRIVATE protocol web_sqlite web_zlib web_crypto web_fribidi)
target_compile_options(engine PRIVATE ${determinism})

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine protocol PRIVATE web_crypto web_zlib)
target_compile_options(game PRIVATE ${determinism})
target_compile_definitions(game PRIVATE LANTERN_SOURCE_CONTENT="/content" LANTERN_VERSION="${PROJECT_VERSION}")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/game/backend/ServerSettings.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             LANTERN_SERVER_URL="${LANTERN_SERVER_URL}" LANTERN_SERVER_CA_FILE="")

set(common_links -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFETCH=1)

# The headless runner under Node reads and writes the machine's files directly.
add_executable(runner ${PROJECT_SOURCE_DIR}/app/runner/main.cpp)
target_link_libraries(runner PRIVATE game engine)
# Node 20 has fetch(), which this emscripten would use on the wasm file's path: compile it at once.
target_link_options(runner PRIVATE ${common_links} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)

# The page: the window's renderers, text and sound, and the web front end.
file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/app/render/*.cpp ${PROJECT_SOURCE_DIR}/app/text/*.cpp ${PROJECT_SOURCE_DIR}/app/sound/*.cpp
     ${PROJECT_SOURCE_DIR}/app/web/*.cpp)
list(REMOVE_ITEM PAGE_SOURCES ${PROJECT_SOURCE_DIR}/app/text/FontFinder.cpp)
list(APPEND PAGE_SOURCES ${PROJECT_SOURCE_DIR}/app/window/GameWindow.cpp ${PROJECT_SOURCE_DIR}/app/window/InputBridge.cpp
     ${PROJECT_SOURCE_DIR}/app/window/UiReport.cpp
     ${PROJECT_SOURCE_DIR}/app/window/SdlSession.cpp)
add_executable(lantern ${PAGE_SOURCES})
target_link_libraries(lantern PRIVATE game engine web_sdl_ttf web_sdl_mixer web_harfbuzz web_freetype web_sdl web_fribidi web_zlib)
set(page_files ${CMAKE_CURRENT_BINARY_DIR}/page-files)
file(MAKE_DIRECTORY ${page_files}/fonts ${page_files}/config/lantern-run)
file(COPY /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf
     DESTINATION ${page_files}/fonts)
# SDL's audio on Web Audio needs these two, which emscripten leaves out unless asked (a file,
# as the names start with a dollar sign).
file(WRITE ${page_files}/library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
if(LANTERN_WEB_SALT_FILE)
  configure_file(${LANTERN_WEB_SALT_FILE} ${page_files}/config/lantern-run/signing-salt COPYONLY)
endif()
target_link_options(lantern PRIVATE ${common_links} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lidbfs.js "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8','FS']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_files}/library-functions.json"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content" "SHELL:--preload-file ${page_files}/fonts@/fonts"
  "SHELL:--preload-file ${page_files}/config@/config")
file(GLOB_RECURSE page_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET lantern APPEND PROPERTY LINK_DEPENDS ${page_content})
