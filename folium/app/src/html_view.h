#pragma once
// CHTMLView: the browser view of one report. It shows the report's frameset,
// sends a page to the frameset's "main" frame, and tells which page file the
// main frame shows (the user may have followed a page link).
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>

class QTimer;

namespace folium {

class CHTMLView : public QWebEngineView {
    Q_OBJECT
public:
    explicit CHTMLView(QWidget* parent = nullptr);
    ~CHTMLView() override;

    /// @brief Shows a file (a frameset or a page), "about:blank" for an empty url;
    /// then, when given, a page in it (see showPage).
    void showUrl(const QUrl& url, const QUrl& thenPage = QUrl());
    /// @brief Shows a page: in the "main" frame when a frameset is shown, else as the view's file.
    void showPage(const QUrl& page);
    /// @brief Asks for the file shown in the main frame (or the view's file without
    /// frames); `answer` is called later, never after the view is gone.
    void askShownFile(std::function<void(const QString& localFile)> answer);
    /// @brief Whether the last load finished (successfully or not).
    bool loaded() const { return loaded_; }

signals:
    /// The page file shown in the main frame changed (polled while the view is visible).
    void shownFileChanged(const QString& localFile);

private:
    void poll();

    QTimer* poll_ = nullptr;
    /// False once the view is being destroyed: answers of the browser that
    /// arrive then are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QString lastShown_;
    QUrl pendingPage_;
    QString expected_;        ///< a page sent to the main frame that has not arrived yet
    qint64 expectedSince_ = 0; ///< when it was sent [ms since the epoch]
    bool loaded_ = false;
};

} // namespace folium
