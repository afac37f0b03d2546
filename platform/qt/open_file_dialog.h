// GetOpenFileNameA's dialog: Qt's own file dialog (not the desktop's, so that it behaves the
// same everywhere and can be driven in tests) with the request's filters.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <QStringList>

class QWidget;

namespace platform {

// Qt name filters for a Windows filter list (description and pattern pairs, each
// zero-terminated, ending with an empty string). The descriptions stay as they are; "*.*"
// becomes "*", which Windows means by it: every file, also one without a dot.
QStringList NameFiltersFor(LPCSTR filter);
// The name filter text as the dialog shows it, the description alone.
QString FilterDescription(const QString& nameFilter);

// The file dialogs of GetOpenFileNameA, one at a time, each destroyed as it closes. Made
// once, before the first dialog: from then on Qt's dialogs keep no settings in the user's
// folders.
class OpenFileDialogs {
public:
    OpenFileDialogs();
    OpenFileDialogs(const OpenFileDialogs&) = delete;
    OpenFileDialogs& operator=(const OpenFileDialogs&) = delete;

    // TRUE with the chosen path in the request's buffer (file-system bytes, zero-terminated);
    // FALSE when the user cancels or the path does not fit in nMaxFile.
    BOOL Run(QWidget* owner, OPENFILENAMEA* request);
};

}  // namespace platform
