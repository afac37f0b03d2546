// GetOpenFileNameA's dialog: Qt's own file dialog (not the desktop's, so that it behaves the
// same everywhere and can be driven in tests) with the request's filters.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace platform {

// Qt name filters for a Windows filter list (description and pattern pairs, each
// zero-terminated, ending with an empty string). The descriptions stay as they are; "*.*"
// becomes "*", which Windows means by it: every file, also one without a dot.
QStringList NameFiltersFor(LPCSTR filter);

// The file dialogs of GetOpenFileNameA, one at a time. Made once, before the first dialog:
// from then on Qt's dialogs keep no settings in the user's folders. A dialog waits, as it is
// destroyed, for its folder reader thread to end (a load measured 20 ms slower with the dialog
// destroyed at once); so a dialog that has closed stays, hidden, until the next one opens, its
// owner goes or this goes, and that wait never falls between the user's OK and the program's
// use of the file. A process whose address space is capped has the dialog's back at once
// instead.
class OpenFileDialogs {
public:
    OpenFileDialogs();
    OpenFileDialogs(const OpenFileDialogs&) = delete;
    OpenFileDialogs& operator=(const OpenFileDialogs&) = delete;
    ~OpenFileDialogs();

    // TRUE with the chosen path in the request's buffer (file-system bytes, zero-terminated);
    // FALSE when the user cancels or the path does not fit in nMaxFile.
    BOOL Run(QWidget* owner, OPENFILENAMEA* request);

private:
    QPointer<QFileDialog> closed_;
};

}  // namespace platform
