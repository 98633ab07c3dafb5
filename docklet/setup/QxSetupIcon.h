#pragma once
// The dock icon a setup dialog is opened for, as the dialogs see it: its label and image
// (kept by the dock), the dock's image browser and root folder, and the index of the menu
// the icon opens. The plug-in instance is one.
#include <windows.h>

#include <string>

class TQxSetupIcon {
public:
    virtual ~TQxSetupIcon() = default;

    // The dock's window for this icon: the setup dialog's owner.
    virtual HWND DockletWindow() const = 0;
    virtual int MenuIndex() const = 0;
    virtual void SetMenuIndex(int menuIndex) = 0;

    // Texts in the system's 8-bit code page, as the dock takes them.
    virtual std::string GetLabel() const = 0;
    virtual void SetLabel(const std::string& label) const = 0;
    virtual void SetImageFile(const std::string& imagePath) const = 0;
    // The dock's image browser over `parent`; true when the user chose an image, whose path
    // is then in `imagePath`.
    virtual bool BrowseForImage(HWND parent, std::string& imagePath) const = 0;
    virtual std::string GetRootFolder() const = 0;

protected:
    TQxSetupIcon() = default;
    TQxSetupIcon(const TQxSetupIcon&) = default;
    TQxSetupIcon& operator=(const TQxSetupIcon&) = default;
};
