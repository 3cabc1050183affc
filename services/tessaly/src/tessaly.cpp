// The interpreter factory (interface id 123): a new interpreter per request,
// made by the interpreter host's DllGenTIM (quillon).
#include "interfaces/interpreter.h"
#include "kernova/module_functions.h"

namespace {

class InterpreterFactory final : public TimFactory {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }
    INTERPRETER* create(int withProgramPath, const char* const* argv, TimOutputCallback output,
                        TimErrorCallback error) override
    {
        if (generate_ == nullptr) {
            platform::ModuleHandle module = nullptr;
            generate_ = reinterpret_cast<DllGenTIMFunction>(DllGetFunction("quillon.dll", "DllGenTIM", &module));
            if (generate_ == nullptr) return nullptr;
        }
        INTERPRETER* interp = nullptr;
        return generate_(&interp, withProgramPath, argv, output, error) == 1 ? interp : nullptr;
    }

private:
    DllGenTIMFunction generate_ = nullptr;
};

InterpreterFactory gFactory;

} // namespace

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(TimFactory::kInterfaceId, &gFactory);
    manager->Release();
    return 0;
}
