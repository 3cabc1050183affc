#pragma once
// CWatch: the watch list, variable names with their current values (columns
// "Variable" and "Value"), refreshed after every run and every debugger step.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QTableWidget;

namespace quillon {

class CWatch : public QWidget {
    Q_OBJECT
public:
    /// Reads a variable for the list: its value, or nothing when it does not exist.
    using Reader = std::function<std::optional<std::string>(const std::string& name)>;

    explicit CWatch(QWidget* parent = nullptr);

    /// @brief Adds a name (a leading "$" is dropped); false for one the list cannot read.
    bool addName(const QString& entry);
    void removeSelected();
    QStringList names() const;
    /// @brief Shows the value of every name as `read` gives it.
    void refresh(const Reader& read);
    /// @brief The value shown for a name (empty when it is not listed).
    QString valueOf(const QString& name) const;

signals:
    void namesChanged();

private:
    QTableWidget* table_;
    QLineEdit* entry_;
};

} // namespace quillon
