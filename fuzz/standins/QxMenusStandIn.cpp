// The menus configuration's system side for the native build: no files (the targets hand
// the model its files' bytes), no shell icons, and entry pictures that show when their
// path has an even length and cannot be shown otherwise, so that both kinds of entry occur.
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenus.h"

TQxMenus::TQxMenus(const std::wstring& rootFolder)
    : dockletFolder_(rootFolder + L"\\Docklets\\QxMenu\\"),
      menusFile_(dockletFolder_ + L"QxMenus.ini"),
      settingsFile_(dockletFolder_ + L"QxMenu.ini"),
      engine_(std::make_unique<TQxMenuEngine>()) {}

TQxMenus::~TQxMenus() { ClearMenus(); }

std::wstring TQxMenus::ResolvePath(const std::wstring& path) const {
    if (path.empty() || path.front() == L'\\' || (path.size() > 1 && path[1] == L':')) return path;
    return dockletFolder_ + path;
}

void TQxMenus::ClearMenus() {
    menus_.Clear();
    images_.Clear();
}

TQxMenuImage::TQxMenuImage(TQxMenus* owner, TQxImageSource source, TQxGpBitmap bitmap)
    : Source(source), owner_(owner), bitmap_(std::move(bitmap)) {
    if (owner_) owner_->ImageList().Adopt(this);
}

TQxMenuImage::~TQxMenuImage() {
    if (owner_) owner_->ImageList().Orphan(this);
}

TQxMenuImage* TQxMenus::ImageFromFile(const std::wstring& path) {
    for (int i = 0; i < ImageCount(); ++i) {
        TQxMenuImage* image = Images(i);
        if (image->Source == ImageSourceFile && image->FilePath == path) return image;
    }
    if (path.size() % 2 != 0) return nullptr;
    auto* image = new TQxMenuImage(this, ImageSourceFile, QxCreateSurfaceBitmap(16, 16));
    image->FilePath = path;
    return image;
}
