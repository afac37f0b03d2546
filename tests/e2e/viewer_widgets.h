// What a user of the viewer sees and touches, found among the live Qt widgets: the main
// window, its menu and picture, the control dialog with its buttons and table, the notice
// boxes and the open-file dialog; and the geometry of a triangle on the picture.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

#include "scene/scene_model.h"

class QAbstractItemModel;
class QAction;
class QFileDialog;
class QMessageBox;
class QPushButton;
class QWidget;

namespace e2e {

QWidget* MainWindow();
// The main window's client area, below the menu bar.
QWidget* ClientArea();
QWidget* ControlDialog();
QMessageBox* OpenMessageBox();
QFileDialog* OpenFileDialog();

// The menu item with this text, in any of the main window's menus.
QAction* MenuItem(const QString& text);
QPushButton* DialogButton(const QString& text);
// The vertex table's model, or nullptr without a dialog.
QAbstractItemModel* VertexTable();
// The texts of the dialog's static fields, in their order.
std::vector<QString> DialogStaticTexts();

// Puts the path into the file dialog's name field and presses Enter.
void AnswerFileDialog(QFileDialog* dialog, const QString& path);

// Clicks the box's OK button.
void DismissMessageBox(QMessageBox* box);

// The picture as the client area shows it.
QImage Picture();

// Where the model's origin is drawn: a quarter of the screen's width and height.
QPoint PictureOrigin();

struct ScreenTriangle {
    double x[3];
    double y[3];
};
// Triangle t of the vertices as the picture places it: origin + truncated x and y.
ScreenTriangle OnPicture(const VertexList& vertices, int t);
// The pixels at least `margin` inside `in` and at least `margin` outside `out`.
std::vector<QPoint> PixelsInsideButOutside(const ScreenTriangle& in, const ScreenTriangle& out,
                                           double margin, QSize bounds);

inline bool IsGreen(QRgb pixel) { return (pixel & 0xFFFFFFu) == 0x00FF00u; }
inline bool IsWhite(QRgb pixel) { return (pixel & 0xFFFFFFu) == 0xFFFFFFu; }

}  // namespace e2e
