# Every dependency comes from Debian's packages (scripts/install-deps); nothing is downloaded here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# wxWidgets: two interface targets, so that headless libraries never link the GUI.
# Debian's wx-config lists webview under "all", which is not installed: name the components.
find_program(WX_CONFIG wx-config REQUIRED)
function(quorvel_wx_target target components)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${components}
                  OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${components}
                  OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_compile_options(${target} INTERFACE ${cxxflags})
  target_link_libraries(${target} INTERFACE ${libs})
endfunction()
quorvel_wx_target(wx::base "base,xml,net")
quorvel_wx_target(wx::gui "aui,propgrid,html,richtext,stc,adv,core,xml,net,base")

pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(OPEN62541 REQUIRED IMPORTED_TARGET open62541>=1.4)

# Debian's own Python, not whichever one PATH offers.
set(Python3_ROOT_DIR /usr)
set(Python3_FIND_STRATEGY LOCATION)
find_package(Python3 3.11 REQUIRED COMPONENTS Development.Embed)

find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)

if(QUORVEL_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  find_program(XVFB_PROGRAM Xvfb REQUIRED)
endif()
if(QUORVEL_BENCH)
  find_package(benchmark REQUIRED)
endif()
