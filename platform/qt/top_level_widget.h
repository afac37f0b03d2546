// The widget of a top-level window: the class's menu bar over a client area that shows the
// window's backing image and reports keys, resizes, exposes and the close box.
#pragma once

#include <windows.h>

#include "platform/core/window_backend.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QMenuBar;

namespace platform {

class RasterSurface;

class ClientArea : public QWidget {
public:
    ClientArea(HWND hwnd, COLORREF background, QWidget* parent);
    // The backing image, with every paint's drawing so far in it.
    QImage& Image();
    // Keeps the image at the client area's size, the old pixels where they still fit.
    void ResizeImage(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class RasterSurface;
    void FlushPending();

    HWND hwnd_;
    QColor background_;
    QImage image_;
    // Paints under way whose recorded drawing may not be in the image yet.
    std::vector<RasterSurface*> pending_;
};

class TopLevelWidget : public QWidget {
public:
    // Sized so that the outer size is spec.width x spec.height on Windows' frame metrics.
    explicit TopLevelWidget(const TopLevelSpec& spec, QWidget* owner);
    ClientArea* Client() const { return client_; }
    QMenuBar* MenuBar() const { return menuBar_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HWND hwnd_;
    QMenuBar* menuBar_ = nullptr;
    ClientArea* client_ = nullptr;
};

}  // namespace platform
