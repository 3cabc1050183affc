#pragma once
#include "interfaces/ixunknown.h"

/// A small holder of an interface fetched from a source by the interface
/// type's id (`T::kInterfaceId`). Its destructor releases what it holds.
template <class T>
class IXPtr {
public:
    explicit IXPtr(IXUnknown* source) : source_(source) { Refetch(); }
    IXPtr(const IXPtr&) = delete;
    IXPtr& operator=(const IXPtr&) = delete;
    virtual ~IXPtr()
    {
        if (ptr_ != nullptr) ptr_->Release();
    }

    /// @brief Fetches the interface again from the source with the same id.
    virtual T* Refetch()
    {
        ptr_ = source_ != nullptr ? static_cast<T*>(source_->GetInterface(T::kInterfaceId)) : nullptr;
        return ptr_;
    }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    IXUnknown* source_;
    T* ptr_ = nullptr;
};
