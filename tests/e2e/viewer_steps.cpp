/*
 * Builds the scenario steps out of pairs of lambdas handed to a UserScript: a condition that says
 * the widget is there, and an action that uses it. The action looks the widget up again instead of
 * keeping the pointer the condition saw. Texts and paths are captured by value, so the lambdas do
 * not depend on the caller's arguments staying alive.
 */
#include "tests/e2e/viewer_steps.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>

#include <fstream>

#include "geometry/vertex_transforms.h"
#include "tests/e2e/viewer_widgets.h"
#include "tests/support/temp_folder.h"

namespace e2e {

std::filesystem::path MakeFixtureDir() {
    // Static, so every call in the process gets the one folder, made on the first call.
    static const testing_support::TempFolder folder("veltrano-e2e");
    return folder.Path();
}

std::string WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is out before the path
    // is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

void ChooseMenu(UserScript& script, const QString& item) {
    script.Step(
        "menu " + item.toStdString(), [item] { return MenuItem(item) != nullptr; },
        [item] { MenuItem(item)->trigger(); });
}

void PressButton(UserScript& script, const QString& text) {
    script.Step(
        "button " + text.toStdString(), [text] { return DialogButton(text) != nullptr; },
        [text] { DialogButton(text)->click(); });
}

void AnswerFileDialog(UserScript& script, const std::string& path) {
    script.Step(
        "answer the file dialog", [] { return OpenFileDialog() != nullptr; },
        [path] { AnswerFileDialog(OpenFileDialog(), QString::fromStdString(path)); });
}

void LoadThroughDialog(UserScript& script, const std::string& path,
                       std::function<void()> beforeAnswer) {
    ChooseMenu(script, QString::fromUtf8("Загрузка..."));
    PressButton(script, "Load");
    // Not AnswerFileDialog(script, path): the hook has to run inside the action, with the file
    // dialog already open.
    script.Step(
        "answer the file dialog", [] { return OpenFileDialog() != nullptr; },
        [path, beforeAnswer] {
            // The default argument is an empty function, and calling that would throw.
            if (beforeAnswer) beforeAnswer();
            AnswerFileDialog(OpenFileDialog(), QString::fromStdString(path));
        });
}

void ExpectBox(UserScript& script, const QString& text, const QString& caption,
               QMessageBox::Icon icon, bool ownedByDialog) {
    script.WaitFor("a box \"" + caption.toStdString() + "\"",
                   [] { return OpenMessageBox() != nullptr; });
    script.Do("read and dismiss \"" + caption.toStdString() + "\"", [=] {
        QMessageBox* box = OpenMessageBox();
        Check(box->text() == text, "box text: " + box->text().toStdString());
        Check(box->windowTitle() == caption, "box caption: " + box->windowTitle().toStdString());
        Check(box->icon() == icon, "box icon of " + caption.toStdString());
        QWidget* owner = box->parentWidget();
        // window() climbs to the top-level widget, so a box whose parent is a button inside the
        // dialog counts as the dialog's.
        const bool dialogOwns = owner != nullptr && owner->window() == ControlDialog();
        // With ownedByDialog false the box must have no parent at all; one owned by another window
        // fails too.
        Check(ownedByDialog ? dialogOwns : owner == nullptr,
              "owner of the box " + caption.toStdString());
        DismissMessageBox(box);
    });
}

const VertexList& SettledModel() {
    // Changes the shared scene itself, and must come before the vertices are read.
    SettleDrift(scene);
    return scene.Vertices();
}

}  // namespace e2e
