// qxmenu.dll as a COM server: its exports, class factory, object identity, aggregation,
// IDispatch from its type library, and its resources.
#include <gtest/gtest.h>

#include "QxShellextSandbox.h"

#include <oleauto.h>

using namespace qxtest;

namespace {

class QxMenuServer : public ::testing::Test {
protected:
    // Each test loads the extension afresh through the sandbox.
    ShellextSandbox sandbox;
};

// An outer object that aggregates another: it counts its own references and hands
// everything else to the inner object's unknown.
class OuterObject final : public IUnknown {
public:
    // Gives itself for IUnknown and passes every other interface to the inner unknown, so the
    // aggregated object's interfaces are reached only through the outer object.
    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *result = this;
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(iid, result) : E_NOINTERFACE;
    }
    // Only counts: the object lives on the test's stack and is never deleted; the test just reads
    // the count.
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return ++references; }
    STDMETHODIMP_(ULONG) Release() noexcept override { return --references; }

    // Starts at 1 for the test's own hold on the object.
    ULONG references = 1;
    // The inner object's own unknown, filled in by CreateInstance; while it is null, every
    // interface but IUnknown is refused.
    IUnknown* inner = nullptr;
};

}  // namespace

TEST_F(QxMenuServer, ClassObjectIsCachedAndOnlyForItsClass) {
    // Non-null at first, so the test can see a failing call clear it to null.
    void* result = reinterpret_cast<void*>(1);
    // A null out pointer is refused before the class is looked at.
    EXPECT_EQ(E_POINTER, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IClassFactory, nullptr));
    // An interface id given as the class id names no class this server makes.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, sandbox.GetClassObject(IID_IQXMenu, IID_IClassFactory, &result));
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, sandbox.GetClassObject(CLSID_ShellLink, IID_IClassFactory, &result));

    qx::TComPtr<IClassFactory> first;
    qx::TComPtr<IUnknown> second;
    // Two requests for the class object, through two interfaces, must give one object: it is kept
    // and handed out again.
    ASSERT_EQ(S_OK, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IClassFactory, first.PutVoid()));
    ASSERT_EQ(S_OK, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IUnknown, second.PutVoid()));
    EXPECT_EQ(static_cast<IUnknown*>(first.Get()), second.Get());
    // The factory answers only its factory interfaces and clears the out pointer when it refuses.
    EXPECT_EQ(E_NOINTERFACE, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IDispatch, &result));
    EXPECT_EQ(nullptr, result);
}

TEST_F(QxMenuServer, CanUnloadOnlyWithoutObjectsFactoryReferencesAndLocks) {
    // Nothing is alive before the first request.
    EXPECT_EQ(S_OK, sandbox.CanUnloadNow());
    qx::TComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IClassFactory, factory.PutVoid()));
    EXPECT_EQ(S_FALSE, sandbox.CanUnloadNow()) << "an outside reference to the factory";

    qx::TComPtr<IContextMenu> object;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IContextMenu, object.PutVoid()));
    // Once the factory is released, the object alone keeps the server loaded.
    factory.Reset();
    EXPECT_EQ(S_FALSE, sandbox.CanUnloadNow()) << "a live object";
    object.Reset();
    EXPECT_EQ(S_OK, sandbox.CanUnloadNow());

    ASSERT_EQ(S_OK, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IClassFactory, factory.PutVoid()));
    // The lock outlives the factory reference that set it.
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    factory.Reset();
    EXPECT_EQ(S_FALSE, sandbox.CanUnloadNow()) << "a LockServer lock";
    // Asking again gives the cached factory, through which the lock is taken away.
    ASSERT_EQ(S_OK, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IClassFactory, factory.PutVoid()));
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_EQ(S_OK, sandbox.CanUnloadNow());
}

