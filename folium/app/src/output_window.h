#pragma once
// CMPOutput: the dockable output window. Every line of the host's message
// output (IXMsg, id 100) arrives here: the scripts' "print" lines, warnings
// and the script errors; an error brings the window into view.
#include <QDockWidget>

#include <string>

class QListWidget;

namespace folium {

class CMPOutput : public QDockWidget {
    Q_OBJECT
public:
    /// Most lines kept; the oldest go first.
    static constexpr int kMaxLines = 5000;

    explicit CMPOutput(QWidget* parent = nullptr);

    /// @brief Appends a line of kind 0 (plain), 1 (warning) or 2 (error).
    void append(int kind, int code, const std::string& text);
    /// @brief The texts of the lines, oldest first.
    QStringList lines() const;
    void clear();

private:
    QListWidget* list_;
};

} // namespace folium
