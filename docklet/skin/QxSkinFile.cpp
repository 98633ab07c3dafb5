// A skin read from its file: the checks on the file before its numbers are read.
#include "QxSkinEngine.h"

#include "QxError.h"
#include "QxIni.h"
#include "QxText.h"
#include "QxWin32.h"

namespace {

// Keeps the trailing separator, so "skins\blue.ini" gives "skins\"; a bare file name gives an
// empty folder.
std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return path.substr(0, slash == std::wstring::npos ? 0 : slash + 1);
}

// Reads as 0 when the attributes cannot be fetched, so only a size actually read can refuse the
// file.
int64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

}  // namespace

void TQxSkinEngine::LoadSkin(const std::wstring& fileName) {
    // Set before Clear, which keeps SkinFolder, because LoadFromIni finds the skin's picture
    // through it.
    SkinFolder = FolderOf(fileName);
    Clear();
    try {
        if (!FileExists(fileName)) throw EQxError("No such skin: " + QxMessageOf(fileName));
        if (FileSize(fileName) > TQxSkinLimits::MaxFileBytes)
            throw EQxError(QxMessage(QX_TEXT_SKIN_TOO_LARGE, {fileName}));
        TQxIni ini;
        ini.LoadFromFile(fileName);
        try {
            LoadFromIni(ini);
        } catch (const EQxError& e) {
            throw EQxError(QxMessage(QX_TEXT_INVALID_SKIN, {fileName, QxMessageText(e.what())}));
        }
    } catch (...) {
        // Empties again so a partly loaded skin never stays behind.
        Clear();
        throw;
    }
}
