# The context-menu extension's menu build against its floor, in the shell-extension sandbox
# (a private copy of the extension's DLL with its own catalogue).
qx_add_bench(bench_shellext SOURCES ShellextBench.cpp LIBS qx_shellext_sandbox)
add_dependencies(bench_shellext qxmenu)
