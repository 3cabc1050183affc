#pragma once
// The viewer's file dialogs, run through one function so that tests can
// answer them (and so that no dialog waits for a user who is not there).
#include <QString>

#include <functional>

class QWidget;

namespace folium {

/// What a file dialog asks for.
struct FileRequest {
    enum Kind { Open, Save } kind = Open;
    QString caption;
    QString filter;    ///< "Name (*.ext)"
    QString suggested; ///< the file (or folder) proposed
    QString suffix;    ///< default suffix of a saved file, without the dot
};

/// Answers a file request: the chosen path, empty for cancel.
using FileDialogDriver = std::function<QString(const FileRequest&)>;

/// @brief Asks for a file: through the installed driver when there is one, else
/// with a file dialog where a user can answer, else empty (cancelled).
QString chooseFile(QWidget* parent, const FileRequest& request);

/// @brief Installs a driver (empty: none); the previous one.
FileDialogDriver setFileDialogDriver(FileDialogDriver driver);

} // namespace folium
