// MessageBoxA's box: a QMessageBox with the decoded caption and text, the error, warning or
// information icon, and one OK button whatever the type asks; modal to the whole application.
// Other buttons, default-button flags and results other than IDOK are not provided.
#include "platform/qt/message_box.h"

#include "platform/text/ansi_text.h"

#include <QMessageBox>
#include <QPointer>

namespace platform {

namespace {

constexpr UINT kIconMask = 0xF0;

QMessageBox::Icon IconFor(UINT type) {
    switch (type & kIconMask) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int ShowMessageBox(QWidget* owner, LPCSTR text, LPCSTR caption, UINT type) {
    // The owner can be destroyed while the box is open, and the box with it.
    QPointer<QMessageBox> box = new QMessageBox(IconFor(type), DecodeAnsi(caption),
                                                DecodeAnsi(text), QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    delete box.data();
    return IDOK;
}

}  // namespace platform
