// The report library plug-in: registers its factory under id 355.
#include "rep_data.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tabulon {
namespace {

// A single process-wide factory that the host's interface manager hands out for id 355. LoadApp
// has to run first: it stores the root as the host of every later report and registers the
// factory. create builds a report, keeps it only when install succeeds, and owns it until destroy.
class Factory final : public TabulonFactory {
public:
    void init(IXUnknown* host) { host_ = host; }
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 1; }
    Tabulon* create() override
    {
        auto report = std::make_unique<CRepData>(host_);
        // A report whose interpreter cannot be had is dropped here, so the caller gets nullptr
        // rather than a half-installed object.
        if (!report->install()) return nullptr;
        reports_.push_back(std::move(report));
        return reports_.back().get();
    }
    int destroy(Tabulon* report) override
    {
        auto it = std::find_if(reports_.begin(), reports_.end(),
                               [report](const std::unique_ptr<CRepData>& r) { return r.get() == report; });
        // A pointer this factory did not make, or one already destroyed, answers -1. Erasing the
        // entry frees the report through its unique_ptr.
        if (it == reports_.end()) return -1;
        reports_.erase(it);
        return 0;
    }

private:
    IXUnknown* host_ = nullptr;
    std::vector<std::unique_ptr<CRepData>> reports_;
};

Factory gFactory;

} // namespace
} // namespace tabulon

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    tabulon::gFactory.init(root);
    // Registered under the factory's id, which is the id the manager's GetInterface later answers
    // with the factory for.
    manager->RegisterInterface(TabulonFactory::kInterfaceId, &tabulon::gFactory);
    manager->Release();
    return 0;
}
