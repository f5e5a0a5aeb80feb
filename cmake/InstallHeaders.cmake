# Installs the public headers (run by `cmake --install`; see Package.cmake). Each header of
# platform/ and kv/ goes to include/kalvora/ under its own folder, its includes of the project's
# headers rewritten from "platform/..." and "kv/..." to "kalvora/platform/..." and
# "kalvora/kv/...", so a program needs only include/ on its path and names nothing outside
# kalvora/. Headers named internal.h are the layers' own and stay out; a public header that
# includes one is an error. Each umbrella header also gets its short name (kalvora/kvControls.h).
# Expects KV_ROOT, KV_INCLUDE_DIR and KV_UMBRELLAS (short name, header, ...).
file(GLOB_RECURSE headers RELATIVE "${KV_ROOT}" "${KV_ROOT}/platform/*.h" "${KV_ROOT}/kv/*.h")
list(FILTER headers EXCLUDE REGEX "(^|/)internal\\.h$")
foreach(header ${headers})
  file(READ "${KV_ROOT}/${header}" text)
  if(text MATCHES "#include \"[^\"]*/internal\\.h\"")
    message(FATAL_ERROR "${header}: a public header includes an internal one")
  endif()
  string(REGEX REPLACE "#include \"(platform|kv)/" "#include \"kalvora/\\1/" text "${text}")
  set(target "${KV_INCLUDE_DIR}/${header}")
  # Unchanged headers keep their time stamps, so programs built against them do not rebuild.
  if(EXISTS "${target}")
    file(READ "${target}" old)
    if(old STREQUAL text)
      message(STATUS "Up-to-date: ${target}")
      continue()
    endif()
  endif()
  message(STATUS "Installing: ${target}")
  file(WRITE "${target}" "${text}")
endforeach()

list(LENGTH KV_UMBRELLAS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET KV_UMBRELLAS ${i} name)
  list(GET KV_UMBRELLAS ${j} header)
  if(NOT EXISTS "${KV_ROOT}/${header}")
    continue()
  endif()
  set(target "${KV_INCLUDE_DIR}/${name}.h")
  message(STATUS "Installing: ${target}")
  file(WRITE "${target}" "#pragma once\n// The umbrella header of ${name}.\n#include \"kalvora/${header}\"\n")
endforeach()
