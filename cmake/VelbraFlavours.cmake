# velbra_add_flavours(<base> SOURCES ... LIBS ...)
# Builds one source list twice: <base>_ieee and <base>_bcd; the decimal flavour
# gets the single compile definition VELBRA_BCD=1. LIBS are public (programs
# link them too), LIBS_PRIVATE only the library's own. Both are installed,
# as Velbra::ieee and Velbra::bcd for the run-time, as Velbra::<base>_<flavour>
# for a routine library (Velbra::gcalls_ieee). A routine library built here
# links the run-time of its flavour (LIBS_IEEE velbra_ieee, LIBS_BCD
# velbra_bcd); its sources include velbra.h and so carry the flavour mark of
# include/velbra/Flavour.h, which makes linking it with the other flavour fail.
function(velbra_add_flavours base)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS_IEEE;LIBS_BCD;LIBS;LIBS_PRIVATE" ${ARGN})
  foreach(flavour ieee bcd)
    set(target ${base}_${flavour})
    add_library(${target} SHARED ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    if(flavour STREQUAL "bcd")
      target_compile_definitions(${target} PUBLIC VELBRA_BCD=1)
      target_link_libraries(${target} PUBLIC ${ARG_LIBS_BCD})
    else()
      target_link_libraries(${target} PUBLIC ${ARG_LIBS_IEEE})
    endif()
    target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_LIBS_PRIVATE})
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 26)
    if(base STREQUAL "velbra")
      velbra_install_library(${target} ${flavour})
    else()
      velbra_install_library(${target} ${target})
    endif()
  endforeach()
endfunction()
