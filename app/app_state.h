// The three records that carry the user interface's state between window messages: the
// handles and the screen size, where the user is in the one-load workflow, and the fixed texts
// of the notice boxes. Each exists once, as a global defined with the scene in their
// construction order.
#pragma once

#include <windows.h>

#include <memory>

class LoadCompanion;
class VertexTableFill;

class AppContext {
public:
    // Measures the screen once: the picture's origin stays where it was at start-up.
    AppContext();
    ~AppContext() {}

    HINSTANCE hInstance() const { return hInstance_; }
    void setHInstance(HINSTANCE value) { hInstance_ = value; }
    HWND hwndMain() const { return hwndMain_; }
    void setHwndMain(HWND value) { hwndMain_ = value; }
    HWND hwndDialog() const { return hwndDialog_; }
    void setHwndDialog(HWND value) { hwndDialog_ = value; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // Registers the main window class for this context's instance (not the one passed, which
    // the signature keeps for its callers); true when the class was registered.
    bool RegisterMainClass(WNDPROC wndProc, HINSTANCE hInstance, LPCSTR className);

private:
    HINSTANCE hInstance_;
    HWND hwndMain_;
    HWND hwndDialog_;
    int screenWidth_;
    int screenHeight_;
};

class ViewerFlags {
public:
    ViewerFlags();
    ~ViewerFlags();

    bool fileChosen() const { return fileChosen_; }
    void setFileChosen(bool value) { fileChosen_ = value; }
    bool dialogClosed() const { return dialogClosed_; }
    void setDialogClosed(bool value) { dialogClosed_ = value; }
    bool pictureReady() const { return pictureReady_; }
    void setPictureReady(bool value) { pictureReady_ = value; }
    HWND hwndList() const { return hwndList_; }
    void setHwndList(HWND value) { hwndList_ = value; }

    // The nine coordinate columns of the vertex table; true.
    bool SetupVertexTable(HWND hwndList);
    // The load's companion that lists the triangles read so far while the rest is read, or
    // nullptr without memory for it.
    LoadCompanion* ListWhileLoading(HWND hwndList);
    // After a load that failed: the rows listed while it read are taken out of the table.
    void WithdrawListing(HWND hwndList);
    // One row per whole triangle of the scene, as loaded, after those listed while loading;
    // true.
    bool FillVertexTable(HWND hwndList);

private:
    bool fileChosen_;
    bool dialogClosed_;
    bool pictureReady_;
    HWND hwndList_;
    std::unique_ptr<VertexTableFill> listing_;
};

// The texts are code page 1251 bytes, one a character, in arrays of fixed sizes.
class MessageCatalogue {
public:
    MessageCatalogue();
    ~MessageCatalogue() {}

    const char* msgNoMainWindow() const { return msgNoMainWindow_; }
    const char* msgCannotDoIt() const { return msgCannotDoIt_; }
    const char* msgAlreadyLoaded() const { return msgAlreadyLoaded_; }
    const char* msgOnlyOneDatabase() const { return msgOnlyOneDatabase_; }
    const char* msgAllWillBeFine() const { return msgAllWillBeFine_; }
    const char* msgCannotOpenFile() const { return msgCannotOpenFile_; }
    const char* msgClassRegistration() const { return msgClassRegistration_; }

private:
    char msgNoMainWindow_[35];
    char msgCannotDoIt_[25];
    char msgAlreadyLoaded_[45];
    char msgOnlyOneDatabase_[80];
    char msgAllWillBeFine_[20];
    char msgCannotOpenFile_[70];
    char msgClassRegistration_[61];
};

extern MessageCatalogue messageCatalogue;
extern AppContext appContext;
extern ViewerFlags viewerFlags;
