/*
 * Shows a script file read-only in a monospace font without wrapping, or a one-line reason instead
 * when the path is not a file, is larger than kMaxShown bytes, or cannot be opened.
 */
#include "source_view.h"

#include <QFile>
#include <QFileInfo>

namespace folium {

CMPTxtView::CMPTxtView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFont(QStringLiteral("monospace")));
}

void CMPTxtView::showFile(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (!info.isFile()) {
        setPlainText(QStringLiteral("%1: not a file").arg(name));
        return;
    }
    if (info.size() > kMaxShown) {
        setPlainText(QStringLiteral("%1: %2 bytes, too large to show").arg(name).arg(info.size()));
        return;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        setPlainText(QStringLiteral("%1: %2").arg(name, file.errorString()));
        return;
    }
    // Reads at most kMaxShown bytes, even if the file grew after the size check.
    setPlainText(QString::fromUtf8(file.read(kMaxShown)));
}

} // namespace folium
