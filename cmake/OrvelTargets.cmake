# Helpers that keep each subsystem's CMakeLists.txt to a few lines.

set(ORVEL_WARNINGS -Wall -Wextra)
if(ORVEL_WERROR)
  list(APPEND ORVEL_WARNINGS -Werror)
endif()

# orvel_library(<name> [SOURCES ...] [DEPS ...])
# Builds the static library orvel_<name> from the listed sources, or from every .cpp of the
# calling folder (not its subfolders) when none are listed. Headers are included as "folder/File.h".
function(orvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(orvel_${name} STATIC ${ARG_SOURCES})
  target_include_directories(orvel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(orvel_${name} PRIVATE ${ORVEL_WARNINGS})
  target_link_libraries(orvel_${name} PUBLIC ${ARG_DEPS})
endfunction()

# orvel_test(<name> [SOURCES ...] [DEPS ...] [GL])
# A GoogleTest executable. Tests marked GL open a window and carry the label "gl"; they run
# under Xvfb. Every test runs in its own folder <build>/testrun/<name>/<Suite.Test>; the macros ORVEL_SOURCE_DIR and
# ORVEL_BINARY_DIR name the source and build folders.
function(orvel_test name)
  cmake_parse_arguments(ARG "GL" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVEL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest orvel_testmain)
  target_compile_definitions(${name} PRIVATE ORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${name})
  file(MAKE_DIRECTORY ${workdir})
  if(ARG_GL)
    set(labels gl)
  else()
    set(labels unit)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_MODE PRE_TEST
    # Cases of parameterised tables keep the names their generators give, not a print of the value.
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${labels}")
endfunction()
