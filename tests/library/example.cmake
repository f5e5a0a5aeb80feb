# Kalvora as an outside program sees it: installs a build into a prefix of its own and builds the
# example (examples/) against that prefix alone, linked with -Wl,--as-needed, runs it headlessly
# and checks the PNG files it writes. Run by CTest (tests/library/CMakeLists.txt) as
#
#   cmake -DSTEP=install   -DBUILD=<build tree> -DWORK=<folder> -P example.cmake
#   cmake -DSTEP=cmake     -DWORK=<folder> -DSOURCE=<repository> ... -P example.cmake
#   cmake -DSTEP=pkgconfig ...
#   cmake -DSTEP=static    ...   (configures, builds and installs a static build first)
#
# Other variables: GENERATOR, CXX (the compiler), and for the static step JOBS.
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    list(JOIN ARGN " " line)
    message(FATAL_ERROR "failed (${code}): ${line}\n${out}")
  endif()
endfunction()

# Reads the width and height of a PNG file from its header; fails on anything that is not one.
function(check_png file min_w max_w min_h max_h)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the example did not write ${file}")
  endif()
  file(READ "${file}" head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 24 8 chunk)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    message(FATAL_ERROR "${file} is not a PNG file")
  endif()
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(w LESS min_w OR w GREATER max_w OR h LESS min_h OR h GREATER max_h)
    message(FATAL_ERROR "${file} is ${w} x ${h}, expected ${min_w}..${max_w} x ${min_h}..${max_h}")
  endif()
  message(STATUS "${file}: ${w} x ${h}")
endfunction()

# The example's own copy, outside the repository: nothing may lead back into it.
function(copy_example dir)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  file(COPY "${SOURCE}/examples/main.cpp" "${SOURCE}/examples/CMakeLists.txt" DESTINATION "${dir}")
endfunction()

function(run_example program dir)
  file(MAKE_DIRECTORY "${dir}/shots")
  run(${CMAKE_COMMAND} -E env KV_BACKEND=headless --unset=DISPLAY --unset=WAYLAND_DISPLAY
      "${program}" --out "${dir}/shots")
  # The form is 420 x 220 inside its frame and caption.
  check_png("${dir}/shots/in-code.png" 420 460 220 280)
  check_png("${dir}/shots/from-description.png" 420 460 220 280)
endfunction()

# No path of the source or build tree in what the example's build used.
function(check_no_tree_paths dir)
  file(GLOB_RECURSE files "${dir}/build.ninja" "${dir}/Makefile" "${dir}/CMakeCache.txt" "${dir}/command.txt")
  foreach(f ${files})
    file(READ "${f}" text)
    foreach(tree "${SOURCE}/platform" "${SOURCE}/kv/" "${BUILD}/platform" "${BUILD}/kv/")
      string(FIND "${text}" "${tree}" at)
      if(at GREATER -1)
        message(FATAL_ERROR "${f} refers to ${tree}: the example must build from the prefix alone")
      endif()
    endforeach()
  endforeach()
endfunction()

function(build_with_cmake prefix dir)
  copy_example("${dir}/src")
  run(${CMAKE_COMMAND} -S "${dir}/src" -B "${dir}/build" -G "${GENERATOR}"
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_PREFIX_PATH=${prefix}"
      "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed")
  run(${CMAKE_COMMAND} --build "${dir}/build")
  check_no_tree_paths("${dir}/build")
  run_example("${dir}/build/kalvora-example" "${dir}")
endfunction()

# A static build's pkg-config files list everything a program links as public, so the plain
# --libs serves both builds (--static would add the system libraries' own static needs, many
# times over).
function(build_with_pkgconfig prefix dir)
  copy_example("${dir}/src")
  file(GLOB pcdir "${prefix}/lib*/pkgconfig" "${prefix}/lib/*/pkgconfig")
  set(modules kalvora-kvAdvancedControls kalvora-kvExtControls kalvora-styles)
  set(flags --cflags --libs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pcdir}" pkg-config ${flags} ${modules}
                  RESULT_VARIABLE code OUTPUT_VARIABLE pc ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "pkg-config ${modules}: ${err}")
  endif()
  separate_arguments(pc UNIX_COMMAND "${pc}")
  file(GLOB libdir "${prefix}/lib" "${prefix}/lib/*-linux-gnu")
  list(GET libdir -1 libdir)
  # --as-needed acts on the libraries after it, so it comes first.
  set(command ${CXX} -std=c++20 -O1 -Wl,--as-needed "${dir}/src/main.cpp" -o "${dir}/kalvora-example" ${pc}
      "-Wl,-rpath,${libdir}")
  list(JOIN command " " line)
  file(WRITE "${dir}/command.txt" "${line}\n")
  run(${command})
  check_no_tree_paths("${dir}")
  run_example("${dir}/kalvora-example" "${dir}")
endfunction()

foreach(v STEP WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "example.cmake needs -D${v}=...")
  endif()
endforeach()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE "${WORK}/prefix")
  run(${CMAKE_COMMAND} --install "${BUILD}" --prefix "${WORK}/prefix")
elseif(STEP STREQUAL "cmake")
  build_with_cmake("${WORK}/prefix" "${WORK}/cmake")
elseif(STEP STREQUAL "pkgconfig")
  build_with_pkgconfig("${WORK}/prefix" "${WORK}/pkgconfig")
elseif(STEP STREQUAL "static")
  # The libraries alone, unoptimised (the point is how they link, and the build stays short).
  set(static "${WORK}/static")
  file(REMOVE_RECURSE "${static}/prefix")
  run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${static}/build" -G "${GENERATOR}"
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=None -DBUILD_SHARED_LIBS=OFF
      -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DKV_BUILD_DEMO=OFF)
  run(${CMAKE_COMMAND} --build "${static}/build" --parallel ${JOBS})
  run(${CMAKE_COMMAND} --install "${static}/build" --prefix "${static}/prefix")
  file(GLOB shared "${static}/prefix/lib/libkv*.so*" "${static}/prefix/lib/*/libkv*.so*")
  if(shared)
    message(FATAL_ERROR "the static build installed shared libraries: ${shared}")
  endif()
  set(BUILD "${static}/build")
  build_with_cmake("${static}/prefix" "${static}/cmake")
  build_with_pkgconfig("${static}/prefix" "${static}/pkgconfig")
else()
  message(FATAL_ERROR "unknown STEP ${STEP}")
endif()
