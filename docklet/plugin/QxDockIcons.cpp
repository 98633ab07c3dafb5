/*
 * Keeps each dock icon's plugin object in a list and finds it by the instance pointer the host
 * passes. An icon's destruction is put off while a call for it runs: TInUse counts a use, Forget
 * only marks an entry that is in use, and Release erases it when its last use ends. Find and
 * LabelsOpening skip marked entries. Deleting a menu shifts the icons' memory indices at once, and
 * the recorded deletions let FileIndexOf map them back to the file until MenusWritten clears the
 * record.
 */
#include "QxDockIcons.h"

#include "QxAssert.h"
#include "QxText.h"

#include <algorithm>

TQxDockIcons::TInUse::TInUse(TQxDockIcons& icons, const TQxMenuSodPlugin* icon) : icons_(icons), icon_(icon) {
    auto entry = icons_.EntryOf(icon_);
    if (entry != icons_.icons_.end()) ++entry->InUse;
}

TQxDockIcons::TInUse::~TInUse() { icons_.Release(icon_); }

std::vector<TQxDockIcons::TEntry>::iterator TQxDockIcons::EntryOf(const void* instance) {
    return std::find_if(icons_.begin(), icons_.end(), [instance](const TEntry& entry) { return entry.Icon.get() == instance; });
}

void TQxDockIcons::Release(const TQxMenuSodPlugin* icon) {
    auto entry = EntryOf(icon);
    if (entry == icons_.end()) return;
    // Only a destruction the host asked for earlier is carried out here; an entry still live stays
    // after its last use.
    if (--entry->InUse == 0 && entry->Destroyed) icons_.erase(entry);
}

void TQxDockIcons::Clear() {
    for ([[maybe_unused]] const TEntry& entry : icons_) QX_ASSERT(entry.InUse == 0, "an icon in use is destroyed");
    icons_.clear();
}

TQxMenuSodPlugin* TQxDockIcons::Keep(std::unique_ptr<TQxMenuSodPlugin> plugin) {
    icons_.push_back(TEntry{std::move(plugin)});
    // The pointer stays valid when the vector grows, since only the unique_ptr moves and the
    // object it owns does not.
    return icons_.back().Icon.get();
}

TQxMenuSodPlugin* TQxDockIcons::Find(const void* instance) const {
    auto found = std::find_if(icons_.begin(), icons_.end(), [instance](const TEntry& entry) {
        return entry.Icon.get() == instance && !entry.Destroyed;
    });
    return found == icons_.end() ? nullptr : found->Icon.get();
}

void TQxDockIcons::Forget(const void* instance) {
    auto entry = EntryOf(instance);
    if (entry == icons_.end()) return;
    // Erasing now would free the object under the running call, so it is only marked and Release
    // erases it later.
    if (entry->InUse > 0)
        entry->Destroyed = true;
    else
        icons_.erase(entry);
}

std::vector<std::wstring> TQxDockIcons::LabelsOpening(int menuIndex) const {
    std::vector<std::wstring> labels;
    for (const TEntry& entry : icons_)
        if (!entry.Destroyed && entry.Icon->MenuIndex() == menuIndex) labels.push_back(qx::Widen(entry.Icon->GetLabel()));
    return labels;
}

// Only the menus the icons open in memory move; what the host stores for each follows when
// the menus file holding the deletion is written (MenusWritten), so that a save that fails
// leaves the stored places matching the file.
std::vector<std::wstring> TQxDockIcons::MenuDeleted(int menuIndex) {
    std::vector<std::wstring> reset;
    for (const TEntry& entry : icons_) {
        if (entry.Destroyed) continue;
        int index = entry.Icon->MenuIndex();
        if (index == menuIndex) {
            // Icons whose menu is gone fall back to menu 0.
            entry.Icon->FollowMenu(0);
            reset.push_back(qx::Widen(entry.Icon->GetLabel()));
        } else if (index > menuIndex) {
            entry.Icon->FollowMenu(index - 1);
        }
    }
    unwrittenDeletions_.push_back(menuIndex);
    return reset;
}

void TQxDockIcons::MenusWritten() {
    unwrittenDeletions_.clear();
    // Marked entries are told too, since their objects still exist.
    for (const TEntry& entry : icons_) entry.Icon->MenusWritten();
}

int TQxDockIcons::FileIndexOf(int menuIndex) const {
    // Newest first, each deletion is undone in the numbering it was made in. Deletions [1, 2] map
    // memory 2 to 3 (3 ≥ 2), then to 4 (4 ≥ 1).
    for (auto deleted = unwrittenDeletions_.rbegin(); deleted != unwrittenDeletions_.rend(); ++deleted)
        if (menuIndex >= *deleted) ++menuIndex;
    return menuIndex;
}

TQxDockIcons& QxLiveIcons() {
    // Built on first use and kept until the library is unloaded.
    static TQxDockIcons icons;
    return icons;
}
