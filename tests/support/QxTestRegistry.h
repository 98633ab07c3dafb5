#pragma once
// Registry keys and values as tests lay them out and read them back, and a lock for tests
// that change what other test processes read.
#include "QxHandle.h"

#include <windows.h>

#include <map>
#include <string>

namespace qxtest {

// A registry key of the test's own under HKCU\Software\QxMenuTests\<name>, deleted on both ends.
class TestRegistryKey {
public:
    explicit TestRegistryKey(const std::wstring& name);
    ~TestRegistryKey();
    TestRegistryKey(const TestRegistryKey&) = delete;
    TestRegistryKey& operator=(const TestRegistryKey&) = delete;
    const std::wstring& SubKey() const { return subKey_; }
    HKEY Handle() const { return key_.Get(); }

private:
    std::wstring subKey_;
    qx::TRegKey key_;
};

// A lock shared by every test process of the Wine prefix (a named mutex), for tests that
// change machine-wide state such as registry entries other tests read.
class NamedLock {
public:
    explicit NamedLock(const std::wstring& name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

private:
    qx::TKernelHandle mutex_;
};

struct RegistryValue {
    DWORD type = REG_NONE;
    std::string data;  // the stored bytes
    std::wstring Text() const;  // REG_SZ data without its terminating NUL
};
// `view`: 0 for the process's own registry view, KEY_WOW64_32KEY or KEY_WOW64_64KEY for one.
bool RegistryKeyExists(HKEY hive, const std::wstring& subKey, REGSAM view = 0);
// False when the key or the value is missing.
bool ReadRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, RegistryValue& value,
                       REGSAM view = 0);
// Every key under subKey (itself included, as "") with its values, for comparing states;
// keys are named relative to subKey, values as "key|name" with type and bytes.
std::map<std::wstring, std::string> RegistrySnapshot(HKEY hive, const std::wstring& subKey);
// `view`: KEY_WOW64_32KEY or KEY_WOW64_64KEY to write in that view of HKLM\Software; 0 for
// the process's own.
void WriteRegistryString(HKEY hive, const std::wstring& subKey, const std::wstring& name, const std::wstring& data,
                         REGSAM view = 0);
void WriteRegistryDword(HKEY hive, const std::wstring& subKey, const std::wstring& name, DWORD data, REGSAM view = 0);
// Deletes one value; a missing key or value is fine.
void DeleteRegistryValue(HKEY hive, const std::wstring& subKey, const std::wstring& name, REGSAM view = 0);

}  // namespace qxtest
