#pragma once
// The compression component (interface id 101): compresses the payloads that
// the notification service sends to remote subscribers, and expands them on
// the receiving side with a bound on the expanded size.
#include "interfaces/ixunknown.h"

#include <cstddef>

class Compello : public IXUnknown {
public:
    static constexpr int kInterfaceId = 101;

    /// @brief (slot 2) The most bytes `compress` writes for `size` input bytes.
    virtual std::size_t compressBound(std::size_t size) = 0;
    /// @brief (slot 3) Compresses `size` bytes of `data` into `out`, whose
    /// capacity is *outSize; on success *outSize is the compressed length and the
    /// result 0, else -1 (output too small or a library failure).
    virtual int compress(const void* data, std::size_t size, void* out, std::size_t* outSize) = 0;
    // Added operation.
    /// @brief (slot 4) Expands what `compress` wrote into `out`, whose capacity is
    /// *outSize: 0 with the expanded length in *outSize; -1 when the input is no
    /// complete compressed buffer; -2 when it would expand beyond the capacity
    /// (nothing beyond the capacity is ever written or allocated).
    virtual int decompress(const void* data, std::size_t size, void* out, std::size_t* outSize) = 0;

protected:
    ~Compello() = default;
};
