#pragma once
// Reader of the companion opener's application catalogue: "qxfile.ini" beside this DLL
// maps file extensions to numbered applications. What has been read is cached for the
// life of the handler object, until the companion signals a change.
#include "QxPlatformTypes.h"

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

// Where the catalogue's values come from: the file beside this DLL through the system's
// profile functions (KExtFinderProfile.cpp), or another reader given to the finder.
class CatalogueSource {
public:
    virtual ~CatalogueSource() = default;
    // The value of the key in the section, as the profile functions give it (at most 258
    // characters); empty when there is none.
    virtual std::wstring Read(const wchar_t* section, const std::wstring& key) const = 0;
    // Whether the companion has signalled a changed catalogue since the last call; the
    // signal is cleared.
    virtual bool TakeUpdateSignal() { return false; }
};

class KExtFinder {
public:
    // Reads "qxfile.ini" beside this DLL.
    KExtFinder();
    explicit KExtFinder(std::unique_ptr<CatalogueSource> source);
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

private:
    std::unique_ptr<CatalogueSource> source;
    std::map<std::wstring, std::vector<int32_t>> extensionCache;
    std::map<int32_t, std::unique_ptr<AppRecord>> appCache;
};

// The numbers of an "extinfo" value: tokens separated by runs of commas and spaces, each
// read as a signed decimal prefix (0 without digits, clamped to the 32-bit range).
std::vector<int32_t> ParseCatalogueNumbers(const std::wstring& value);

}  // namespace qxshell