TEST_F(QxMenuServer, ObjectAnswersExactlyItsFourInterfaces) {
    qx::TComPtr<IContextMenu> object = sandbox.NewHandler();
    qx::TComPtr<IUnknown> identity;
    // The identity that every answered interface must lead back to.
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IUnknown, identity.PutVoid()));

    // Exactly four interfaces are answered; the refused ones include related menu interfaces the
    // object does not offer.
    struct Case {
        const char* name;
        IID iid;
        bool answered;
    } cases[] = {
        {"IQXMenu", IID_IQXMenu, true},
        {"IDispatch", IID_IDispatch, true},
        {"IShellExtInit", IID_IShellExtInit, true},
        {"IContextMenu", IID_IContextMenu, true},
        {"IContextMenu2", IID_IContextMenu2, false},
        {"IContextMenu3", IID_IContextMenu3, false},
        {"IObjectWithSite", IID_IObjectWithSite, false},
        {"IPersist", IID_IPersist, false},
        {"IClassFactory", IID_IClassFactory, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::TComPtr<IUnknown> answer;
        HRESULT hr = object->QueryInterface(c.iid, answer.PutVoid());
        // A refusal must also leave the out pointer null.
        EXPECT_EQ(c.answered ? S_OK : E_NOINTERFACE, hr);
        EXPECT_EQ(c.answered, answer.Get() != nullptr);
        if (!c.answered) continue;
        qx::TComPtr<IUnknown> back;
        // COM's identity rule: IUnknown asked through any interface must be the same pointer.
        ASSERT_EQ(S_OK, answer->QueryInterface(IID_IUnknown, back.PutVoid()));
        EXPECT_EQ(identity.Get(), back.Get()) << "one object identity";
    }
    qx::TComPtr<IUnknown> automation;
    qx::TComPtr<IUnknown> dispatch;
    // The results are not checked again here; both were asserted in the loop.
    object->QueryInterface(IID_IQXMenu, automation.PutVoid());
    object->QueryInterface(IID_IDispatch, dispatch.PutVoid());
    EXPECT_EQ(automation.Get(), dispatch.Get()) << "IDispatch is the IQXMenu pointer";
}

TEST_F(QxMenuServer, AggregatedObjectDelegatesToItsOuterObject) {
    qx::TComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, sandbox.GetClassObject(CLSID_QXMenuShell, IID_IClassFactory, factory.PutVoid()));
    OuterObject outer;
    void* result = reinterpret_cast<void*>(1);
    // COM lets an aggregated object be created only for IUnknown; asking for any other interface
    // is refused and the out pointer cleared.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_IContextMenu, &result));
    EXPECT_EQ(nullptr, result);

    // The inner unknown is stored straight into the outer object, which from then on hands queries
    // to it.
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    EXPECT_EQ(1u, outer.references) << "creating the inner object does not hold the outer one";

    IContextMenu* menu = nullptr;
    // Asked through the outer object, the inner object returns its interface with the reference
    // counted on the outer object, so 1 becomes 2.
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)));
    EXPECT_EQ(2u, outer.references) << "the interface's reference counts on the outer object";
    IUnknown* controlling = nullptr;
    // The interface's IUnknown is the outer object's, raising its count to 3; the two releases
    // bring it back to 1.
    ASSERT_EQ(S_OK, menu->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&controlling)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), controlling) << "IUnknown through an interface is the outer object's";
    controlling->Release();
    menu->Release();
    EXPECT_EQ(1u, outer.references);

    // The inner object is still held, so the server must stay loaded.
    EXPECT_EQ(S_FALSE, sandbox.CanUnloadNow());
    // Releasing the inner unknown ends the object; releasing the factory after it lets the server
    // unload.
    outer.inner->Release();
    factory.Reset();
    EXPECT_EQ(S_OK, sandbox.CanUnloadNow()) << "releasing the inner unknown destroys the object";
}

