# Build conventions shared by every target of ours.

# Warnings are errors in our code (not in third-party code such as GoogleTest).
function(qx_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800)
endfunction()

# A version resource for a binary we ship:
#   qx_version_resource(target DESCRIPTION "..." FILENAME "x.dll" [PRODUCT "..."] [COMPANY "..."])
function(qx_version_resource target)
  cmake_parse_arguments(V "" "DESCRIPTION;FILENAME;PRODUCT;COMPANY;EXTRA_RC" "" ${ARGN})
  if(NOT V_PRODUCT)
    set(V_PRODUCT "Qx Menu")
  endif()
  if(NOT V_COMPANY)
    set(V_COMPANY "Qx Menu")
  endif()
  set(QX_VERSION_COMMA "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(QX_VERSION_TEXT "${PROJECT_VERSION}")
  set(QX_FILE_DESCRIPTION "${V_DESCRIPTION}")
  set(QX_ORIGINAL_FILENAME "${V_FILENAME}")
  # An executable says so in its file type; everything else we ship is a DLL.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(QX_FILE_TYPE VFT_APP)
  else()
    set(QX_FILE_TYPE VFT_DLL)
  endif()
  set(QX_PRODUCT_NAME "${V_PRODUCT}")
  set(QX_COMPANY_NAME "${V_COMPANY}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# The exports of a DLL of ours from its module-definition file:
#   qx_module_definition(target file.def)
# The file names each export by its i686 __stdcall symbol (`Name = Name@bytes`), so that a
# wrong argument size fails the link; x86_64 has no such decoration, so its copy drops it. The
# LIBRARY line names the target's own file (OUTPUT_NAME set before this call).
function(qx_module_definition target def)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${def})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    string(REGEX REPLACE " = [A-Za-z_][A-Za-z0-9_]*@[0-9]+" "" text "${text}")
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  string(REGEX REPLACE "LIBRARY \"[^\"]*\"" "LIBRARY \"${name}.dll\"" text "${text}")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
  file(CONFIGURE OUTPUT ${generated} CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE ${generated})
endfunction()

# A GoogleTest program run under Wine:
#   qx_add_gtest(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [DEPENDS target...]
#                [DESKTOP [HEAP_CHECKED_TESTS gtest-filter] | DESKTOP_TESTS gtest-filter])
# DESKTOP: its tests activate windows and watch the activation (menus close when their
# application is deactivated), so they never run beside another such test. DESKTOP_TESTS:
# only the tests the filter names do (a message box, for one, takes the activation).
# HEAP_CHECKED_TESTS: the tests the filter names free objects while a call that uses them
# waits in a loop; they run with Wine's heap checking, which fills what is freed, so a use
# after free fails them instead of passing by luck.
function(qx_add_gtest name)
  cmake_parse_arguments(T "DESKTOP" "DESKTOP_TESTS;HEAP_CHECKED_TESTS" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qx_target_defaults(${name})
  target_link_libraries(${name} PRIVATE qx_test_support ${T_LIBS} GTest::gtest)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  set(properties TIMEOUT 300 LABELS ${QX_ARCH})
  if(T_DESKTOP AND T_HEAP_CHECKED_TESTS)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${T_HEAP_CHECKED_TESTS}"
      PROPERTIES ${properties} RESOURCE_LOCK desktop ENVIRONMENT QX_WINEDEBUG=warn+heap)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "-${T_HEAP_CHECKED_TESTS}"
      PROPERTIES ${properties} RESOURCE_LOCK desktop)
  elseif(T_DESKTOP)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties} RESOURCE_LOCK desktop)
  elseif(T_DESKTOP_TESTS)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${T_DESKTOP_TESTS}"
      PROPERTIES ${properties} RESOURCE_LOCK desktop)
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "-${T_DESKTOP_TESTS}" PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties})
  endif()
endfunction()
