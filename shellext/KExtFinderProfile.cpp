// The catalogue as the system's profile functions read it from "qxfile.ini" beside this
// DLL, and the companion's update signal in the registry.
#include "KExtFinder.h"

#include "QxModule.h"
#include "QxShellHandles.h"

namespace qxshell {

namespace {

// The catalogue's values are read into a buffer of this many characters, one less stated:
// at most 258 characters of a value are seen.
constexpr DWORD kValueBuffer = 260;
constexpr DWORD kValueBufferStated = 259;

const wchar_t kUpdateKey[] = L"SOFTWARE\\dova\\record";
const wchar_t kUpdateValue[] = L"qxfileupdate";

class ProfileCatalogue : public CatalogueSource {
public:
    // Without the DLL's folder there is no catalogue: a bare file name would be looked for in
    // the Windows folder.
    ProfileCatalogue() {
        const std::wstring folder = module::Folder();
        if (!folder.empty()) iniPath_ = folder + L"qxfile.ini";
    }

    std::wstring Read(const wchar_t* section, const std::wstring& key) const override {
        if (iniPath_.empty()) return {};
        wchar_t buffer[kValueBuffer];
        DWORD length = GetPrivateProfileStringW(section, key.c_str(), L"", buffer, kValueBufferStated, iniPath_.c_str());
        return std::wstring(buffer, length);
    }

    bool TakeUpdateSignal() override {
        qx::TRegKey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kUpdateKey, 0, KEY_READ | KEY_WRITE, key.Put()) != ERROR_SUCCESS)
            return false;
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExW(key.Get(), kUpdateValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS)
            return false;
        if (type != REG_DWORD || size != sizeof value || value != 1) return false;
        const DWORD cleared = 0;
        RegSetValueExW(key.Get(), kUpdateValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&cleared), sizeof cleared);
        return true;
    }

private:
    std::wstring iniPath_;
};

}  // namespace

KExtFinder::KExtFinder() : KExtFinder(std::make_unique<ProfileCatalogue>()) {}

}  // namespace qxshell
