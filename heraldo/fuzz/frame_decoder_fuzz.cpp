// Feeds arbitrary bytes to the frame decoder as a stream of frames, the way a
// listener reads them: every decoded message must encode back to the same
// frame, and a compressed payload is expanded within its bound.
#include "compello/codec.h"
#include "heraldo/frame.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> rest(data, size);
    while (!rest.empty()) {
        heraldo::DecodedFrame d = heraldo::decodeFrame(rest);
        if (d.status != heraldo::DecodedFrame::Status::Complete) break;
        const heraldo::Bytes again = heraldo::encodeFrame(*d.message);
        if (again.size() != d.consumed || std::memcmp(again.data(), rest.data(), d.consumed) != 0) std::abort();
        if (const auto* call = std::get_if<heraldo::NotifyDataCall>(&*d.message); call != nullptr && call->compressed) {
            std::vector<unsigned char> expanded;
            if (compello::decompress(call->data.data(), call->data.size(), heraldo::kMaxPayloadSize, expanded) ==
                    compello::Expand::Ok &&
                expanded.size() > heraldo::kMaxPayloadSize)
                std::abort();
        }
        rest = rest.subspan(d.consumed);
    }
    return 0;
}
