// The catalogue and the command list: every listed command maps to a catalogued application
// with a plain folder name, the ids the submenu takes stay within the host's range, and the
// finder's caches answer as a fresh read does. The catalogue is read here as the profile
// functions read "qxfile.ini": UTF-16 with its mark or 8-bit text, sections and keys without
// case, values without outer blanks, at most 258 characters of each.
#include "QxFuzzCheck.h"
#include "QxMenuCommands.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <map>

namespace {

// Folds only ASCII A to Z; every other character passes through unchanged, so lookups ignore ASCII
// case only.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// Strips only spaces and tabs; "  a b \t" becomes "a b", and a line of blanks becomes empty.
std::wstring Trimmed(const std::wstring& text) {
    size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return L"";
    size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

// Parses the bytes once, in the constructor, into a map keyed by the lower-cased section and key;
// Read then answers from the map.
class TProfileText : public qxshell::CatalogueSource {
public:
    explicit TProfileText(const std::string& bytes) {
        std::wstring text;
        // A leading FF FE pair marks little-endian UTF-16: each following byte pair forms one
        // character, and a final odd byte is dropped.
        if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
            for (size_t i = 2; i + 1 < bytes.size(); i += 2)
                text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                    static_cast<unsigned char>(bytes[i + 1]) << 8));
        } else {
            text = qx::Widen(bytes);
        }
        std::wstring section;
        size_t start = 0;
        // The loop runs while start is at most the length, so a last line with no line end is
        // still read; after it, start moves one past the end and the loop stops.
        while (start <= text.size()) {
            size_t end = text.find_first_of(L"\r\n", start);
            if (end == std::wstring::npos) end = text.size();
            std::wstring line = Trimmed(text.substr(start, end - start));
            start = end + 1;
            // A CR LF pair yields an empty piece between its two characters, which is skipped here
            // along with blank lines.
            if (line.empty()) continue;
            if (line.front() == L'[') {
                size_t close = line.find(L']');
                // Without a closing bracket the rest of the line is the section name; the name is
                // lower-cased but not trimmed inside the brackets.
                section = Lower(line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
                continue;
            }
            size_t equals = line.find(L'=');
            // A line with no equals sign is neither a section nor a value and is skipped.
            if (equals == std::wstring::npos) continue;
            std::wstring key = Lower(Trimmed(line.substr(0, equals)));
            std::wstring value = Trimmed(line.substr(equals + 1));
            // One pair of matching quotes is removed, so "x" and 'x' become x; a lone quote
            // character is kept because it is shorter than two.
            if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            // Quotes are removed before the cut, so 258 characters of the inner value survive;
            // emplace leaves an existing entry in place.
            values_.emplace(std::make_pair(section, key), value.substr(0, 258));  // the first one counts
        }
    }

    std::wstring Read(const wchar_t* section, const std::wstring& key) const override {
        // Counted even though Read is const, hence the mutable counter.
        ++reads;
        auto found = values_.find({Lower(section), Lower(key)});
        return found == values_.end() ? L"" : found->second;
    }

    mutable int reads = 0;

private:
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> values_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first 8 bytes choose the command-id range and the rest is the catalogue text, so shorter
    // inputs are skipped.
    if (size < 8) return 0;
    FuzzedDataProvider tail(data, 8);
    // The first id is kept to 16 bits, so adding an offset of up to 40 can never wrap an unsigned
    // int.
    const unsigned idCmdFirst = tail.ConsumeIntegral<unsigned>() & 0xFFFF;
    const unsigned room = tail.ConsumeIntegralInRange<unsigned>(0, 40);
    // Either a range room ids wide, for example 100 to 105, or a last id within 3 of the unsigned
    // maximum, so both tight ranges and roomy ones occur.
    const unsigned idCmdLast = tail.ConsumeBool() ? idCmdFirst + room : 0xFFFFFFFFu - tail.ConsumeIntegralInRange<unsigned>(0, 3);
    const std::string text(reinterpret_cast<const char*>(data) + 8, size - 8);

    // The reference is taken before ownership moves to the finder, so the checks can read the same
    // catalogue the finder reads.
    auto owned = std::make_unique<TProfileText>(text);
    TProfileText& catalogue = *owned;
    qxshell::KExtFinder finder(std::move(owned));
    // ".txt" and ".TXT" both occur to check that lookups ignore case; the key is the lower-cased
    // extension in the "extinfo" section.
    for (const wchar_t* extension : {L".txt", L".TXT", L".doc", L".a", L".jpg"}) {
        std::vector<const qxshell::AppRecord*> apps;
        const bool catalogued = finder.FindApps(extension, apps);
        QX_FUZZ_CHECK(catalogued == !catalogue.Read(L"extinfo", Lower(extension)).empty(), "catalogued exactly when listed");
        QX_FUZZ_CHECK(catalogued || apps.empty(), "no applications for an extension not catalogued");

        // As the handler builds its entries: only plain folder names lead into the folder.
        std::vector<qxshell::MenuEntry> entries;
        for (const qxshell::AppRecord* record : apps) {
            QX_FUZZ_CHECK(!record->app.empty() && !record->appname.empty(), "a record has a key and a name");
            // Records whose key is not a plain folder name get no entry, so the command check
            // further down counts only these entries.
            if (qxshell::IsPlainFolderName(record->app)) entries.push_back({record, L""});
        }
        const std::vector<qxshell::MenuCommand> commands = qxshell::MenuCommandsFor(entries);
        size_t applications = 0;
        for (const qxshell::MenuCommand& command : commands) {
            if (command.kind != qxshell::MenuCommand::Application) continue;
            ++applications;
            QX_FUZZ_CHECK(qxshell::IsPlainFolderName(command.request), "the opener is asked for a plain folder name");
            bool catalogued = false;
            for (const qxshell::AppRecord* record : apps)
                catalogued = catalogued || (record->app == command.request && record->appname == command.text);
            QX_FUZZ_CHECK(catalogued, "every application command is a catalogued application");
            QX_FUZZ_CHECK(!command.text.empty(), "every application command has a caption");
        }
        QX_FUZZ_CHECK(applications == entries.size(), "one command per entry");

        const unsigned used = qxshell::CommandIdsUsed(commands);
        // At least one id is always used, and no command uses more than one.
        QX_FUZZ_CHECK(used >= 1 && used <= commands.size(), "the choice of a program is always there");
        // When the ids are said to fit, each non-inert command at offset n takes first plus n,
        // worked in 64 bits so that the sum itself cannot wrap.
        if (qxshell::CommandIdsFit(used, idCmdFirst, idCmdLast)) {
            for (unsigned offset = 0; offset < commands.size(); ++offset) {
                if (commands[offset].kind == qxshell::MenuCommand::Inert) continue;
                const unsigned long long id = static_cast<unsigned long long>(idCmdFirst) + offset;
                QX_FUZZ_CHECK(id <= idCmdLast, "every command id within the host's range");
            }
        } else {
            // A refusal must have a reason: a reversed range, or a last used id past the range;
            // with first 100, last 102 and 4 ids used, 103 exceeds 102.
            QX_FUZZ_CHECK(idCmdLast < idCmdFirst || static_cast<unsigned long long>(idCmdFirst) + used - 1 > idCmdLast,
                          "a menu that fits is not refused");
        }

        // The caches give what a fresh finder reads.
        std::vector<const qxshell::AppRecord*> again;
        // A second query must give the same pointers, not just equal records, so the cache hands
        // back the records it stored.
        QX_FUZZ_CHECK(finder.FindApps(extension, again) == catalogued && again == apps, "cached answers stay");
    }
    return 0;
}
