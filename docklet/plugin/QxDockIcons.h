#pragma once
// Every dock icon the host created and has not destroyed yet. The host hands the instance
// pointers back on every call; a pointer that is not in here is not ours to touch.
#include "QxMenuIcons.h"
#include "QxMenuSodPlugin.h"

#include <memory>
#include <vector>

class TQxDockIcons : public IQxMenuIcons {
public:
    // While a call for an icon runs a message loop of its own (its setup dialog, the boxes
    // in it), the host may destroy the icon: it then leaves the list at once, but the object
    // lives on until the call is done, so nothing on the call's stack is left pointing at
    // freed memory.
    class TInUse {
    public:
        TInUse(TQxDockIcons& icons, const TQxMenuSodPlugin* icon);
        ~TInUse();
        TInUse(const TInUse&) = delete;
        TInUse& operator=(const TInUse&) = delete;

    private:
        TQxDockIcons& icons_;
        const TQxMenuSodPlugin* icon_;
    };

    TQxMenuSodPlugin* Keep(std::unique_ptr<TQxMenuSodPlugin> plugin);
    // None for a pointer that is no live icon of ours.
    TQxMenuSodPlugin* Find(const void* instance) const;
    void Forget(const void* instance);
    void Clear();
    // No icon is left, not even one the host destroyed while a call for it still runs.
    bool Empty() const { return icons_.empty(); }

    std::vector<std::wstring> LabelsOpening(int menuIndex) const override;
    std::vector<std::wstring> MenuDeleted(int menuIndex) override;
    void MenusWritten() override;
    // The place in the menus file of the menu at this place in memory: memory has lost the
    // menus deleted since the file was last written, the file has not.
    int FileIndexOf(int menuIndex) const;

private:
    struct TEntry {
        std::unique_ptr<TQxMenuSodPlugin> Icon;
        int InUse = 0;
        bool Destroyed = false;  // by the host, while in use: it goes when the use ends
    };
    std::vector<TEntry>::iterator EntryOf(const void* instance);
    void Release(const TQxMenuSodPlugin* icon);

    std::vector<TEntry> icons_;
    std::vector<int> unwrittenDeletions_;  // places in memory at the time, in order
};

// The library's one list of icons.
TQxDockIcons& QxLiveIcons();
