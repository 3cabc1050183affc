/*
 * Builds the window of one report document and keeps its views in step with the document's current
 * page. A page change arrives by one of two paths: showPage, from a command, sets the page and
 * then moves the HTML view, while onShownFile, driven by the file the view reports, updates only
 * the document and the debug view because the view already shows that file. Both paths emit
 * pageChanged.
 */
#include "child_frame.h"

#include "debug_view.h"
#include "html_view.h"
#include "report_document.h"
#include "source_view.h"
#include "viewer_texts.h"

#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace folium {

CChildFrame::CChildFrame(CMPDoc& doc, bool developer, QWidget* parent)
    : QWidget(parent), doc_(doc), view_(new CHTMLView)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // In developer mode the splitter gives the tabs three parts of the width to the debug view's
    // one; otherwise source_ and debug_ stay null, which refresh, showPage and onShownFile check
    // before using them.
    if (developer) {
        tabs_ = new QTabWidget;
        tabs_->setTabPosition(QTabWidget::South);
        tabs_->addTab(view_, QString::fromUtf8(txt::kHtmlTab));
        source_ = new CMPTxtView;
        tabs_->addTab(source_, QString::fromUtf8(txt::kSourceTab));
        debug_ = new CDebugView;
        debug_->setWindowTitle(QString::fromUtf8(txt::kDebugTitle));
        auto* split = new QSplitter(Qt::Horizontal);
        split->addWidget(tabs_);
        split->addWidget(debug_);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        layout->addWidget(split);
    } else {
        layout->addWidget(view_);
    }
    connect(view_, &CHTMLView::shownFileChanged, this, &CChildFrame::onShownFile);
    setWindowTitle(doc_.title());
}

void CChildFrame::refresh()
{
    const int page = doc_.currentPage();
    // A page URL goes with the start URL only for pages above 0; page 0 passes an empty QUrl.
    view_->showUrl(doc_.startUrl(), page > 0 ? doc_.pageUrl(page) : QUrl());
    if (source_ != nullptr) source_->showFile(doc_.scriptPath());
    if (debug_ != nullptr) debug_->showPage(doc_.report(), page);
    emit pageChanged(page);
}

void CChildFrame::showPage(int page)
{
    const int shown = doc_.setCurrentPage(page);
    // setCurrentPage returns the page it actually chose; a negative result leaves the view, the
    // debug view and the signal untouched.
    if (shown < 0) return;
    view_->showPage(doc_.pageUrl(shown));
    if (debug_ != nullptr) debug_->showPage(doc_.report(), shown);
    emit pageChanged(shown);
}

void CChildFrame::onShownFile(const QString& file)
{
    const int page = doc_.pageOfFile(file.toStdString());
    // A file that is no page, or the page already current, is ignored, so navigation started by
    // showPage that comes back through shownFileChanged does not emit pageChanged a second time.
    if (page < 0 || page == doc_.currentPage()) return;
    doc_.setCurrentPage(page);
    if (debug_ != nullptr) debug_->showPage(doc_.report(), page);
    emit pageChanged(page);
}

} // namespace folium
