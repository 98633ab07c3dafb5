#include "QxDockIcons.h"

#include "QxText.h"

#include <algorithm>

TQxMenuSodPlugin* TQxDockIcons::Keep(std::unique_ptr<TQxMenuSodPlugin> plugin) {
    icons_.push_back(std::move(plugin));
    return icons_.back().get();
}

TQxMenuSodPlugin* TQxDockIcons::Find(const void* instance) const {
    auto found =
        std::find_if(icons_.begin(), icons_.end(), [instance](const auto& plugin) { return plugin.get() == instance; });
    return found == icons_.end() ? nullptr : found->get();
}

void TQxDockIcons::Forget(const void* instance) {
    icons_.erase(std::remove_if(icons_.begin(), icons_.end(),
                                [instance](const auto& plugin) { return plugin.get() == instance; }),
                 icons_.end());
}

std::vector<std::wstring> TQxDockIcons::LabelsOpening(int menuIndex) const {
    std::vector<std::wstring> labels;
    for (const auto& icon : icons_)
        if (icon->MenuIndex() == menuIndex) labels.push_back(qx::Widen(icon->GetLabel()));
    return labels;
}

// Only the index in memory moves: the host asks each icon to save it when it saves itself.
std::vector<std::wstring> TQxDockIcons::MenuDeleted(int menuIndex) {
    std::vector<std::wstring> reset;
    for (const auto& icon : icons_) {
        int index = icon->MenuIndex();
        if (index == menuIndex) {
            icon->SetMenuIndex(0);
            reset.push_back(qx::Widen(icon->GetLabel()));
        } else if (index > menuIndex) {
            icon->SetMenuIndex(index - 1);
        }
    }
    return reset;
}

TQxDockIcons& QxLiveIcons() {
    static TQxDockIcons icons;
    return icons;
}
