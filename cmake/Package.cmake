# Kalvora as a library other programs use: versions and install rules of the libraries, the
# public headers under include/kalvora/, the CMake package (find_package(Kalvora) with targets
# Kalvora::<module>) and one pkg-config file per module (kalvora-<module>). Included by the
# top-level CMakeLists.txt once platform/ and kv/ have defined their libraries; the libraries'
# own CMakeLists.txt stay as they are.

# Every library defined below a folder (shared or static), in the order the folders define them.
function(kv_collect_libraries dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kv_collect_libraries(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

kv_collect_libraries(${KV_ROOT}/platform kv_platform_libraries)
kv_collect_libraries(${KV_ROOT}/kv kv_module_libraries)
set(KV_LIBRARIES ${kv_platform_libraries} ${kv_module_libraries} CACHE INTERNAL "The libraries Kalvora installs")

# The name a library has in the package and in its pkg-config file: the framework's layers
# without their kv_ prefix (Kalvora::controls, kalvora-controls), the modules as they are
# (Kalvora::kvControls, kalvora-kvControls).
function(kv_export_name target out)
  string(REGEX REPLACE "^kv_" "" name ${target})
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The third-party libraries the targets link, as the package finds them again and as pkg-config
# names them.
set(kv_pkgconfig_names
  PkgConfig::PIXMAN "pixman-1" PkgConfig::CAIRO "cairo" PkgConfig::PANGO "pangocairo pangoft2"
  PkgConfig::FONTCONFIG "fontconfig" PkgConfig::SDL2 "sdl2" PkgConfig::X11 "x11"
  PkgConfig::ATK "atk" PkgConfig::DBUS "dbus-1"
  PNG::PNG "libpng" ZLIB::ZLIB "zlib")

# Relative paths keep an installed tree relocatable: libraries find each other beside
# themselves, programs in bin/ find them in the library folder.
file(RELATIVE_PATH kv_bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")

# ABI: every minor release before 1.0 may change it, so the SONAME carries major.minor.
set(KV_SOVERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")

foreach(lib ${KV_LIBRARIES})
  kv_export_name(${lib} name)
  set_target_properties(${lib} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${KV_SOVERSION}
    EXPORT_NAME ${name}
    INSTALL_RPATH "$ORIGIN")
  # The libraries' own sources never start units from headers (platform/core/unit.h).
  target_compile_definitions(${lib} PRIVATE KV_BUILDING_KALVORA)
  # In the build tree headers are found from the repository root ("platform/core/object.h");
  # installed, under include/ ("kalvora/platform/core/object.h", see InstallHeaders.cmake).
  get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    list(TRANSFORM dirs REPLACE "^${KV_ROOT}$" "$<BUILD_INTERFACE:${KV_ROOT}>")
    set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dirs}")
  endif()
  target_include_directories(${lib} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # The warning flags are the project's own business: a static archive would otherwise carry
  # them into its exported link interface.
  get_target_property(ilibs ${lib} INTERFACE_LINK_LIBRARIES)
  if(ilibs)
    list(REMOVE_ITEM ilibs "$<LINK_ONLY:kv_warnings>")
    set_target_properties(${lib} PROPERTIES INTERFACE_LINK_LIBRARIES "${ilibs}")
  endif()
endforeach()

install(TARGETS ${KV_LIBRARIES} EXPORT KalvoraTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# ---- the CMake package ----
include(CMakePackageConfigHelpers)
set(KV_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kalvora)
set(KV_PACKAGE_STATIC ON)
if(BUILD_SHARED_LIBS)
  set(KV_PACKAGE_STATIC OFF)
endif()
# The window layer reads the X server directly where libx11 was found (its folder's imported
# target is not visible here, its link list is); a static kv_windows needs it in programs.
set(KV_PACKAGE_HAVE_X11 OFF)
get_target_property(kv_windows_links kv_windows LINK_LIBRARIES)
if("PkgConfig::X11" IN_LIST kv_windows_links)
  set(KV_PACKAGE_HAVE_X11 ON)
endif()
install(EXPORT KalvoraTargets NAMESPACE Kalvora:: DESTINATION ${KV_PACKAGE_DIR})
configure_package_config_file(${KV_ROOT}/cmake/KalvoraConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/KalvoraConfig.cmake
  INSTALL_DESTINATION ${KV_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/KalvoraConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/KalvoraConfig.cmake
              ${CMAKE_BINARY_DIR}/package/KalvoraConfigVersion.cmake
        DESTINATION ${KV_PACKAGE_DIR})

# ---- pkg-config files ----
# Requires: the Kalvora modules and third-party packages a library links publicly; the rest
# goes to Requires.private. A static archive needs everything at link time, so there all of it
# is public.
# The files name their prefix relative to their own folder, so an installed tree can move.
file(RELATIVE_PATH KV_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" KV_PC_TO_PREFIX "${KV_PC_TO_PREFIX}")
foreach(lib ${KV_LIBRARIES})
  kv_export_name(${lib} name)
  get_target_property(all ${lib} LINK_LIBRARIES)
  get_target_property(public ${lib} INTERFACE_LINK_LIBRARIES)
  if(NOT all)
    set(all "")
  endif()
  if(NOT public)
    set(public "")
  endif()
  set(requires "")
  set(requires_private "")
  set(libs_private "")
  foreach(dep ${all})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    set(pc "")
    if(dep IN_LIST KV_LIBRARIES)
      kv_export_name(${dep} depname)
      set(pc "kalvora-${depname}")
    elseif(dep STREQUAL "Threads::Threads")
      list(APPEND libs_private "-pthread")
    else()
      list(FIND kv_pkgconfig_names ${dep} at)
      if(at GREATER -1)
        math(EXPR at "${at} + 1")
        list(GET kv_pkgconfig_names ${at} pc)
      endif()
    endif()
    if(pc STREQUAL "")
      continue()
    endif()
    if(dep IN_LIST public OR NOT BUILD_SHARED_LIBS)
      list(APPEND requires ${pc})
    else()
      list(APPEND requires_private ${pc})
    endif()
  endforeach()
  if(NOT BUILD_SHARED_LIBS)
    set(libs_public "${libs_private}")
    set(libs_private "")
  else()
    set(libs_public "")
  endif()
  list(REMOVE_DUPLICATES requires)
  list(REMOVE_DUPLICATES requires_private)
  list(JOIN requires " " KV_PC_REQUIRES)
  list(JOIN requires_private " " KV_PC_REQUIRES_PRIVATE)
  list(JOIN libs_public " " KV_PC_LIBS_EXTRA)
  list(JOIN libs_private " " KV_PC_LIBS_PRIVATE)
  set(KV_PC_NAME kalvora-${name})
  set(KV_PC_LIBRARY ${lib})
  configure_file(${KV_ROOT}/cmake/kalvora.pc.in ${CMAKE_BINARY_DIR}/package/kalvora-${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/package/kalvora-${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# ---- headers, styles, documents ----
# The public headers keep their folders under include/kalvora/ and include each other as
# "kalvora/platform/...", "kalvora/kv/..."; each module's umbrella header also has a short name
# (kalvora/kvControls.h).
set(KV_UMBRELLAS
  framework platform/framework.h
  styles platform/themes/styles/carriedstyles.h
  kvUtils kv/kvUtils/kvUtils.h
  kvImageCollection kv/kvImageCollection/kvImageCollection.h
  kvControls kv/kvControls/kvControls.h
  kvAdvancedControls kv/kvAdvancedControls/kvAdvancedControls.h
  kvExtControls kv/kvExtControls/kvExtControls.h
  kvShellControls kv/kvShellControls/kvShellControls.h)
install(CODE "
  set(KV_ROOT \"${KV_ROOT}\")
  set(KV_INCLUDE_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/kalvora\")
  set(KV_UMBRELLAS \"${KV_UMBRELLAS}\")
  include(\"${KV_ROOT}/cmake/InstallHeaders.cmake\")")

set(KV_STYLE_DIR ${CMAKE_INSTALL_DATADIR}/kalvora/styles)
file(GLOB kv_style_sources ${KV_ROOT}/platform/themes/styles/*.kvstyle)
install(FILES ${kv_style_sources} DESTINATION ${KV_STYLE_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/platform/themes/styles/ DESTINATION ${KV_STYLE_DIR}
  FILES_MATCHING PATTERN "*.kvs" PATTERN "CMakeFiles" EXCLUDE)
install(DIRECTORY ${KV_ROOT}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}
  PATTERN "CMakeLists.txt" EXCLUDE PATTERN "Doxyfile.in" EXCLUDE)
install(FILES ${KV_ROOT}/README.md ${KV_ROOT}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

# The tools a user runs beside the library install with install_tool(target).
function(kv_install_tool target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${kv_bin_to_lib}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
