#pragma once
// A registrar for registry scripts in the registrar format COM servers carry as resources:
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {...} = s 'Text'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//           }
//       }
//   }
//
// Names may be bare or in single quotes ('' is a quote inside them); `= s '...'` gives a
// key's default value, `val Name = s '...'` a named value (`d` for a DWORD); %NAME% is
// replaced by the value given for NAME and %% is a percent sign. Registering creates every
// key and writes its values, deleting a ForceRemove key with its subtree first.
// Unregistering visits the keys depth first and deletes each key not marked NoRemove once
// its listed subkeys are handled, unless other subkeys are still in it.
#include <windows.h>

#include <map>
#include <string>

namespace qxshell {

// What a script that cannot be parsed returns; nothing of it is then written or removed.
constexpr HRESULT kRegistryScriptError = DISP_E_EXCEPTION;

class QxRegistrar {
public:
    // `name` without the percent signs, matched without regard to case.
    void AddReplacement(const std::wstring& name, const std::wstring& value);

    HRESULT Register(const std::wstring& script) const { return Run(script, true); }
    HRESULT Unregister(const std::wstring& script) const { return Run(script, false); }

    // The script in a resource of the module: UTF-16 when it starts with a byte-order mark,
    // otherwise UTF-8.
    static bool LoadScript(HINSTANCE module, UINT id, const wchar_t* type, std::wstring& script);

private:
    HRESULT Run(const std::wstring& script, bool registering) const;

    std::map<std::wstring, std::wstring> replacements_;
};

}  // namespace qxshell
