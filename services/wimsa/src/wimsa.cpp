// The window-message service module: registers the process-wide sink
// (interface 523) and the sink factory (interface 524).
#include "sink.h"

#include "interfaces/ixunknown.h"
#include "interfaces/wimsa.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class Factory final : public WimsaFactory {
public:
    IXUnknown* GetInterface(int id) override { return id == WimsaFactory::kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }

    WimsaSink* CreateSink(void* window) override
    {
        sinks_.push_back(std::make_unique<wimsa::Sink>(window));
        return sinks_.back().get();
    }

    int DestroySink(WimsaSink* sink) override
    {
        auto it = std::find_if(sinks_.begin(), sinks_.end(),
                               [sink](const std::unique_ptr<wimsa::Sink>& s) { return s.get() == sink; });
        if (it == sinks_.end()) return 0;
        sinks_.erase(it);
        return 1;
    }

private:
    std::vector<std::unique_ptr<wimsa::Sink>> sinks_;
};

Factory& factory()
{
    static Factory f;
    return f;
}

wimsa::Sink& processSink()
{
    static wimsa::Sink s(nullptr);
    return s;
}

} // namespace

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(WimsaSink::kInterfaceId, &processSink());
    manager->RegisterInterface(WimsaFactory::kInterfaceId, &factory());
    manager->Release();
    return 0;
}
