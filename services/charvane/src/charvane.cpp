// The character-set service (interface id 379): the degree sign and code page
// of the active encoding, also handed to report interpreters as variables.
#include "interfaces/charvane.h"
#include "kernova/mbcs.h"

#include <string>

namespace {

class CharacterSet final : public Charvane {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }
    const char* text() override { return CMBCS::sGetDegSign(); }
    int codePage() override { return CMBCS::sGetCodePage(); }
    int isMBCSInUse() override { return CMBCS::sIsMBCSInUse(); }
    int charSet() override { return CMBCS::sGetCharSet(); }
    int install(TimCommandContext* context) override
    {
        if (context == nullptr || context->interpreter == nullptr) return -1;
        INTERPRETER* interp = context->interpreter;
        // The degree sign is held in the system code page; the variable holds it
        // in the interpreter's own form.
        char internal[16];
        interp->toUtf(text(), internal, sizeof internal);
        interp->setVarText("DEGSIGN", internal);
        interp->setVarLong("CODEPAGE", codePage());
        return 0;
    }
};

CharacterSet gService;

} // namespace

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(Charvane::kInterfaceId, &gService);
    manager->Release();
    return 0;
}
