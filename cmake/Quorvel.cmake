# Conventions that keep each folder's CMakeLists a few lines long.
#
# quorvel_library(name [DIRS dir...] [DEPS target...])
#   One static library per subsystem folder, from every .cpp in the listed folders
#   (default: the current one). Headers are included as "core/Logger.h" from src/.
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # A folder whose first source is still to come is an interface library, so
  # that the libraries and tests that name it configure all the same.
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# quorvel_tests(label [DEPS target...] [GUI_DEPS target...] [OWN_SERVER regex] [GUI_TIMEOUT seconds])
#   The tests of one subsystem folder: every *_test.cpp becomes one headless
#   executable, every *_guitest.cpp one executable whose tests run under an X
#   server (scripts/with-xvfb). Each test case is labelled with the subsystem,
#   GUI cases also with "gui". GUI_DEPS are linked into the GUI program only.
#   GUI cases ask CTest for a server of the pool that scripts/test starts (the
#   resource "xserver"), which they hold alone while they run; the cases whose
#   names match OWN_SERVER instead always start a fresh server of their own,
#   because what an earlier case left on a server (the pointer's place, the
#   keyboard focus, another program's windows) would change their outcome.
#   A case that runs longer than its timeout (300 s unless GUI_TIMEOUT says
#   otherwise) is taken for hung and fails.
function(quorvel_tests label)
  cmake_parse_arguments(ARG "" "OWN_SERVER;GUI_TIMEOUT" "DEPS;GUI_DEPS" ${ARGN})
  if(NOT ARG_GUI_TIMEOUT)
    set(ARG_GUI_TIMEOUT 300)
  endif()
  file(GLOB headless CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_guitest.cpp)
  if(headless)
    set(exe ${label}_tests)
    add_executable(${exe} ${headless})
    target_link_libraries(${exe} PRIVATE quorvel_test_main ${ARG_DEPS})
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${label}" TIMEOUT 300)
  endif()
  if(gui)
    set(exe ${label}_guitests)
    add_executable(${exe} ${gui})
    target_link_libraries(${exe} PRIVATE quorvel_gui_test_main ${ARG_DEPS} ${ARG_GUI_DEPS})
    set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${QUORVEL_XVFB_RUN}")
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_GUI_TIMEOUT})
    # A list cannot pass through gtest_discover_tests' PROPERTIES: label the
    # discovered cases from a script that CTest reads after the discovered list.
    set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
    set(own_server_filter "")
    if(ARG_OWN_SERVER)
      set(own_server_filter "  list(FILTER shared EXCLUDE REGEX \"${ARG_OWN_SERVER}\")\n")
    endif()
    file(WRITE ${labels_script}
         "if(${exe}_TESTS)\n"
         "  set_tests_properties(\${${exe}_TESTS} PROPERTIES LABELS \"${label};gui\")\n"
         "  set(shared \${${exe}_TESTS})\n"
         "${own_server_filter}"
         "  if(shared)\n"
         "    set_tests_properties(\${shared} PROPERTIES RESOURCE_GROUPS xserver:1)\n"
         "  endif()\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
  endif()
endfunction()

# quorvel_bench(name [OWN_MAIN] SOURCES file... DEPS target...)
#   OWN_MAIN: the sources bring their own main (a benchmark that needs a running
#   wxApp, for instance); otherwise Google Benchmark's main is linked.
function(quorvel_bench name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Helpers every benchmark may use (percentiles): "Percentile.h".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  else()
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${ARG_DEPS})
  endif()
endfunction()

# quorvel_embed_files(target FUNCTION name FILES file...)
#   Compiles the files' text into the target: a generated source defines
#   `std::span<const EmbeddedFile> name()` (widgets/EmbeddedFile.h), one entry
#   per file under its file name. The source is written at configure time;
#   changing, adding or removing a file configures again.
function(quorvel_embed_files target)
  cmake_parse_arguments(ARG "" "FUNCTION" "FILES" ${ARGN})
  set(entries "")
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(name ${file} NAME)
    file(READ ${file} content)
    string(FIND "${content}" ")embedded\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${file} holds the raw-string delimiter and cannot be embedded")
    endif()
    string(APPEND entries "    {\"${name}\", R\"embedded(${content})embedded\"},\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${ARG_FUNCTION}.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY CONTENT
"// Generated by quorvel_embed_files; edit the embedded files instead.
#include \"widgets/EmbeddedFile.h\"

namespace
{
constexpr EmbeddedFile files[] = {
@entries@};
}

std::span<const EmbeddedFile> @ARG_FUNCTION@()
{
    return files;
}
")
  target_sources(${target} PRIVATE ${source})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FILES})
endfunction()
