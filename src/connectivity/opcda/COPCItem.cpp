/*
 * Reads, writes and describes one item of a group through the interfaces of that group and its
 * server. Synchronous calls return their result directly, while asynchronous ones hand back a
 * transaction that the group keeps and that is completed later. The server handle names the item
 * in calls to the server, and the client handle finds its entry in the result maps. The item uses
 * its group even in its destructor, so the group must still exist then.
 */
#include "connectivity/opcda/COPCItem.h"

#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"

SPropertyValue::SPropertyValue(const ItemPropertyDescription& description, const Variant& value)
    : description(description)
{
    // The copy gives this object a value of its own, which the destructor clears independently of
    // the caller's.
    if (FAILED(VariantCopy(this->value, value)))
        throw OPCException(L"SPropertyValue::SPropertyValue: VariantCopy() FAILED");
}

SPropertyValue::~SPropertyValue()
{
    VariantClear(value);
}

COPCItem::COPCItem(COPCGroup& group, std::wstring itemId, OPCHANDLE clientHandle, OPCHANDLE serverHandle)
    : serverHandle_(serverHandle), group_(group), itemId_(std::move(itemId)), clientHandle_(clientHandle)
{
}

COPCItem::~COPCItem()
{
    // The group drops its entry before the server is asked to remove the item. The server's answer
    // is ignored, as a destructor has no result to hand back.
    group_.forgetItem(clientHandle_);
    if (IOPCItemMgt* itemMgt = group_.itemMgt()) {
        std::vector<HRESULT> errors;
        itemMgt->RemoveItems({serverHandle_}, errors);
    }
}

void COPCItem::setServerInfo(OPCHANDLE serverHandle, VARTYPE canonicalDataType, DWORD accessRights)
{
    serverHandle_ = serverHandle;
    canonicalDataType_ = canonicalDataType;
    accessRights_ = accessRights;
}

bool COPCItem::writeSync(const Variant& value)
{
    IOPCSyncIO* syncIO = group_.syncIO();
    std::vector<HRESULT> errors;
    // Success of the call does not mean the item was written: it can return S_FALSE with a failure
    // in errors[0]. The empty test guards that index.
    if (!syncIO || FAILED(syncIO->Write({serverHandle_}, {value}, errors)) || errors.empty() || FAILED(errors[0]))
        throw OPCException(L"COPCItem::writeSync: synchronous write FAILED");
    return true;
}

bool COPCItem::readSync(OPCItemData& data, OPCDATASOURCE source)
{
    OPCItemDataMap results;
    group_.readSync({this}, results, source);
    const auto found = results.find(clientHandle_);
    if (found == results.end())
        throw OPCException(L"COPCItem::readSync: synchronous read FAILED");
    // An entry that is null or carries an error gives false and leaves the caller's data
    // untouched.
    if (!found->second || FAILED(found->second->error))
        return false;
    data = *found->second;
    return true;
}

CTransaction* COPCItem::writeAsync(const Variant& value, CompletionReceiver* completion)
{
    // The transaction must exist before the request goes out: its id travels with the write, and
    // the server's callback may arrive before Write returns.
    CTransaction* transaction = group_.newTransaction(std::vector<COPCItem*>{this}, completion);
    IOPCAsyncIO2* asyncIO = group_.asyncIO();
    DWORD cancelId = 0;
    std::vector<HRESULT> errors;
    if (!asyncIO || FAILED(asyncIO->Write({serverHandle_}, {value}, transaction->getId(), cancelId, errors))) {
        // After this the transaction must not be used, and the caller never receives it.
        group_.removeTransaction(transaction);
        throw OPCException(L"COPCItem::writeAsync: async write FAILED");
    }
    // The server's callback thread works under the same lock, so the cancel id and any immediate
    // error are recorded without mixing with it.
    std::lock_guard lock(group_.lock());
    transaction->setCancelId(cancelId);
    // An item refused at once is completed here, so the receiver is told on this thread while the
    // lock is still held.
    if (!errors.empty() && FAILED(errors[0])) {
        transaction->setItemError(this, errors[0]);
        transaction->markCompleted();
    }
    return transaction;
}

CTransaction* COPCItem::readAsync(CompletionReceiver* completion)
{
    return group_.readAsync({this}, completion);
}

bool COPCItem::getSupportedProperties(std::vector<ItemPropertyDescription>& descriptions)
{
    std::vector<DWORD> ids;
    std::vector<std::wstring> texts;
    std::vector<VARTYPE> types;
    IOPCItemProperties* properties = group_.getServer().getItemPropertiesInterface();
    // The three lists are read by one index below, so unequal lengths are refused before anything
    // is appended.
    if (FAILED(properties->QueryAvailableProperties(itemId_, ids, texts, types)) || texts.size() != ids.size() ||
        types.size() != ids.size())
        throw OPCException(L"COPCItem::getSupportedProperties: FAILED to retrieve properties");
    for (std::size_t i = 0; i < ids.size(); ++i)
        descriptions.push_back({ids[i], std::move(texts[i]), types[i]});
    return true;
}

bool COPCItem::getProperties(const std::vector<ItemPropertyDescription>& descriptions,
                             std::vector<std::unique_ptr<SPropertyValue>>& values)
{
    std::vector<DWORD> ids;
    ids.reserve(descriptions.size());
    for (const ItemPropertyDescription& description : descriptions)
        ids.push_back(description.id);
    // Earlier contents are dropped and every slot starts null. With three descriptions and a
    // failure for the second, values[1] stays null while 0 and 2 are filled.
    values.clear();
    values.resize(descriptions.size());

    std::vector<Variant> answers;
    std::vector<HRESULT> errors;
    IOPCItemProperties* properties = group_.getServer().getItemPropertiesInterface();
    if (FAILED(properties->GetItemProperties(itemId_, ids, answers, errors)))
        throw OPCException(L"COPCItem::getProperties: FAILED to retrieve property values");
    for (std::size_t i = 0; i < descriptions.size() && i < answers.size() && i < errors.size(); ++i) {
        // The new value refers to descriptions[i] itself, so the caller's vector must neither go
        // away nor reallocate while the values are in use.
        if (SUCCEEDED(errors[i]))
            values[i] = std::make_unique<SPropertyValue>(descriptions[i], answers[i]);
    }
    return true;
}
