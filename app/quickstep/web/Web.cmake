# The page: build-web/web/ holds index.html, quickstep.js, quickstep.wasm and quickstep.data (content/ and the
# two fonts cut to the characters the game draws), the app's manifest, icons and service worker, and a .br and
# a .gz of each file that compresses: everything a static web server needs to serve.
set(QS_WEB_OUT "${CMAKE_BINARY_DIR}/web")
set(QS_WEB_FONTS "${CMAKE_BINARY_DIR}/web-fonts")
find_program(QS_HOST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

add_custom_command(
  OUTPUT "${QS_WEB_FONTS}/ui.ttf" "${QS_WEB_FONTS}/text.ttf"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${QS_WEB_FONTS}"
  COMMAND "${QS_HOST_PYTHON}" "${PROJECT_SOURCE_DIR}/scripts/web/subset-fonts.py" "${QS_WEB_FONTS}"
          "${PROJECT_SOURCE_DIR}/content/Localize.json" /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
          /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/web/subset-fonts.py" "${PROJECT_SOURCE_DIR}/content/Localize.json"
  COMMENT "Cutting the fonts down to the game's characters")
add_custom_target(quickstep_web_fonts DEPENDS "${QS_WEB_FONTS}/ui.ttf" "${QS_WEB_FONTS}/text.ttf")
add_dependencies(quickstep quickstep_web_fonts)

# Any change in content/ packs the data anew.
file(GLOB_RECURSE QS_WEB_CONTENT CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
set_property(TARGET quickstep APPEND PROPERTY LINK_DEPENDS ${QS_WEB_CONTENT} "${CMAKE_CURRENT_LIST_DIR}/files.js")
# The page's own files: a change in one finishes the page anew (the finishing step runs after every link).
file(GLOB QS_WEB_PAGE_FILES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/page/*")
set_property(TARGET quickstep APPEND PROPERTY LINK_DEPENDS ${QS_WEB_PAGE_FILES})

set_target_properties(quickstep PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QS_WEB_OUT}" SUFFIX ".js")
target_link_options(quickstep PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -lidbfs.js
  "--pre-js=${CMAKE_CURRENT_LIST_DIR}/files.js"
  "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
  "--preload-file=${QS_WEB_FONTS}/ui.ttf@/fonts/ui.ttf"
  "--preload-file=${QS_WEB_FONTS}/text.ttf@/fonts/text.ttf"
  "-sEXPORTED_FUNCTIONS=_main,_qs_web_page_hidden,_qs_web_pause,_qs_web_resume"
  # The files directory, for tools and tests that bring files in (a save from the desktop).
  "-sEXPORTED_RUNTIME_METHODS=FS"
  -sMINIFY_HTML=0)

# After every link: the page with its scripts inline and the build's version and sizes, the manifest, the icons
# drawn from the game's look, the service worker that keeps this version for offline play, the compressed
# copies; then what the page weighs.
find_program(QS_NODE node REQUIRED)
add_custom_command(TARGET quickstep POST_BUILD
  COMMAND "${QS_NODE}" "${PROJECT_SOURCE_DIR}/scripts/web/finish-page.mjs" "${CMAKE_CURRENT_LIST_DIR}/page"
          "${QS_WEB_OUT}" "${PROJECT_SOURCE_DIR}/content"
  COMMAND "${QS_NODE}" "${PROJECT_SOURCE_DIR}/scripts/web/size-report.mjs" "${QS_WEB_OUT}"
  VERBATIM)
