#include "html_view.h"

#include <QDateTime>
#include <QTimer>
#include <QWebEnginePage>

namespace folium {
namespace {

/// How often the page shown in the main frame is looked at [ms].
constexpr int kPollMs = 500;
/// How long a page sent to the main frame may take to arrive [ms]; until then
/// the page shown before it is not taken for the user's choice.
constexpr qint64 kArrivalMs = 5000;

/// The address shown by the "main" frame of a frameset, else the document's.
constexpr const char* kShownScript =
    "(function(){try{var m=window.frames['main'];if(m)return m.location.href;}catch(e){}"
    "return document.location.href;})()";

QString jsString(const QString& text)
{
    QString out = QStringLiteral("'");
    for (QChar c : text) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + '\'';
}

} // namespace

CHTMLView::CHTMLView(QWidget* parent) : QWebEngineView(parent), poll_(new QTimer(this))
{
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &CHTMLView::poll);
    poll_->start();
    connect(this, &QWebEngineView::loadStarted, this, [this] { loaded_ = false; });
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        loaded_ = true;
        if (!pendingPage_.isEmpty()) {
            const QUrl page = pendingPage_;
            pendingPage_.clear();
            showPage(page);
        }
        poll();
    });
    setUrl(QUrl(QStringLiteral("about:blank")));
}

CHTMLView::~CHTMLView()
{
    *alive_ = false;
}

void CHTMLView::showUrl(const QUrl& url, const QUrl& thenPage)
{
    loaded_ = false;
    pendingPage_ = thenPage;
    setUrl(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
}

void CHTMLView::showPage(const QUrl& page)
{
    if (page.isEmpty()) return;
    const QString target = page.toString(QUrl::FullyEncoded);
    // A frameset sends the page to its main frame; a page alone is replaced.
    const QString script = QStringLiteral("(function(){try{var m=window.frames['main'];"
                                          "if(m){m.location.href=%1;return true;}}catch(e){}return false;})()")
                               .arg(jsString(target));
    QUrl url = page;
    expected_ = url.adjusted(QUrl::RemoveFragment).toLocalFile();
    expectedSince_ = QDateTime::currentMSecsSinceEpoch();
    this->page()->runJavaScript(script, [this, alive = alive_, url](const QVariant& done) {
        if (*alive && !done.toBool()) showUrl(url);
    });
}

void CHTMLView::askShownFile(std::function<void(const QString&)> answer)
{
    page()->runJavaScript(QString::fromLatin1(kShownScript), [answer, alive = alive_](const QVariant& href) {
        if (!*alive) return;
        const QUrl url(href.toString());
        answer(url.isLocalFile() ? url.toLocalFile() : QString());
    });
}

void CHTMLView::poll()
{
    if (!loaded_) return;
    askShownFile([this](const QString& file) {
        if (!expected_.isEmpty()) {
            if (file != expected_ && QDateTime::currentMSecsSinceEpoch() - expectedSince_ < kArrivalMs) return;
            expected_.clear();
        }
        if (file == lastShown_) return;
        lastShown_ = file;
        emit shownFileChanged(file);
    });
}

} // namespace folium
