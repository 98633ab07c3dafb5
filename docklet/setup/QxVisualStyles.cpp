#include "QxVisualStyles.h"

#include "QxWindow.h"

TQxVisualStyles::TQxVisualStyles() noexcept {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.hModule = QxModuleHandle();
    // The manifest a library keeps for activating it itself, not for its imports.
    request.lpResourceName = MAKEINTRESOURCEW(3);
    context_ = CreateActCtxW(&request);
    if (context_ == INVALID_HANDLE_VALUE) return;
    if (!ActivateActCtx(context_, &cookie_)) cookie_ = 0;
}

TQxVisualStyles::~TQxVisualStyles() {
    if (cookie_ != 0) DeactivateActCtx(0, cookie_);
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
}
