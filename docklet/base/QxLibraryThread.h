#pragma once
// Threads of the docklet's own. The dock may free the library at any moment after its last
// icon went; a thread of ours may then still be inside the shell or a slow disk. Each thread
// therefore holds its own reference on the library and gives it back only as it ends, so
// nothing ever waits for a thread of ours and nothing ends one from outside.
#include <functional>

// Runs `work` on a new thread holding its own reference on this library; whatever `work`
// holds goes before the reference does. False (and `work` not run) when no thread could be
// made. An exception that leaves `work` ends only `work`.
bool QxStartLibraryThread(std::function<void()> work);
