// The HTML generator plug-in: registers its factory under id 356.
#include "html_gen.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace webloom {
namespace {

// Each generator made by create is owned by generators_ until destroy erases it, so the raw
// pointer handed out stays valid until then.
class Factory final : public WebloomFactory {
public:
    void init(IXUnknown* host) { host_ = host; }
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    // Returns 1 and frees nothing, because gFactory is a namespace-scope object that lives for the
    // whole program.
    int Release() override { return 1; }
    Webloom* create() override
    {
        auto generator = std::make_unique<CHTMLGen>(host_);
        // A generator whose init fails is dropped here and never stored, so the caller gets
        // nullptr.
        if (!generator->init()) return nullptr;
        generator->setOwner(this);
        generators_.push_back(std::move(generator));
        return generators_.back().get();
    }
    int destroy(Webloom* generator) override
    {
        auto it = std::find_if(generators_.begin(), generators_.end(),
                               [generator](const std::unique_ptr<CHTMLGen>& g) { return g.get() == generator; });
        // -1 for a pointer this factory did not make or has already destroyed; erasing the
        // unique_ptr deletes the generator.
        if (it == generators_.end()) return -1;
        generators_.erase(it);
        return 0;
    }

private:
    IXUnknown* host_ = nullptr;
    std::vector<std::unique_ptr<CHTMLGen>> generators_;
};

Factory gFactory;

} // namespace
} // namespace webloom

// Returns -1 when root is null or has no interface manager; otherwise root becomes the host for
// every later generator and gFactory is registered.
SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    webloom::gFactory.init(root);
    manager->RegisterInterface(WebloomFactory::kInterfaceId, &webloom::gFactory);
    manager->Release();
    return 0;
}
