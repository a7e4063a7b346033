# velbra_install_library(<target> <export name>): installs a shared library
# of the project into the library directory and into the CMake package
# (imported as Velbra::<export name>). The installed library carries the run
# path $ORIGIN, so it finds its sibling libraries (libvelbra_* finds libmorka)
# wherever the prefix lies, without LD_LIBRARY_PATH, also when a program's
# link dropped the sibling as not needed. Routine libraries built per flavour
# (libgcalls, qxmysql) install through this function as well.
function(velbra_install_library target export_name)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${export_name}
    INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} EXPORT VelbraTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# velbra_pc_dirs(): sets VELBRA_PC_PREFIX, VELBRA_PC_LIBDIR and
# VELBRA_PC_INCLUDEDIR in the caller for a .pc file installed in
# <libdir>/pkgconfig: relative to ${pcfiledir} unless absolute directories
# were asked for. Every .pc file of the project (velbra, the routine
# libraries) takes its directories from here.
function(velbra_pc_dirs)
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    # Absolute directories were asked for: the files name them as they are.
    set(VELBRA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}" PARENT_SCOPE)
    set(VELBRA_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}" PARENT_SCOPE)
    set(VELBRA_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH up "/${pc_dir}" "/")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(VELBRA_PC_PREFIX "\${pcfiledir}/${up}" PARENT_SCOPE)
    set(VELBRA_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}" PARENT_SCOPE)
    set(VELBRA_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}" PARENT_SCOPE)
  endif()
endfunction()

# velbra_routines_pc(<base> <description> [REQUIRES_PRIVATE <module>...]):
# the pkg-config files <base>-ieee.pc and <base>-bcd.pc of a routine library
# built with velbra_add_flavours (gcalls, qxmysql), installed beside
# velbra-<flavour>.pc, which each requires. REQUIRES_PRIVATE lists the
# pkg-config modules the library itself links.
function(velbra_routines_pc base description)
  cmake_parse_arguments(ARG "" "" "REQUIRES_PRIVATE" ${ARGN})
  velbra_pc_dirs()
  set(ROUTINES_PC_BASE ${base})
  set(ROUTINES_PC_DESCRIPTION "${description}")
  set(ROUTINES_PC_REQUIRES_PRIVATE "")
  if(ARG_REQUIRES_PRIVATE)
    list(JOIN ARG_REQUIRES_PRIVATE ", " requires)
    set(ROUTINES_PC_REQUIRES_PRIVATE "Requires.private: ${requires}")
  endif()
  foreach(flavour ieee bcd)
    set(ROUTINES_PC_FLAVOUR ${flavour})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/routines.pc.in ${PROJECT_BINARY_DIR}/${base}-${flavour}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${base}-${flavour}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  endforeach()
endfunction()

# velbra_install_package(): the pkg-config files (velbra-ieee.pc,
# velbra-bcd.pc) and the CMake package (find_package(Velbra) with the
# imported targets Velbra::ieee and Velbra::bcd). Both are relocatable: the
# .pc files compute their prefix from ${pcfiledir}, the package from its own
# location, so a tree installed with any --prefix, or moved, still works.
function(velbra_install_package)
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  velbra_pc_dirs()
  foreach(flavour ieee bcd)
    if(flavour STREQUAL "bcd")
      set(VELBRA_PC_CFLAGS "-DVELBRA_BCD=1")
    else()
      set(VELBRA_PC_CFLAGS "")
    endif()
    set(VELBRA_PC_FLAVOUR ${flavour})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/velbra.pc.in ${PROJECT_BINARY_DIR}/velbra-${flavour}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/velbra-${flavour}.pc DESTINATION ${pc_dir})
  endforeach()

  include(CMakePackageConfigHelpers)
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Velbra)
  install(EXPORT VelbraTargets NAMESPACE Velbra:: DESTINATION ${cmake_dir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelbraConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VelbraConfig.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelbraConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/VelbraConfig.cmake ${PROJECT_BINARY_DIR}/VelbraConfigVersion.cmake
    DESTINATION ${cmake_dir})
endfunction()
