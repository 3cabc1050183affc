// The notification service plug-in: registers its factory under id 138.
#include "notify.h"

namespace {
heraldo::CNotifyFac gFactory;
}

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    gFactory.init(root);
    manager->RegisterInterface(HeraldoFactory::kInterfaceId, &gFactory);
    manager->Release();
    return 0;
}
