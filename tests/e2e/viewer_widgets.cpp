/*
 * Looks up the viewer's live widgets and works out which pixels a triangle should cover. Each
 * lookup walks the current top-level windows again, so no widget pointer is kept between calls,
 * and gives nullptr when its window is not visible. The menu and picture lookups start from the
 * main window, the button, label and table lookups from the control dialog. The geometry uses
 * client-area pixels: OnPicture places a model triangle, and PixelsInsideButOutside picks pixels
 * by signed distance to two such triangles, ready to be read from Picture.
 */
#include "tests/e2e/viewer_widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace e2e {

namespace {

QWidget* VisibleTopLevel(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) {
            return widget;
        }
    }
    return nullptr;
}

template <typename T>
T* VisibleTopLevelOfType() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget); typed != nullptr && typed->isVisible()) {
            return typed;
        }
    }
    return nullptr;
}

// A window's own widgets of a type, not those of the windows it owns: the file dialog stays,
// hidden, for a while after it has closed.
template <typename T>
QList<T*> OwnWidgets(QWidget* window) {
    QList<T*> own;
    for (T* widget : window->findChildren<T*>()) {
        if (widget->window() == window) {
            own << widget;
        }
    }
    return own;
}

// Signed distance of (px, py) from the edge a-b, positive on the triangle's inner side.
double EdgeDistance(const ScreenTriangle& t, int a, int b, double px, double py) {
    // The three corner numbers add up to 3, so this is the corner not on the edge: edge 1-2 gives
    // 0.
    const int c = 3 - a - b;
    const double ex = t.x[b] - t.x[a];
    const double ey = t.y[b] - t.y[a];
    const double length = std::hypot(ex, ey);
    // Its sign tells on which side of the edge the third corner lies; flipping by it makes the
    // result independent of the winding.
    const double side = ex * (t.y[c] - t.y[a]) - ey * (t.x[c] - t.x[a]);
    const double cross = ex * (py - t.y[a]) - ey * (px - t.x[a]);
    // Dividing by the edge's length turns the cross product into pixels, so a and b must be
    // distinct points. For (0,0), (4,0), (0,3), edge 0-1 and point (1,1): side 12, cross 4, length
    // 4, distance 1.
    return (side >= 0 ? cross : -cross) / length;
}

// The nearest edge decides inside; outside, at least one distance is negative and so is the
// minimum. Beyond a corner the true distance can be larger than this value, never smaller.
double DepthInside(const ScreenTriangle& t, double px, double py) {
    return std::min({EdgeDistance(t, 0, 1, px, py), EdgeDistance(t, 1, 2, px, py),
                     EdgeDistance(t, 2, 0, px, py)});
}

}  // namespace

QWidget* MainWindow() { return VisibleTopLevel(QStringLiteral("Veltrano")); }

QWidget* ClientArea() {
    QWidget* main = MainWindow();
    if (main == nullptr) {
        return nullptr;
    }
    // Direct children only, so a widget nested inside the client area is never taken for it.
    for (QWidget* child : main->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QMenuBar*>(child) == nullptr && child->isVisible()) {
            return child;
        }
    }
    return nullptr;
}

QWidget* ControlDialog() { return VisibleTopLevel(QStringLiteral("I'll be back...")); }

QMessageBox* OpenMessageBox() { return VisibleTopLevelOfType<QMessageBox>(); }

QFileDialog* OpenFileDialog() { return VisibleTopLevelOfType<QFileDialog>(); }

QAction* MenuItem(const QString& text) {
    QWidget* main = MainWindow();
    if (main == nullptr) {
        return nullptr;
    }
    for (QMenu* menu : main->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            // The match is exact, including any "&" mnemonic mark and trailing dots.
            if (action->text() == text) {
                return action;
            }
        }
    }
    return nullptr;
}

QPushButton* DialogButton(const QString& text) {
    QWidget* dialog = ControlDialog();
    if (dialog == nullptr) {
        return nullptr;
    }
    for (QPushButton* button : OwnWidgets<QPushButton>(dialog)) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

QAbstractItemModel* VertexTable() {
    QWidget* dialog = ControlDialog();
    if (dialog == nullptr) {
        return nullptr;
    }
    const QList<QAbstractItemView*> views = OwnWidgets<QAbstractItemView>(dialog);
    // Takes the first item view of the dialog; a dialog without one also gives nullptr.
    return views.isEmpty() ? nullptr : views.front()->model();
}

std::vector<QString> DialogStaticTexts() {
    std::vector<QString> texts;
    if (QWidget* dialog = ControlDialog()) {
        for (QLabel* label : OwnWidgets<QLabel>(dialog)) {
            texts.push_back(label->text());
        }
    }
    return texts;
}

void AnswerFileDialog(QFileDialog* dialog, const QString& path) {
    // This is the object name inside Qt's own file dialog; a native dialog has no such child.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The whole path at once, as pasted: typed key by key, each "/" makes the dialog step into
    // that folder and clear the field.
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

void DismissMessageBox(QMessageBox* box) {
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    if (ok != nullptr) {
        ok->click();
    } else {
        box->close();
    }
}

QImage Picture() {
    QWidget* client = ClientArea();
    // Renders the widget itself, so windows lying over it do not show; without a client area the
    // image is null.
    return client != nullptr ? client->grab().toImage() : QImage();
}

QPoint PictureOrigin() {
    // Measured on the screen, not the window, so resizing the window leaves the origin in place.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return {screen.width() / 4, screen.height() / 4};
}

ScreenTriangle OnPicture(const VertexList& vertices, int t) {
    const QPoint origin = PictureOrigin();
    ScreenTriangle out{};
    for (int k = 0; k < 3; ++k) {
        // Triangle 2 uses vertices 6, 7 and 8; the list must hold at least 3 * t + 3.
        const Vertex& v = vertices[static_cast<std::size_t>(3 * t + k)];
        // Truncation goes toward zero: with the origin at 320, -2.7 lands on 318, not 317.
        out.x[k] = origin.x() + std::trunc(v.x);
        out.y[k] = origin.y() + std::trunc(v.y);
    }
    return out;
}

std::vector<QPoint> PixelsInsideButOutside(const ScreenTriangle& in, const ScreenTriangle& out,
                                           double margin, QSize bounds) {
    std::vector<QPoint> pixels;
    for (int y = 0; y < bounds.height(); ++y) {
        for (int x = 0; x < bounds.width(); ++x) {
            // Pixels closer than the margin to either outline are left out, so edge rounding does
            // not matter.
            if (DepthInside(in, x, y) >= margin && DepthInside(out, x, y) <= -margin) {
                pixels.emplace_back(x, y);
            }
        }
    }
    return pixels;
}

}  // namespace e2e
