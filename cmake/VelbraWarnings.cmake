# velbra_add_warnings(<dir>): attaches the project's warning flags to every
# target that <dir> and its subdirectories build. The flags belong to our
# targets, never to a directory or to a project that embeds Velbra; with
# VELBRA_WERROR=ON (tools/test.sh and CI) warnings are errors. The top-level
# CMakeLists.txt defers the call to the end of its directory, so targets
# added anywhere in the tree, in any order, are covered.
function(velbra_add_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${VELBRA_WERROR}>:-Werror>)
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
         AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        # GCC 12 at -O3 reports a false -Wrestrict inside std::string for
        # "text" + std::string (GCC bug 105651), in tests and benchmarks alike.
        target_compile_options(${target} PRIVATE -Wno-restrict)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velbra_add_warnings(${sub})
  endforeach()
endfunction()