TEST_F(QxMenuServer, DispatchIsAnsweredFromTheTypeLibrary) {
    qx::TComPtr<IContextMenu> object = sandbox.NewHandler();
    qx::TComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IDispatch, dispatch.PutVoid()));

    UINT count = 0;
    EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    qx::TComPtr<ITypeInfo> info;
    // Only index 0 exists, since the count is 1.
    EXPECT_EQ(DISP_E_BADINDEX, dispatch->GetTypeInfo(1, 0, info.Put()));
    ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, 0, info.Put()));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    // The one type info describes IQXMenu.
    EXPECT_TRUE(IsEqualGUID(IID_IQXMenu, attributes->guid));
    // Spaces at both ends make find match whole names only: " Invoke " is found, while a partial
    // name such as " Invo " is not.
    const std::wstring inherited = L" QueryInterface AddRef Release GetTypeInfoCount GetTypeInfo GetIDsOfNames Invoke ";
    // Every function listed must be one inherited from IUnknown or IDispatch.
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
        FUNCDESC* function = nullptr;
        ASSERT_EQ(S_OK, info->GetFuncDesc(i, &function));
        BSTR name = nullptr;
        // A name that cannot be read stays null and is checked as "?", which fails.
        info->GetDocumentation(function->memid, &name, nullptr, nullptr, nullptr);
        EXPECT_NE(std::wstring::npos, inherited.find(L" " + std::wstring(name ? name : L"?") + L" "))
            << "IQXMenu has no methods of its own";
        SysFreeString(name);
        info->ReleaseFuncDesc(function);
    }
    EXPECT_EQ(0, attributes->cVars);
    info->ReleaseTypeAttr(attributes);

    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Anything")};
    DISPID id = 0;
    // With no members, every name is unknown.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    DISPPARAMS none = {};
    HRESULT invoked = dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, invoked) << "no members to invoke";
    // IDispatch requires IID_NULL as the reserved interface id; any other value gives
    // DISP_E_UNKNOWNINTERFACE, whatever the member.
    EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, dispatch->Invoke(1, IID_IQXMenu, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
}

TEST_F(QxMenuServer, TypeLibraryDescribesTheClassAndItsInterface) {
    qx::TComPtr<ITypeLib> library;
    // Loaded from the DLL's own resources without being registered.
    ASSERT_EQ(S_OK, LoadTypeLibEx(sandbox.DllPath().c_str(), REGKIND_NONE, library.Put()));
    TLIBATTR* libraryAttributes = nullptr;
    ASSERT_EQ(S_OK, library->GetLibAttr(&libraryAttributes));
    EXPECT_TRUE(IsEqualGUID(LIBID_QXMenuLib, libraryAttributes->guid));
    EXPECT_EQ(1, libraryAttributes->wMajorVerNum);
    EXPECT_EQ(0, libraryAttributes->wMinorVerNum);
    library->ReleaseTLibAttr(libraryAttributes);
    BSTR name = nullptr;
    BSTR help = nullptr;
    // Index -1 asks for the library's own name and help string.
    ASSERT_EQ(S_OK, library->GetDocumentation(-1, &name, &help, nullptr, nullptr));
    EXPECT_STREQ(L"QXMenuLib", name);
    EXPECT_STREQ(L"QXMenu 1.0 Type Library", help);
    SysFreeString(name);
    SysFreeString(help);

    qx::TComPtr<ITypeInfo> coclass;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(CLSID_QXMenuShell, coclass.Put()));
    ASSERT_EQ(S_OK, coclass->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr));
    EXPECT_STREQ(L"QXMenuShell", name);
    EXPECT_STREQ(L"QXMenuShell Class", help);
    SysFreeString(name);
    SysFreeString(help);
    TYPEATTR* classAttributes = nullptr;
    ASSERT_EQ(S_OK, coclass->GetTypeAttr(&classAttributes));
    EXPECT_EQ(TKIND_COCLASS, classAttributes->typekind);
    // The class must be creatable and implement exactly one interface, which is marked default.
    EXPECT_TRUE(classAttributes->wTypeFlags & TYPEFLAG_FCANCREATE);
    EXPECT_EQ(1, classAttributes->cImplTypes);
    coclass->ReleaseTypeAttr(classAttributes);
    INT flags = 0;
    ASSERT_EQ(S_OK, coclass->GetImplTypeFlags(0, &flags));
    EXPECT_TRUE(flags & IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE reference = 0;
    qx::TComPtr<ITypeInfo> implemented;
    ASSERT_EQ(S_OK, coclass->GetRefTypeOfImplType(0, &reference));
    ASSERT_EQ(S_OK, coclass->GetRefTypeInfo(reference, implemented.Put()));
    TYPEATTR* interfaceAttributes = nullptr;
    ASSERT_EQ(S_OK, implemented->GetTypeAttr(&interfaceAttributes));
    EXPECT_TRUE(IsEqualGUID(IID_IQXMenu, interfaceAttributes->guid));
    EXPECT_TRUE(interfaceAttributes->wTypeFlags & TYPEFLAG_FDUAL);
    implemented->ReleaseTypeAttr(interfaceAttributes);
    ASSERT_EQ(S_OK, implemented->GetDocumentation(MEMBERID_NIL, nullptr, &help, nullptr, nullptr));
    EXPECT_STREQ(L"IQXMenu Interface", help);
    SysFreeString(help);
}

