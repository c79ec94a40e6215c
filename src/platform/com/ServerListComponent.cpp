/*
 * Answers class queries for one computer by scanning its COM registrations afresh on each call.
 * CreateServerListComponent makes a ServerList bound to the host, and category matches leave it in
 * a GuidEnumerator. The enumerator owns its ids, so registrations changed later do not alter an
 * enumeration under way.
 */
#include "platform/com/ServerListComponent.h"

#include "platform/com/ComRegistry.h"
#include "platform/com/OpcDaInterfaces.h"

#include <algorithm>

namespace {

class GuidEnumerator final : public ComObject<IEnumGUID>
{
public:
    explicit GuidEnumerator(std::vector<GUID> ids) : ids_(std::move(ids)) {}
    HRESULT Next(GUID& item) override
    {
        // At the end item is left untouched, and each further call gives S_FALSE because next_
        // never goes back.
        if (next_ >= ids_.size())
            return S_FALSE;
        item = ids_[next_++];
        return S_OK;
    }

private:
    std::vector<GUID> ids_;
    std::size_t next_ = 0;
};

// Answers from the registrations of one computer, read at each call.
class ServerList final : public ComObject<IOPCServerList>
{
public:
    explicit ServerList(std::wstring host) : host_(std::move(host)) {}

    HRESULT EnumClassesOfCategories(const std::vector<CATID>& implemented, const std::vector<CATID>&,
                                    ComPtr<IEnumGUID>& classes) override
    {
        std::vector<GUID> ids;
        for (const ComClassRegistration& registration : RegisteredComClasses(host_)) {
            // One shared category is enough. An empty implemented list matches nothing, so the
            // enumerator is then empty while the result is still S_OK.
            const bool matches = std::any_of(implemented.begin(), implemented.end(), [&](const CATID& category) {
                return std::find(registration.categories.begin(), registration.categories.end(), category) !=
                       registration.categories.end();
            });
            if (matches)
                ids.push_back(registration.classId);
        }
        classes = ComPtr<IEnumGUID>(new GuidEnumerator(std::move(ids)));
        return S_OK;
    }

    HRESULT GetClassDetails(const CLSID& classId, std::wstring& progId, std::wstring& userType) override
    {
        for (const ComClassRegistration& registration : RegisteredComClasses(host_)) {
            if (registration.classId == classId) {
                progId = registration.progId;
                userType = registration.userType;
                return S_OK;
            }
        }
        return REGDB_E_CLASSNOTREG;
    }

    HRESULT CLSIDFromProgID(const std::wstring& progId, CLSID& classId) override
    {
        for (const ComClassRegistration& registration : RegisteredComClasses(host_)) {
            // Without the empty check, an empty progId would match a registration that has no
            // ProgID.
            if (!progId.empty() && registration.progId == progId) {
                classId = registration.classId;
                return S_OK;
            }
        }
        return REGDB_E_CLASSNOTREG;
    }

private:
    std::wstring host_;
};

} // namespace

HRESULT CreateServerListComponent(const std::wstring& host, const IID& iid, void** out)
{
    // The count starts at zero, so list takes the first reference and QueryInterface adds the
    // caller's. If iid is not supported, the release of list on return deletes the object.
    const ComPtr<IOPCServerList> list(new ServerList(host));
    return list->QueryInterface(iid, out);
}
