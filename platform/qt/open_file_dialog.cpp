#include "platform/qt/open_file_dialog.h"

#include "platform/text/ansi_text.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <sys/resource.h>

#include <cstring>

namespace platform {

namespace {

// Turns "*.txt;*.*" into "*.txt *": Qt separates patterns by spaces.
QString QtPatterns(const char* patterns) {
    QStringList out;
    for (const QString& pattern : DecodeAnsi(patterns).split(u';', Qt::SkipEmptyParts)) {
        QString trimmed = pattern.trimmed();
        out << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return out.join(u' ');
}

// Whether the process may only map so much: the dialog's reader thread and widgets, about
// 9 MB of address space, then go back at once for the load to use.
bool AddressSpaceCapped() {
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

QStringList NameFiltersFor(LPCSTR filter) {
    QStringList out;
    if (!filter) return out;
    for (const char* p = filter; *p;) {
        const char* description = p;
        const char* patterns = description + std::strlen(description) + 1;
        // A description without patterns ends the walk, as stepping on would pass the list's final
        // zero.
        if (!*patterns) break;
        // Qt takes the patterns from the last parentheses and shows what comes before them.
        out << DecodeAnsi(description) + QStringLiteral(" (") + QtPatterns(patterns) + u')';
        p = patterns + std::strlen(patterns) + 1;
    }
    return out;
}

OpenFileDialogs::OpenFileDialogs() {
    // The viewer keeps no state, but Qt's file dialog keeps its own (the last folder, the
    // history, the view) in the user's settings, QtProject.conf. Qt's user settings are kept
    // under a path where no folder can be made instead, so nothing is read from the user's
    // folders nor written to them, and no dialog waits for the disk.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
}

OpenFileDialogs::~OpenFileDialogs() { delete closed_.data(); }

BOOL OpenFileDialogs::Run(QWidget* owner, OPENFILENAMEA* request) {
    delete closed_.data();
    QPointer<QFileDialog> dialog = new QFileDialog(owner);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode((request->Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
    if (request->lpstrTitle) dialog->setWindowTitle(DecodeAnsi(request->lpstrTitle));
    QStringList filters = NameFiltersFor(request->lpstrFilter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        int index = request->nFilterIndex > 0 ? static_cast<int>(request->nFilterIndex) - 1 : 0;
        dialog->selectNameFilter(filters.value(index, filters.front()));
    }
    if (request->lpstrInitialDir) dialog->setDirectory(QFile::decodeName(request->lpstrInitialDir));
    std::size_t given = strnlen(request->lpstrFile, request->nMaxFile);
    if (given > 0 && given < request->nMaxFile)
        dialog->selectFile(
            QFile::decodeName(QByteArray(request->lpstrFile, static_cast<qsizetype>(given))));

    bool accepted = dialog->exec() == QDialog::Accepted;
    QStringList chosen = dialog ? dialog->selectedFiles() : QStringList();
    if (dialog && AddressSpaceCapped()) {
        delete dialog.data();
    } else if (dialog) {
        // The completer's list of names may still be open, holding the keyboard; it would
        // have gone with the dialog.
        for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
            if (completer->popup()) completer->popup()->hide();
        }
        closed_ = dialog;
    }
    if (!accepted || chosen.isEmpty()) return FALSE;

    QByteArray path = QFile::encodeName(chosen.front());
    if (static_cast<std::size_t>(path.size()) + 1 > request->nMaxFile) return FALSE;
    std::memcpy(request->lpstrFile, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    qsizetype slash = path.lastIndexOf('/');
    qsizetype dot = path.lastIndexOf('.');
    request->nFileOffset = static_cast<WORD>(slash + 1);
    request->nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : path.size());
    return TRUE;
}

}  // namespace platform
