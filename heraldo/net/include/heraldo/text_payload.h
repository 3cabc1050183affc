#pragma once
// A payload of text for "fire with data": remote subscribers receive its
// bytes, local ones the argument it was made with.
#include "interfaces/heraldo.h"

#include <cstring>
#include <string>

namespace heraldo {

class TextPayload final : public NotifyData {
public:
    TextPayload(std::string text, std::intptr_t argument) : text_(std::move(text)), argument_(argument) {}
    std::intptr_t eventArgument() const override { return argument_; }
    std::size_t serializedSize() const override { return text_.size(); }
    void serialize(void* buffer) const override { std::memcpy(buffer, text_.data(), text_.size()); }

private:
    std::string text_;
    std::intptr_t argument_;
};

/// @brief Fires `text` as the payload of `eventId` (the notifier takes its own
/// reference for as long as it needs one).
inline void fireText(Heraldo& notifier, int eventId, const std::string& text, std::intptr_t payloadArgument,
                     std::intptr_t arg)
{
    auto* payload = new TextPayload(text, payloadArgument);
    notifier.fireData(eventId, payload, arg, nullptr);
    payload->release();
}

} // namespace heraldo
