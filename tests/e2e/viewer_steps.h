// The steps a user takes again and again in the end-to-end scenarios: menus, buttons, the file
// dialog, the notice boxes; and the scratch folder their scene files live in.
#pragma once

#include <QMessageBox>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

#include "scene/scene_model.h"
#include "tests/e2e/user_script.h"

namespace e2e {

// The scenario's own folder, made fresh with a unique name and removed when the process ends.
std::filesystem::path MakeFixtureDir();
// Writes the text (making the folders on the way) and gives the path.
std::string WriteFile(const std::filesystem::path& path, const std::string& text);

void ChooseMenu(UserScript& script, const QString& item);
void PressButton(UserScript& script, const QString& text);
void AnswerFileDialog(UserScript& script, const std::string& path);
// A load as a user makes it: the menu's "Загрузка...", the dialog's Load, the file dialog
// answered with the path; beforeAnswer, when given, runs just before the answer.
void LoadThroughDialog(UserScript& script, const std::string& path,
                       std::function<void()> beforeAnswer = {});
// The box on screen shows this text, caption and icon and has this owner; then OK.
void ExpectBox(UserScript& script, const QString& text, const QString& caption,
               QMessageBox::Icon icon, bool ownedByDialog);
// The viewer's model as its next paint draws it: the drift step the last paint took, which the
// vertices are owed until their next pass, is written into them first, as that paint would.
const VertexList& SettledModel();

}  // namespace e2e
