# The context-menu extension's menu build against its floor; uses the shell-extension test
# sandbox to load a private copy of the extension's DLL with its own catalogue.
qx_add_bench(bench_shellext
  SOURCES ShellextBench.cpp ${PROJECT_SOURCE_DIR}/tests/shellext/QxShellextSandbox.cpp
  LIBS qx_test_support qxmenu_guids ole32 oleaut32 uuid shell32 shlwapi user32 gdi32 advapi32)
target_include_directories(bench_shellext PRIVATE ${PROJECT_SOURCE_DIR}/tests/shellext ${PROJECT_SOURCE_DIR}/shellext)
target_compile_definitions(bench_shellext PRIVATE QX_SHELLEXT_NAME=${QX_SHELLEXT_NAME})
add_dependencies(bench_shellext qxmenu)
