// The compression component (interface id 101) on zlib.
#include "compello/codec.h"
#include "interfaces/compello.h"

namespace {

class Compression final : public Compello {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }
    std::size_t compressBound(std::size_t size) override { return compello::compressBound(size); }
    int compress(const void* data, std::size_t size, void* out, std::size_t* outSize) override
    {
        return compello::compress(data, size, static_cast<unsigned char*>(out), outSize) ? 0 : -1;
    }
    int decompress(const void* data, std::size_t size, void* out, std::size_t* outSize) override
    {
        switch (compello::decompress(data, size, static_cast<unsigned char*>(out), outSize)) {
        case compello::Expand::Ok: return 0;
        case compello::Expand::TooLarge: return -2;
        case compello::Expand::Malformed: break;
        }
        return -1;
    }
};

Compression gService;

} // namespace

SITAVO_EXPORT int LoadApp(IXUnknown* root, int /*requestedId*/)
{
    if (root == nullptr) return -1;
    auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
    if (manager == nullptr) return -1;
    manager->RegisterInterface(Compello::kInterfaceId, &gService);
    manager->Release();
    return 0;
}
