#pragma once
// Reader of the companion opener's application catalogue: "qxfile.ini" beside this DLL
// maps file extensions to numbered applications. What has been read is cached for the
// life of the handler object, until the companion signals a change.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qxshell {

// One catalogued application.
struct AppRecord {
    std::wstring app;      // folder name under the applications folder; the opener's request
    std::wstring appname;  // menu caption
    std::wstring appcmd;   // base name of its icon file, may be empty
};

class KExtFinder {
public:
    KExtFinder();
    virtual ~KExtFinder();
    KExtFinder(const KExtFinder&) = delete;
    KExtFinder& operator=(const KExtFinder&) = delete;

    // Appends the usable applications of `extension` (leading dot, any case) to `apps`.
    // The records stay owned here and valid until the next Reset. Returns whether the
    // extension is catalogued at all.
    bool FindApps(std::wstring extension, std::vector<const AppRecord*>& apps);
    // The cached numbers of a lower-cased extension (the first one is not an application
    // id), read on first use; null when the catalogue has no entry for it.
    std::vector<int32_t>* GetExtensionIds(const std::wstring& extension);
    // One application read from the catalogue; null when it has no key or no name.
    std::unique_ptr<AppRecord> GetAppRecord(int32_t id) const;
    void Reset();
    // Drops the caches when the companion has set its update signal, and clears the signal.
    void CheckForUpdate();

    const std::wstring& IniPath() const { return iniPath; }

private:
    std::wstring ReadCatalogue(const wchar_t* section, const std::wstring& key) const;

    std::wstring iniPath;
    std::map<std::wstring, std::vector<int32_t>> extensionCache;
    std::map<int32_t, std::unique_ptr<AppRecord>> appCache;
};

// The numbers of an "extinfo" value: tokens separated by runs of commas and spaces, each
// read as a signed decimal prefix (0 without digits, clamped to the 32-bit range).
std::vector<int32_t> ParseCatalogueNumbers(const std::wstring& value);

}  // namespace qxshell
