/*
 * Looks up which catalogued applications can open a file extension, caching each extension's
 * number list and each application record. FindApps lower-cases the extension, gets its numbers
 * through GetExtensionIds, and turns every number after the first into a record taken from
 * appCache or, on a miss, built by GetAppRecord. Both lookups read from the CatalogueSource only
 * on a cache miss. Reset empties both caches, and CheckForUpdate does so when the source reports a
 * change.
 */
#include "KExtFinder.h"

#include <climits>

namespace qxshell {

namespace {

const wchar_t kExtensionSection[] = L"extinfo";
const wchar_t kAppSection[] = L"appinfo";

// Only A to Z are changed, so ".TXT" and ".txt" share one cache entry, while other letters keep
// their case.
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
    // The negative limit is 2147483648, so INT32_MIN itself can be reached after negation.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    for (; i < token.size() && token[i] >= L'0' && token[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (token[i] - L'0');
        // Clamping inside the loop keeps magnitude from overflowing even with many digits:
        // "-3000000000" gives INT32_MIN, "12ab" gives 12, "x" gives 0.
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
        // For example, "0, 3,,x" gives {0, 3, 0}; separators alone give an empty list.
        if (i > start) numbers.push_back(ParseNumberPrefix(value.substr(start, i - start)));
    }
    return numbers;
}

KExtFinder::KExtFinder(std::unique_ptr<CatalogueSource> source) : source(std::move(source)) {}

KExtFinder::~KExtFinder() = default;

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
            // The map keeps the record, and the pointer already handed out stays valid until
            // Reset.
            appCache.emplace(id, std::move(record));
            ++position;
        } else {
            // An id without an application is dropped, so it is not read again.
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(position));
        }
    }
    // True even when no id yielded an application, since the extension itself is catalogued.
    return true;
}

std::vector<int32_t>* KExtFinder::GetExtensionIds(const std::wstring& extension) {
    auto cached = extensionCache.find(extension);
    // The returned pointer is into a map node, which stays put as other entries are added.
    if (cached != extensionCache.end()) return &cached->second;
    std::wstring value = source->Read(kExtensionSection, extension);
    // An empty value is not cached, so an uncatalogued extension is read from the source again on
    // each call.
    if (value.empty()) return nullptr;
    return &extensionCache.emplace(extension, ParseCatalogueNumbers(value)).first->second;
}

std::unique_ptr<AppRecord> KExtFinder::GetAppRecord(int32_t id) const {
    const std::wstring number = std::to_wstring(id);
    auto record = std::make_unique<AppRecord>();
    record->app = source->Read(kAppSection, L"app" + number);
    // Both the key and the name are required; a missing icon name is allowed.
    if (record->app.empty()) return nullptr;
    record->appname = source->Read(kAppSection, L"appname" + number);
    if (record->appname.empty()) return nullptr;
    record->appcmd = source->Read(kAppSection, L"appcmd" + number);
    return record;
}

void KExtFinder::Reset() {
    // Clearing both maps invalidates every record pointer that FindApps returned.
    extensionCache.clear();
    appCache.clear();
}

void KExtFinder::CheckForUpdate() {
    if (source->TakeUpdateSignal()) Reset();
}

}  // namespace qxshell
