# The browser build: the engine and the game compiled to WebAssembly, drawn with WebGL2,
# sounding through the browser's audio, its preferences kept in the page's storage. No tests
# or benchmarks here; those run natively and, for the page, in Chromium (scripts/web.sh).

# The toolchain has its own system headers, so the header-only libraries of the host are
# reached through a folder of links to them rather than through /usr/include.
set(BF_WEB_INCLUDE ${CMAKE_BINARY_DIR}/hostinclude)
file(MAKE_DIRECTORY ${BF_WEB_INCLUDE})
foreach(lib nlohmann rapidjson glm stb tiny_gltf.h)
  file(CREATE_LINK /usr/include/${lib} ${BF_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

add_compile_definitions(BF_VERSION="${PROJECT_VERSION}")
# The toolchain's coroutine header is the older one, and says so on every file.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-deprecated)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "src/platform/.*/(desktop|web|openal)/")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "src/platform/render/gl/")
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX
  "src/platform/prefs/(SqlitePreferences|PrefsFile|OpenPreferences)\\.cpp$")
add_library(engine_flags INTERFACE)
target_include_directories(engine_flags INTERFACE src)
target_include_directories(engine_flags SYSTEM INTERFACE ${BF_WEB_INCLUDE})
target_compile_definitions(engine_flags INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(platform STATIC ${PLATFORM_SOURCES})
target_link_libraries(platform PUBLIC engine_flags)

file(GLOB_RECURSE GL_SOURCES CONFIGURE_DEPENDS src/platform/render/gl/*.cpp)
add_library(platform_gl STATIC ${GL_SOURCES})
target_link_libraries(platform_gl PUBLIC engine_flags)

# The browser's back ends: the page's canvas and main loop, its storage, OpenAL for sound.
file(GLOB_RECURSE DEVICE_SOURCES CONFIGURE_DEPENDS
  src/platform/*/web/*.cpp src/platform/audio/openal/*.cpp)
add_library(platform_devices STATIC ${DEVICE_SOURCES})
target_link_libraries(platform_devices PUBLIC engine_flags platform_gl)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/progress/*.cpp src/session/*.cpp src/equipment/*.cpp src/assembly/*.cpp
  src/cameras/*.cpp src/ambient/*.cpp src/frontend/*.cpp src/store/*.cpp
  src/ads/*.cpp src/demo/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine_flags)

add_executable(bikefactory src/main.cpp)
set_target_properties(bikefactory PROPERTIES SUFFIX ".html")
target_link_libraries(bikefactory PRIVATE
  -Wl,--whole-archive game platform -Wl,--no-whole-archive platform_devices platform_gl engine_flags)
set(BF_WEB_SHELL ${CMAKE_SOURCE_DIR}/web/shell.html)
target_link_options(bikefactory PRIVATE
  -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal
  -sMINIFY_HTML=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  --shell-file ${BF_WEB_SHELL}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenarios@/scenarios")
set_property(TARGET bikefactory APPEND PROPERTY LINK_DEPENDS ${BF_WEB_SHELL})
add_custom_command(TARGET bikefactory POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/thanks.html
          ${CMAKE_BINARY_DIR}/thanks.html)
