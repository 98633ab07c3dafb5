// Loading and saving a large menus-style file with the docklet's INI documents, beside
// reading the same sections and keys through the platform's profile functions.
#include "QxBench.h"
#include "QxIni.h"
#include "QxTempFiles.h"

#include <string>
#include <vector>

namespace {

struct Fixture {
    std::vector<std::wstring> sections;
    std::vector<std::vector<std::wstring>> keys;
};

// About 10,000 lines: 50 menus of 198 entries in the layout the docklet writes.
Fixture WriteMenusFile(const std::wstring& path) {
    Fixture fixture;
    TQxIni ini;
    for (int m = 0; m < 50; ++m) {
        std::wstring name = L"\x83DC\x5355 " + std::to_wstring(m);
        fixture.sections.push_back(name);
        fixture.keys.emplace_back();
        TQxIniSection* section = ini.Section(name);
        for (int e = 0; e < 198; ++e) {
            std::wstring key = L"Entry " + std::to_wstring(e);
            fixture.keys.back().push_back(key);
            TQxIniKey* k = section->Key(key);
            k->Values(0)->SetQuoted(L"IS");
            k->Values(1)->SetQuoted(L"");
            k->Values(2)->SetQuoted(L"C:\\Program Files\\Tool " + std::to_wstring(e) + L"\\tool.exe");
            k->Values(3)->SetQuoted(L"/open \"%1\"");
            k->Values(4)->SetInteger(3);
            k->Values(5)->SetQuoted(L"C:\\Work");
        }
    }
    ini.SaveToFile(path);
    return fixture;
}

}  // namespace

int main() {
    qxtest::TempFolder folder;
    std::wstring path = folder / L"QxMenus.ini";
    std::wstring copy = folder / L"QxMenus-saved.ini";
    Fixture fixture = WriteMenusFile(path);

    qxbench::CompareWithFloor(
        "TQxIni load + save of a 10,000-line menus file",
        [&] {
            TQxIni ini;
            ini.LoadFromFile(path);
            ini.SaveToFile(copy);
        },
        "GetPrivateProfileStringW of every key of the same file",
        [&] {
            wchar_t buffer[1024];
            for (size_t s = 0; s < fixture.sections.size(); ++s)
                for (const auto& key : fixture.keys[s])
                    GetPrivateProfileStringW(fixture.sections[s].c_str(), key.c_str(), L"", buffer, 1024, path.c_str());
        },
        5);

    // A file no user writes but anyone can: one section of 50,000 distinct keys (about 1 MB).
    std::wstring wide = folder / L"wide.ini";
    {
        TQxIni ini;
        TQxIniSection* section = ini.Section(L"Menu");
        for (int i = 0; i < 50000; ++i) section->Key(L"k" + std::to_wstring(i))->AddValue(L"v");
        ini.SaveToFile(wide);
    }
    qxbench::Report("TQxIni load of one section with 50,000 keys",
                    qxbench::MedianMicroseconds([&] {
                        TQxIni ini;
                        ini.LoadFromFile(wide);
                    }, 3));

    // One damaged line against ordinary ones: a key line of 240,000 commas beside 240,000
    // short lines of the same total size, each adding one value to the same key. Reading a
    // line costs what its length costs, however few line ends the file has.
    const int pieces = 240000;
    std::wstring longLine = folder / L"long-line.ini";
    std::wstring shortLines = folder / L"short-lines.ini";
    {
        std::wstring header = L"[Menu]\n";
        std::wstring oneLine = header + L"v=";
        std::wstring manyLines = header;
        for (int i = 0; i < pieces; ++i) {
            oneLine += L"v,";
            manyLines += L"v\n";
        }
        qxtest::WriteBytes(longLine, qxtest::Utf16Le(oneLine));
        qxtest::WriteBytes(shortLines, qxtest::Utf16Le(manyLines));
    }
    qxbench::CompareWithFloor(
        "TQxIni load of one line of 240,000 commas",
        [&] {
            TQxIni ini;
            ini.LoadFromFile(longLine);
        },
        "TQxIni load of 240,000 short lines of the same size",
        [&] {
            TQxIni ini;
            ini.LoadFromFile(shortLines);
        },
        5);
    return 0;
}
