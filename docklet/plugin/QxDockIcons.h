#pragma once
// Every dock icon the host created and has not destroyed yet. The host hands the instance
// pointers back on every call; a pointer that is not in here is not ours to touch.
#include "QxMenuIcons.h"
#include "QxMenuSodPlugin.h"

#include <memory>
#include <vector>

class TQxDockIcons : public IQxMenuIcons {
public:
    TQxMenuSodPlugin* Keep(std::unique_ptr<TQxMenuSodPlugin> plugin);
    // None for a pointer that is no live icon of ours.
    TQxMenuSodPlugin* Find(const void* instance) const;
    void Forget(const void* instance);
    void Clear() { icons_.clear(); }

    std::vector<std::wstring> LabelsOpening(int menuIndex) const override;
    std::vector<std::wstring> MenuDeleted(int menuIndex) override;

private:
    std::vector<std::unique_ptr<TQxMenuSodPlugin>> icons_;
};

// The library's one list of icons.
TQxDockIcons& QxLiveIcons();
