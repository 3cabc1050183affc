# Installation of the suite.
#
# The program folder of the build (build/bin) is what ships: every program,
# shared library and plug-in built into it is installed into the installed
# program folder <prefix>/lib/sitavo, whichever function or folder made it,
# so that a new module cannot be left out. A target built there only to run
# beside the programs (a benchmark) has the property SITAVO_BUILD_ONLY set. The shipped data goes beside them
# (data/CMakeLists.txt). Programs a user starts get a link in <prefix>/bin, a
# manual page and, for the desktop programs, a desktop entry and an icon:
# sitavo_add_program asks for these.

# Install folders, relative to the prefix. The programs find their plug-ins and
# data relative to themselves, so any prefix works.
set(SITAVO_INSTALL_PROGRAM_DIR lib/sitavo)
set(SITAVO_INSTALL_BIN_DIR bin)
set(SITAVO_INSTALL_SHARE_DIR share)
set(SITAVO_INSTALL_DOC_DIR share/doc/sitavo)

# Folders made by the installation: drwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(SITAVO_DATA_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(SITAVO_PROGRAM_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(SITAVO_HELP2MAN help2man)
find_program(SITAVO_GZIP gzip)
set(SITAVO_MANUAL_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SitavoManual.cmake)

# A program of the suite, built into the program folder and installed with it.
#   sitavo_add_program(<name> SOURCES ... [LIBS ...]
#                      [LAUNCHER]                  a command <prefix>/bin/<name>
#                      [MANUAL "what it does"]     a manual page made from <name> --help
#                      [MANUAL_COMMANDS]           the page also holds "<name> COMMAND --help"
#                                                  of every command its --help lists
#                      [DESKTOP file.desktop]      a desktop entry (GUI programs)
#                      [ICON file.svg])            the program's icon, installed as <name>.svg
# A program with a MANUAL must print its usage for --help without a display.
function(sitavo_add_program name)
  cmake_parse_arguments(ARG "LAUNCHER;MANUAL_COMMANDS" "MANUAL;DESKTOP;ICON" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  sitavo_warnings(${name})
  if(ARG_LAUNCHER)
    sitavo_install_launcher(${name})
  endif()
  if(ARG_MANUAL)
    set(commands "")
    if(ARG_MANUAL_COMMANDS)
      set(commands COMMANDS)
    endif()
    sitavo_install_manual(${name} "${ARG_MANUAL}" ${commands})
  endif()
  if(ARG_DESKTOP)
    install(FILES ${ARG_DESKTOP} DESTINATION ${SITAVO_INSTALL_SHARE_DIR}/applications
            PERMISSIONS ${SITAVO_DATA_PERMISSIONS})
  endif()
  if(ARG_ICON)
    install(FILES ${ARG_ICON} DESTINATION ${SITAVO_INSTALL_SHARE_DIR}/icons/hicolor/scalable/apps
            RENAME ${name}.svg PERMISSIONS ${SITAVO_DATA_PERMISSIONS})
  endif()
endfunction()

# <prefix>/bin/<name>: a relative link to the program in the program folder,
# so the program still sees its own folder (/proc/self/exe) as the program folder.
function(sitavo_install_launcher name)
  set(link ${CMAKE_BINARY_DIR}/launchers/${name})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launchers)
  file(CREATE_LINK ../${SITAVO_INSTALL_PROGRAM_DIR}/${name} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${SITAVO_INSTALL_BIN_DIR})
endfunction()

# <prefix>/share/man/man1/<name>.1.gz from the program's --help, made at build time.
#   sitavo_install_manual(<target> "what it does" [COMMANDS])
function(sitavo_install_manual name description)
  if(NOT SITAVO_HELP2MAN OR NOT SITAVO_GZIP)
    message(STATUS "help2man or gzip missing: no manual page for ${name} (scripts/setup-deps installs them)")
    return()
  endif()
  set(commands OFF)
  if("COMMANDS" IN_LIST ARGN)
    set(commands ON)
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${name}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND}
      -D HELP2MAN=${SITAVO_HELP2MAN} -D GZIP=${SITAVO_GZIP}
      -D PROGRAM=$<TARGET_FILE:${name}> -D NAME=${name} -D DESCRIPTION=${description}
      -D VERSION=${PROJECT_VERSION} -D COMMANDS=${commands} -D OUTPUT=${page}
      -P ${SITAVO_MANUAL_SCRIPT}
    DEPENDS ${name} ${SITAVO_MANUAL_SCRIPT}
    COMMENT "Manual page of ${name}" VERBATIM)
  add_custom_target(${name}_manual ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${SITAVO_INSTALL_SHARE_DIR}/man/man1 PERMISSIONS ${SITAVO_DATA_PERMISSIONS})
endfunction()

# Every target of `dir` and of its sub-folders, in `out`.
function(_sitavo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _sitavo_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The programs, shared libraries and plug-ins built into the program folder,
# in `out` (targets left out of the default build and those marked
# SITAVO_BUILD_ONLY are not shipped).
function(sitavo_program_folder_targets out)
  _sitavo_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(shipped)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    get_target_property(buildOnly ${target} SITAVO_BUILD_ONLY)
    if(excluded OR buildOnly OR NOT folder STREQUAL SITAVO_BIN_DIR)
      continue()
    endif()
    list(APPEND shipped ${target})
  endforeach()
  set(${out} ${shipped} PARENT_SCOPE)
endfunction()

# Installs the program folder's programs, libraries and plug-ins; called once
# at the end of the configuration, when every folder has made its targets.
function(sitavo_install_program_folder)
  sitavo_program_folder_targets(shipped)
  if(NOT shipped)
    return()
  endif()
  install(TARGETS ${shipped}
    RUNTIME DESTINATION ${SITAVO_INSTALL_PROGRAM_DIR} PERMISSIONS ${SITAVO_PROGRAM_PERMISSIONS}
    LIBRARY DESTINATION ${SITAVO_INSTALL_PROGRAM_DIR} PERMISSIONS ${SITAVO_DATA_PERMISSIONS})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sitavo_install_program_folder)
