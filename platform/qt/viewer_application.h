// The program's QApplication. Memory can run out while an event is being handled; that event is
// then given up and the loop goes on, so the lack of memory never reaches Qt's event loop,
// which would end the process.
#pragma once

#include <QApplication>

namespace platform {

class ViewerApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
