#pragma once
// CChildFrame: the window of one document inside the main window. Normally it
// holds the HTML view only; in developer mode it is a worksheet with the tabs
// "HTML" and "Source" (the script) beside the debug view of the report data.
#include <QWidget>

class QTabWidget;

namespace folium {

class CDebugView;
class CHTMLView;
class CMPDoc;
class CMPTxtView;

class CChildFrame : public QWidget {
    Q_OBJECT
public:
    CChildFrame(CMPDoc& doc, bool developer, QWidget* parent = nullptr);

    CMPDoc& document() { return doc_; }
    CHTMLView* view() { return view_; }
    bool developer() const { return tabs_ != nullptr; }
    QTabWidget* tabs() { return tabs_; }
    CDebugView* debugView() { return debug_; }
    CMPTxtView* sourceView() { return source_; }

    /// @brief Shows the document as it is now: its frameset, the current page, the script.
    void refresh();
    /// @brief Shows page `page` (from 0; clamped) in the view.
    void showPage(int page);

signals:
    /// The current page changed (a command, or a link followed in the view).
    void pageChanged(int page);

private:
    void onShownFile(const QString& file);

    CMPDoc& doc_;
    CHTMLView* view_;
    QTabWidget* tabs_ = nullptr;
    CMPTxtView* source_ = nullptr;
    CDebugView* debug_ = nullptr;
};

} // namespace folium
