# The outside libraries, one target each (qs_dep_<name>), so modules name what they need the same way on
# every platform: Debian's packages on the desktop, the libraries scripts/web/build-deps.sh built with
# emscripten for the web (QS_WEB_DEPS is that prefix).

if(EMSCRIPTEN)
  if(NOT QS_WEB_DEPS OR NOT EXISTS "${QS_WEB_DEPS}/.complete")
    message(FATAL_ERROR "QS_WEB_DEPS must name the prefix scripts/web/build-deps.sh printed")
  endif()
  # emcc's JavaScript step needs acorn, which Debian ships as a node module outside node's default path.
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs")

  # Header-only libraries come from Debian's packages, through a folder of links so that the rest of
  # /usr/include (the host's C library) stays out of the cross build.
  set(_qs_headers "${CMAKE_BINARY_DIR}/host-headers")
  file(MAKE_DIRECTORY "${_qs_headers}")
  foreach(dir nlohmann glm stb)
    if(NOT EXISTS "${_qs_headers}/${dir}")
      file(CREATE_LINK "/usr/include/${dir}" "${_qs_headers}/${dir}" SYMBOLIC)
    endif()
  endforeach()

  function(qs_web_dep name)
    cmake_parse_arguments(D "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
    add_library(qs_dep_${name} INTERFACE)
    target_include_directories(qs_dep_${name} SYSTEM INTERFACE ${D_INCLUDES})
    foreach(lib ${D_LIBS})
      target_link_libraries(qs_dep_${name} INTERFACE "${QS_WEB_DEPS}/lib/lib${lib}.a")
    endforeach()
    if(D_OPTIONS)
      target_link_options(qs_dep_${name} INTERFACE ${D_OPTIONS})
    endif()
  endfunction()
  qs_web_dep(json INCLUDES "${_qs_headers}")
  qs_web_dep(glm INCLUDES "${_qs_headers}")
  qs_web_dep(stb INCLUDES "${_qs_headers}")
  # SDL's browser code calls two of emscripten's JavaScript helpers, which are linked only when asked for.
  # Their names begin with "$", which no shell or build file passes unharmed: the list goes in a file.
  file(WRITE "${CMAKE_BINARY_DIR}/sdl2-js-helpers.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  qs_web_dep(sdl2 INCLUDES "${QS_WEB_DEPS}/include" "${QS_WEB_DEPS}/include/SDL2" LIBS SDL2
             OPTIONS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl2-js-helpers.json")
  qs_web_dep(sdl2_mixer INCLUDES "${QS_WEB_DEPS}/include/SDL2" LIBS SDL2_mixer)
  target_link_libraries(qs_dep_sdl2_mixer INTERFACE qs_dep_sdl2)
  qs_web_dep(gles OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
  qs_web_dep(bullet INCLUDES "${QS_WEB_DEPS}/include/bullet"
             LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
  qs_web_dep(zlib INCLUDES "${QS_WEB_DEPS}/include" LIBS z)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(ZLIB REQUIRED)

add_library(qs_dep_json INTERFACE)
target_link_libraries(qs_dep_json INTERFACE nlohmann_json::nlohmann_json)
add_library(qs_dep_glm INTERFACE)
target_link_libraries(qs_dep_glm INTERFACE glm::glm)
add_library(qs_dep_zlib INTERFACE)
target_link_libraries(qs_dep_zlib INTERFACE ZLIB::ZLIB)
add_library(qs_dep_stb INTERFACE)

function(qs_pkg_dep name module)
  pkg_check_modules(QS_PKG_${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(qs_dep_${name} INTERFACE)
  target_link_libraries(qs_dep_${name} INTERFACE PkgConfig::QS_PKG_${name})
endfunction()
qs_pkg_dep(sdl2 sdl2)
qs_pkg_dep(sdl2_mixer SDL2_mixer)
qs_pkg_dep(gles glesv2)
qs_pkg_dep(bullet bullet)
