#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <atomic>
#include <cstddef>
#include <utility>

// The root of every interface of this layer: reference counting and the
// question for another interface of the same object. An object deletes
// itself when its last reference is released.
//
// Interface identifiers are this layer's own numbers: interfaces never cross
// a process boundary here, so nothing outside the program reads them.
struct IUnknown
{
    static constexpr IID iid{0x51C0E000, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};

    // Answers S_OK with an added reference in *out, or E_NOINTERFACE with *out
    // null; E_POINTER when out is null.
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// Holds one reference on an interface and releases it when it goes.
template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a reference of its own on `pointer`.
    explicit ComPtr(T* pointer) : pointer_(pointer)
    {
        if (pointer_)
            pointer_->AddRef();
    }
    // Takes over a reference that the caller already holds.
    static ComPtr Adopt(T* pointer)
    {
        ComPtr adopted;
        adopted.pointer_ = pointer;
        return adopted;
    }
    ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset()
    {
        if (T* old = std::exchange(pointer_, nullptr))
            old->Release();
    }
    T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    T* pointer_ = nullptr;
};

// QueryInterface typed by the interface asked for; `out` is emptied first.
template <class I>
HRESULT QueryInterfaceFor(IUnknown* object, ComPtr<I>& out)
{
    out.Reset();
    if (!object)
        return E_POINTER;
    void* raw = nullptr;
    const HRESULT result = object->QueryInterface(I::iid, &raw);
    if (SUCCEEDED(result))
        out = ComPtr<I>::Adopt(static_cast<I*>(raw));
    return result;
}

// The reference count of an object that several threads may hold.
class ComRefCount
{
public:
    ULONG Add() { return ++count_; }
    ULONG Remove() { return --count_; }

private:
    std::atomic<ULONG> count_{0};
};

// Reference counting for an object with one or more interfaces: it deletes
// itself when its last reference goes. It starts with none, so its maker
// wraps it in a ComPtr at once. The object answers QueryInterface itself.
template <class... Interfaces>
class ComObjectBase : public Interfaces...
{
public:
    ULONG AddRef() override { return references_.Add(); }
    ULONG Release() override
    {
        const ULONG left = references_.Remove();
        if (left == 0)
            delete this;
        return left;
    }

private:
    ComRefCount references_;
};

// An object with one interface besides IUnknown.
template <class Interface>
class ComObject : public ComObjectBase<Interface>
{
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IUnknown::iid && iid != Interface::iid)
            return E_NOINTERFACE;
        *out = static_cast<Interface*>(this);
        this->AddRef();
        return S_OK;
    }
};
