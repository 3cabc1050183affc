# Writes the manual page of a program from its --help (cmake -P, called by
# sitavo_install_manual): help2man makes the page, gzip -9n packs it without a
# time stamp. With COMMANDS=ON the page gets a section "COMMANDS" holding the
# --help of every command that the program's --help lists under "commands:".
#   -D HELP2MAN= -D GZIP= -D PROGRAM= -D NAME= -D DESCRIPTION= -D VERSION= -D COMMANDS= -D OUTPUT=

foreach(var HELP2MAN GZIP PROGRAM NAME DESCRIPTION VERSION OUTPUT)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "SitavoManual.cmake: ${var} is not given")
  endif()
endforeach()

# The usage texts are the same in every locale; no display is needed.
set(ENV{LC_ALL} C.UTF-8)
set(ENV{LANGUAGE} "")
set(ENV{QT_QPA_PLATFORM} offscreen)

get_filename_component(work ${OUTPUT} DIRECTORY)
set(page ${work}/${NAME}.1)
set(include_file ${work}/${NAME}.h2m)

# Text for a roff no-fill block: backslashes doubled as \e, lines that roff
# would take for requests protected.
function(roff_literal text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(extra "")
if(COMMANDS)
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE overview RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
  endif()
  string(REGEX MATCH "\ncommands:\n(  [^\n]+\n)+" listed "${overview}")
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "${listed}")
  if(NOT names)
    message(FATAL_ERROR "${PROGRAM} --help lists no commands")
  endif()
  set(sections "[COMMANDS]\n")
  foreach(entry IN LISTS names)
    string(STRIP "${entry}" command)
    execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${command} --help failed (${status})")
    endif()
    roff_literal("${usage}" usage)
    string(APPEND sections ".SS ${command}\n.nf\n${usage}.fi\n")
  endforeach()
  file(WRITE ${include_file} "${sections}")
  set(extra --include=${include_file})
endif()

execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --locale=C.UTF-8
          "--name=${DESCRIPTION}" --version-string=${VERSION} --manual=Sitavo "--source=Sitavo ${VERSION}"
          ${extra} --output=${page} ${PROGRAM}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}: ${errors}")
endif()
execute_process(COMMAND ${GZIP} -9 -n -c ${page} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${page}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
