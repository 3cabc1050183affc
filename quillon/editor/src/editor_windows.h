#pragma once
// The editor windows of the Quillon factory, numbered from 1 in the order
// they were made and kept for the library's lifetime.
#include "editor_frame.h"

#include <memory>
#include <vector>

class IXTIM;

namespace quillon {

class EditorWindows {
public:
    /// @brief A new window; `tim` is the interpreter access of the host (the
    /// report document), `fallback` the library's own when the host gives none.
    /// Null when no window can be made (no QApplication).
    IXEdWnd* create(EditorKind kind, IXTIM* tim, IXTIM* fallback, MacroRunner macros);
    std::size_t count() const { return editors_.size(); }
    /// @brief Refreshes the open windows after a macro ran (watch list).
    void refreshAll();

private:
    std::vector<std::unique_ptr<CEditor>> editors_;
};

} // namespace quillon
