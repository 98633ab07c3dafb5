#include "KExtFinder.h"

#include "QxModule.h"
#include "QxShellHandles.h"

#include <climits>

namespace qxshell {

namespace {

// The catalogue's values are read into a buffer of this many characters, one less stated:
// at most 258 characters of a value are seen.
constexpr DWORD kValueBuffer = 260;
constexpr DWORD kValueBufferStated = 259;

const wchar_t kExtensionSection[] = L"extinfo";
const wchar_t kAppSection[] = L"appinfo";
const wchar_t kUpdateKey[] = L"SOFTWARE\\dova\\record";
const wchar_t kUpdateValue[] = L"qxfileupdate";

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

bool IsSeparator(wchar_t c) { return c == L',' || c == L' '; }

int32_t ParseNumberPrefix(const std::wstring& token) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == L'+' || token[i] == L'-')) negative = token[i++] == L'-';
    int64_t magnitude = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; i < token.size() && token[i] >= L'0' && token[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (token[i] - L'0');
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::vector<int32_t> ParseCatalogueNumbers(const std::wstring& value) {
    std::vector<int32_t> numbers;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && IsSeparator(value[i])) ++i;
        size_t start = i;
        while (i < value.size() && !IsSeparator(value[i])) ++i;
        if (i > start) numbers.push_back(ParseNumberPrefix(value.substr(start, i - start)));
    }
    return numbers;
}

// Without the DLL's folder there is no catalogue: a bare file name would be looked for in
// the Windows folder.
KExtFinder::KExtFinder() {
    const std::wstring folder = module::Folder();
    if (!folder.empty()) iniPath = folder + L"qxfile.ini";
}

KExtFinder::~KExtFinder() = default;

std::wstring KExtFinder::ReadCatalogue(const wchar_t* section, const std::wstring& key) const {
    if (iniPath.empty()) return {};
    wchar_t buffer[kValueBuffer];
    DWORD length = GetPrivateProfileStringW(section, key.c_str(), L"", buffer, kValueBufferStated, iniPath.c_str());
    return std::wstring(buffer, length);
}

bool KExtFinder::FindApps(std::wstring extension, std::vector<const AppRecord*>& apps) {
    std::vector<int32_t>* list = GetExtensionIds(LowerAscii(std::move(extension)));
    if (!list) return false;
    // The first number is not an application id.
    for (size_t position = 1; position < list->size();) {
        int32_t id = (*list)[position];
        auto cached = appCache.find(id);
        if (cached != appCache.end()) {
            apps.push_back(cached->second.get());
            ++position;
        } else if (std::unique_ptr<AppRecord> record = GetAppRecord(id)) {
            apps.push_back(record.get());
            appCache.emplace(id, std::move(record));
            ++position;
        } else {
            // An id without an application is dropped, so it is not read again.
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(position));
        }
    }
    return true;
}

std::vector<int32_t>* KExtFinder::GetExtensionIds(const std::wstring& extension) {
    auto cached = extensionCache.find(extension);
    if (cached != extensionCache.end()) return &cached->second;
    std::wstring value = ReadCatalogue(kExtensionSection, extension);
    if (value.empty()) return nullptr;
    return &extensionCache.emplace(extension, ParseCatalogueNumbers(value)).first->second;
}

std::unique_ptr<AppRecord> KExtFinder::GetAppRecord(int32_t id) const {
    const std::wstring number = std::to_wstring(id);
    auto record = std::make_unique<AppRecord>();
    record->app = ReadCatalogue(kAppSection, L"app" + number);
    if (record->app.empty()) return nullptr;
    record->appname = ReadCatalogue(kAppSection, L"appname" + number);
    if (record->appname.empty()) return nullptr;
    record->appcmd = ReadCatalogue(kAppSection, L"appcmd" + number);
    return record;
}

void KExtFinder::Reset() {
    extensionCache.clear();
    appCache.clear();
}

void KExtFinder::CheckForUpdate() {
    qx::TRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUpdateKey, 0, KEY_READ | KEY_WRITE, key.Put()) != ERROR_SUCCESS) return;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key.Get(), kUpdateValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return;
    if (type != REG_DWORD || size != sizeof value || value != 1) return;
    Reset();
    const DWORD cleared = 0;
    RegSetValueExW(key.Get(), kUpdateValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&cleared), sizeof cleared);
}

}  // namespace qxshell
