// The registry of installed classes per computer and the calls that resolve it.
#include "platform/com/ComInit.h"
#include "platform/com/ComRegistry.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/OpcDaInterfaces.h"
#include "platform/com/RemoteRegistry.h"

#include <gtest/gtest.h>

namespace {

// The smallest installable class: it answers IEnumString with nothing.
class EmptyNames final : public ComObject<IEnumString>
{
public:
    // S_FALSE ends an enumeration, so a caller sees an empty list.
    HRESULT Next(std::wstring&) override { return S_FALSE; }
};

// The two categories differ in their first field alone.
const CATID OneCategory{0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
const CATID OtherCategory{0x11111112, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};

// The number goes into the first field and the rest is fixed, so different numbers give different
// ids.
CLSID ClassId(std::uint32_t n)
{
    return CLSID{n, 0xABCD, 0x0F0F, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// Installs a class for the life of the object.
class Installed
{
public:
    // `host` is moved from before the body runs, so the body has to read host_.
    Installed(std::wstring host, CLSID classId, std::wstring progId, std::vector<CATID> categories)
        : host_(std::move(host)), classId_(classId)
    {
        RegisterComClass(host_, {classId, std::move(progId), L"Test class", std::move(categories),
                                 [](const IID& iid, void** out) {
                                     // The ComPtr lets go on return, so the object lives on only
                                     // through the reference QueryInterface hands out. If the
                                     // interface is refused, the object goes with the ComPtr.
                                     const ComPtr<IEnumString> object(new EmptyNames);
                                     return object->QueryInterface(iid, out);
                                 }});
    }
    // Runs even when an ASSERT_ leaves the test early, so no class leaks into the lists that later
    // tests compare exactly.
    ~Installed() { UnregisterComClass(host_, classId_); }

private:
    std::wstring host_;
    CLSID classId_;
};

// Creates a class on a computer ("" for this one) and asks for IEnumString.
HRESULT Create(const std::wstring& host, const CLSID& classId)
{
    COSERVERINFO info;
    info.pwszName = host;
    // With a single interface asked for, the call's result tells whether that interface was
    // obtained.
    std::vector<MULTI_QI> results(1);
    results[0].pIID = &IEnumString::iid;
    const HRESULT result = CoCreateInstanceEx(classId, nullptr, CLSCTX_REMOTE_SERVER, &info, results);
    // Success hands over a reference. The temporary ComPtr adopts it without adding another and
    // releases it at the end of the statement.
    if (SUCCEEDED(result))
        ComPtr<IEnumString>::Adopt(static_cast<IEnumString*>(results[0].pItf));
    return result;
}

// Keeps the test's own thread in an apartment while the body runs, since creation without one
// fails with CO_E_NOTINITIALIZED. A thread started by a test does not share it.
class ComRegistryTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(InitCom(0), S_OK); }
    void TearDown() override { UninitCom(); }
};

} // namespace

TEST_F(ComRegistryTest, AComputerResolvesOnlyWhatIsRegisteredUnderItsName)
{
    const Installed local(L"", ClassId(1), L"Test.Local.1", {OneCategory});
    const Installed remote(L"plant-pc", ClassId(2), L"Test.Remote.1", {OneCategory});
    struct Case
    {
        const wchar_t* host;
        CLSID classId;
        HRESULT expected;
    };
    // Two failures are told apart: a known computer without the class gives REGDB_E_CLASSNOTREG,
    // an unknown computer RPC_E_SERVER_UNAVAILABLE. Names match by exact case, so "PLANT-PC" is
    // unknown although "plant-pc" has a class, and "LOCALHOST" is not this computer although
    // "localhost" is.
    const Case cases[] = {
        {L"", ClassId(1), S_OK},
        {L"localhost", ClassId(1), S_OK},
        {L"127.0.0.1", ClassId(1), S_OK},
        {L"", ClassId(2), REGDB_E_CLASSNOTREG},
        {L"plant-pc", ClassId(2), S_OK},
        {L"plant-pc", ClassId(1), REGDB_E_CLASSNOTREG},
        {L"PLANT-PC", ClassId(2), RPC_E_SERVER_UNAVAILABLE},
        {L"LOCALHOST", ClassId(1), RPC_E_SERVER_UNAVAILABLE},
        {L"nowhere", ClassId(1), RPC_E_SERVER_UNAVAILABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Create(c.host, c.classId), c.expected) << std::string(wxString(c.host).utf8_str());
}

TEST_F(ComRegistryTest, CreationNeedsAnApartmentAndAnswersOnlyItsInterfaces)
{
    const Installed local(L"", ClassId(3), L"Test.Local.3", {});
    std::vector<MULTI_QI> results(2);
    results[0].pIID = &IEnumString::iid;
    results[1].pIID = &IOPCServer::iid;
    // One interface of two is a partial success. The code passes SUCCEEDED, so a caller has to
    // look at each entry's hr before using its pointer.
    ASSERT_EQ(CoCreateInstanceEx(ClassId(3), nullptr, CLSCTX_LOCAL_SERVER, nullptr, results), CO_S_NOTALLINTERFACES);
    EXPECT_EQ(results[1].hr, E_NOINTERFACE);
    EXPECT_EQ(results[1].pItf, nullptr);
    // The first entry did succeed, so its reference has to be released here.
    ComPtr<IEnumString>::Adopt(static_cast<IEnumString*>(results[0].pItf));

    std::vector<MULTI_QI> none;
    EXPECT_EQ(CoCreateInstanceEx(ClassId(3), nullptr, CLSCTX_LOCAL_SERVER, nullptr, none), E_INVALIDARG);

    void* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(ClassId(3), CLSCTX_LOCAL_SERVER, nullptr, IClassFactory::iid, &factory), S_OK);
    const auto classFactory = ComPtr<IClassFactory>::Adopt(static_cast<IClassFactory*>(factory));
    void* object = nullptr;
    // A non-null outer object asks for aggregation. The factory serves as that object only because
    // it is at hand.
    EXPECT_EQ(classFactory->CreateInstance(classFactory.Get(), IEnumString::iid, &object), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(classFactory->CreateInstance(nullptr, IEnumString::iid, &object), S_OK);
    ComPtr<IEnumString>::Adopt(static_cast<IEnumString*>(object));

    // The fixture's init is still in force on the test's thread, but this new thread has entered
    // no apartment.
    std::thread outside([] { EXPECT_EQ(Create(L"", ClassId(3)), CO_E_NOTINITIALIZED); });
    outside.join();
}

TEST_F(ComRegistryTest, ServerListNamesTheClassesOfACategoryWithTheirProgIds)
{
    const Installed first(L"", ClassId(10), L"Test.List.A", {OneCategory});
    // OneCategory comes second in this class's list, so a search that looked at the first category
    // only would miss it.
    const Installed second(L"", ClassId(11), L"Test.List.B", {OtherCategory, OneCategory});
    const Installed other(L"", ClassId(12), L"Test.List.C", {OtherCategory});

    void* raw = nullptr;
    // No Installed object in this test provides the server list's class; it has to be available
    // without one.
    ASSERT_EQ(CoGetClassObject(CLSID_OPCServerList, CLSCTX_LOCAL_SERVER, nullptr, IClassFactory::iid, &raw), S_OK);
    const auto factory = ComPtr<IClassFactory>::Adopt(static_cast<IClassFactory*>(raw));
    // `raw` can be reused because `factory` already owns the reference it held.
    ASSERT_EQ(factory->CreateInstance(nullptr, IOPCServerList::iid, &raw), S_OK);
    const auto list = ComPtr<IOPCServerList>::Adopt(static_cast<IOPCServerList*>(raw));

    ComPtr<IEnumGUID> classes;
    // The empty second list adds no condition, so the first list alone selects the classes.
    ASSERT_EQ(list->EnumClassesOfCategories({OneCategory}, {}, classes), S_OK);
    std::vector<std::wstring> progIds;
    CLSID classId;
    while (classes->Next(classId) == S_OK) {
        std::wstring progId, userType;
        ASSERT_EQ(list->GetClassDetails(classId, progId, userType), S_OK);
        progIds.push_back(progId);
    }
    // The comparison is exact: Test.List.C has only OtherCategory and stays out, and the order
    // must be that of ids 10 and 11. A class of OneCategory left over from another test would fail
    // it.
    EXPECT_EQ(progIds, (std::vector<std::wstring>{L"Test.List.A", L"Test.List.B"}));

    EXPECT_EQ(list->CLSIDFromProgID(L"Test.List.C", classId), S_OK);
    EXPECT_EQ(classId, ClassId(12));
    EXPECT_EQ(list->CLSIDFromProgID(L"Test.List.Missing", classId), REGDB_E_CLASSNOTREG);
    std::wstring progId, userType;
    EXPECT_EQ(list->GetClassDetails(ClassId(99), progId, userType), REGDB_E_CLASSNOTREG);
}

TEST_F(ComRegistryTest, ProgIdsResolveOnThisComputerAndInEachComputersRegistry)
{
    {
        // The inner scope ends both installations before the last checks.
        const Installed local(L"", ClassId(20), L"Test.ProgId.Local", {});
        const Installed remote(L"plant-pc", ClassId(21), L"Test.ProgId.Remote", {});
        CLSID classId;
        EXPECT_EQ(CLSIDFromProgID(L"Test.ProgId.Local", classId), S_OK);
        EXPECT_EQ(classId, ClassId(20));
        EXPECT_EQ(CLSIDFromProgID(L"Test.ProgId.Remote", classId), REGDB_E_CLASSNOTREG);
        // A failed lookup clears the output, which still held ClassId(20) from the successful call
        // above.
        EXPECT_EQ(classId, CLSID());

        RegistryKey machine, key;
        ASSERT_EQ(RegConnectRegistry(L"plant-pc", machine), ERROR_SUCCESS);
        // Each ProgID is a key under SOFTWARE\Classes, and the default value of its Guid subkey is
        // the class id as text.
        ASSERT_EQ(RegOpenKeyEx(machine, L"SOFTWARE\\Classes\\Test.ProgId.Remote\\Guid", key), ERROR_SUCCESS);
        std::string value;
        ASSERT_EQ(RegQueryDefaultValue(key, 100, value), ERROR_SUCCESS);
        EXPECT_EQ(value, GuidToString(ClassId(21)));
        // The braced text is 38 characters long, so a limit of 38 is one short of the 39 needed,
        // while the limit of 100 above was enough.
        EXPECT_EQ(RegQueryDefaultValue(key, value.size(), value), ERROR_MORE_DATA) << "no room for the terminator";
        EXPECT_EQ(RegOpenKeyEx(machine, L"SOFTWARE\\Classes\\Test.ProgId.Local\\Guid", key), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(RegConnectRegistry(L"nowhere", machine), ERROR_BAD_NETPATH);
    }
    // Uninstalled: the computer no longer answers, and this one no longer knows the ProgID.
    RegistryKey machine;
    // A computer can be reached only while a class is registered under its name, so removing its
    // last class makes it unknown.
    EXPECT_EQ(RegConnectRegistry(L"plant-pc", machine), ERROR_BAD_NETPATH);
    CLSID classId;
    EXPECT_EQ(CLSIDFromProgID(L"Test.ProgId.Local", classId), REGDB_E_CLASSNOTREG);
}