namespace {

constexpr WORD kChineseSimplified = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);  // 2052
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);                  // 1033

std::string ResourceBytes(HMODULE module, const wchar_t* type, WORD id, WORD language) {
    // Finds the resource in exactly the given language and copies its bytes out of the module
    // image.
    HRSRC resource = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
    if (!resource) return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    // A missing resource and one that cannot be loaded both give an empty string, so an empty
    // result reads as absent.
    return data ? std::string(data, SizeofResource(module, resource)) : std::string();
}

}  // namespace

TEST_F(QxMenuServer, ResourcesAreThereInTheirLanguages) {
    HMODULE module = sandbox.Module();
    // The registration script holds a %MODULE% placeholder rather than a fixed path.
    std::string script = ResourceBytes(module, L"REGISTRY", 101, kChineseSimplified);
    EXPECT_NE(std::string::npos, script.find("%MODULE%"));
    // The type library resource must be present and non-empty.
    EXPECT_FALSE(ResourceBytes(module, L"TYPELIB", 1, kChineseSimplified).empty());
    // Type 24 is RT_MANIFEST, and id 2 is the manifest a DLL uses for isolation awareness; it must
    // declare an assembly and no dependency.
    std::string manifest = ResourceBytes(module, MAKEINTRESOURCEW(24), 2, kEnglishUs);
    EXPECT_NE(std::string::npos, manifest.find("<assembly"));
    EXPECT_EQ(std::string::npos, manifest.find("<dependency"));

    // The menu item's picture: 16 x 16, 32 bits per pixel, no alpha.
    std::string bitmap = ResourceBytes(module, MAKEINTRESOURCEW(2), 203, kChineseSimplified);
    // Type 2 is RT_BITMAP. A bitmap resource starts with its BITMAPINFOHEADER, with no file header
    // before it.
    ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap.data());
    EXPECT_EQ(16, header->biWidth);
    // A negative height marks a top-down bitmap, so only the magnitude is compared.
    EXPECT_EQ(16, std::abs(header->biHeight));
    EXPECT_EQ(32, header->biBitCount);
    // No colour table and no masks: exactly the header plus 16 * 16 * 4 = 1024 bytes of pixels.
    ASSERT_EQ(header->biSize + 16u * 16u * 4u, bitmap.size());
    // Every fourth byte, the alpha of each pixel, is zero; the menu still shows this picture
    // opaque.
    for (size_t pixel = header->biSize; pixel < bitmap.size(); pixel += 4) ASSERT_EQ(0, bitmap[pixel + 3]);

    // Type 16 is RT_VERSION.
    std::string version = ResourceBytes(module, MAKEINTRESOURCEW(16), 1, kChineseSimplified);
    ASSERT_FALSE(version.empty());
    wchar_t* description = nullptr;
    UINT length = 0;
    std::vector<char> block(version.begin(), version.end());
    // The file description is read from the string table named in the query path.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\080404B0\\FileDescription",
                               reinterpret_cast<void**>(&description), &length));
    EXPECT_STREQ(L"ZE Zevirura menu", description);
}
