#include "editor_windows.h"

namespace quillon {

IXEdWnd* EditorWindows::create(EditorKind kind, IXTIM* tim, IXTIM* fallback, MacroRunner macros)
{
    if (!canCreateWindows()) return nullptr;
    auto* frame = new CEdFrameWnd(kind, tim != nullptr ? tim : fallback, std::move(macros));
    editors_.push_back(std::make_unique<CEditor>(static_cast<int>(editors_.size()) + 1, frame));
    return editors_.back().get();
}

void EditorWindows::refreshAll()
{
    for (const auto& e : editors_)
        if (CEdFrameWnd* f = e->frame()) f->refreshWatch();
}

} // namespace quillon
