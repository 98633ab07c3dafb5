#include "QxMenuRoot.h"

#include "QxAssert.h"
#include "QxLibraryCall.h"
#include "QxMenuRootWindow.h"
#include "QxText.h"

#include <memory>

namespace {

std::unique_ptr<TQxMenuRootWindow> MenuRoot;

}  // namespace

TQxMenuRootWindow* QxMenuRoot() { return MenuRoot.get(); }

TQxMenuRootWindow& QxEnsureMenuRoot(const std::string& hostRootFolder) {
    if (!MenuRoot) MenuRoot = std::make_unique<TQxMenuRootWindow>(qx::Widen(hostRootFolder));
    return *MenuRoot;
}

void QxDestroyMenuRoot() noexcept {
    QX_ASSERT(!QxLibraryCallUnderWay(), "the menu root is released inside a call");
    try {
        MenuRoot.reset();
    } catch (...) {
        // Unloading goes on whatever the menu root says on its way out.
    }
}
