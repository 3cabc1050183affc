// A plug-in built for the component-model tests. One source, several modules:
// the compile definitions choose the exported entry names, the id registered
// and LoadApp's result.
//   KT_ENTRY        exported name of the entry ("LoadApp", "_LoadApp", "LoadApp_", ...)
//   KT_ID           id registered by that entry
//   KT_RESULT       value the entry answers (0, or -1 for a failing library)
//   KT_ENTRY2/KT_ID2  optional second entry registering another id
//   KT_ASK_OWN_ID   the entry first asks the root for KT_ID (a library that
//                   needs its own service while it is being loaded)
#include "interfaces/interface_ids.h"
#include "interfaces/ixunknown.h"

namespace {

int loadCount = 0;

/// The object a test module provides: answers its own id with itself.
class TestObject : public IXUnknown {
public:
    explicit TestObject(int id) : id_(id) {}
    IXUnknown* GetInterface(int id) override { return id == id_ ? this : nullptr; }
    int Release() override { return 0; }

private:
    int id_;
};

TestObject object(KT_ID);

int registerWith(IXUnknown* root, int id, IXUnknown* itf, int result)
{
    ++loadCount;
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(ixid::kInterMan));
    if (manager == nullptr) return -1;
#ifdef KT_ASK_OWN_ID
    root->GetInterface(KT_ID);
#endif
    if (result == 0) manager->RegisterInterface(id, itf);
    manager->Release();
    return result;
}

#ifdef KT_ENTRY2
TestObject object2(KT_ID2);
#endif

} // namespace

extern "C" __attribute__((visibility("default"))) int ktEntry(IXUnknown* root, int requestedId)
    __asm__(KT_ENTRY);
extern "C" int ktEntry(IXUnknown* root, int /*requestedId*/)
{
    return registerWith(root, KT_ID, &object, KT_RESULT);
}

#ifdef KT_ENTRY2
extern "C" __attribute__((visibility("default"))) int ktEntry2(IXUnknown* root, int requestedId)
    __asm__(KT_ENTRY2);
extern "C" int ktEntry2(IXUnknown* root, int /*requestedId*/)
{
    return registerWith(root, KT_ID2, &object2, 0);
}
#endif

/// How many times an entry of this module was called.
extern "C" __attribute__((visibility("default"))) int kt_load_count()
{
    return loadCount;
}

/// The object this module registers under KT_ID.
extern "C" __attribute__((visibility("default"))) IXUnknown* kt_object()
{
    return &object;
}
