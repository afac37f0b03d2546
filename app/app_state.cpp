/*
 * Encodes the notice texts into code page 1251 at compile time, copies them into the message
 * catalogue when it is constructed, measures the screen for the context and registers the main
 * window class. The notice boxes later read the copied texts through the catalogue's getters.
 * RegisterMainClass takes the instance handle from the context, so setHInstance must run before
 * it.
 */
#include "app/app_state.h"

#include <cstring>

#include "app/cp1251_literal.h"

namespace {

// Each text is encoded into an array of exactly its field's size, so a text that outgrows
// its field stops the build.
constexpr auto kNoMainWindow = Cp1251<35>(u8"Невозможно создать главное окно");
constexpr auto kCannotDoIt = Cp1251<25>(u8"Я не могу сделать это");
constexpr auto kAlreadyLoaded = Cp1251<45>(u8"Изображение УЖЕ загружено, наслаждайтесь...");
constexpr auto kOnlyOneDatabase =
    Cp1251<80>(u8"Извините, но в данной версии программы\n Вы можете загрузить только ОДНУ Б.Д.");
// Eighteen characters and the terminating zero take 19 of the 20 bytes.
constexpr auto kAllWillBeFine = Cp1251<20>(u8"Всё будет Ха-Ра-ШО");
constexpr auto kCannotOpenFile =
    Cp1251<70>(u8"Файл не может быть открыт в данный момент. Повторите запрос позднее");
constexpr auto kClassRegistration =
    Cp1251<61>(u8"Ошибка при регистрации класса окна. Повторите запрос позднее");

// Size is deduced from both arguments, so a field and a text of different sizes do not compile.
template <std::size_t Size>
void CopyText(char (&field)[Size], const std::array<char, Size>& text) {
    std::memcpy(field, text.data(), Size);
}

}  // namespace

AppContext::AppContext()
    : hInstance_(nullptr),
      hwndMain_(nullptr),
      hwndDialog_(nullptr),
      screenWidth_(GetSystemMetrics(SM_CXSCREEN)),
      screenHeight_(GetSystemMetrics(SM_CYSCREEN)) {}

bool AppContext::RegisterMainClass(WNDPROC wndProc, HINSTANCE, LPCSTR className) {
    WNDCLASSA wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = wndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance_;
    wc.hIcon = LoadIconA(hInstance_, "Cource");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Owned by the class for the whole run.
    wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
    // Windows of this class get this menu by default, which is why WinMain passes a null menu
    // handle.
    wc.lpszMenuName = "Main";
    wc.lpszClassName = className;
    return RegisterClassA(&wc) != 0;
}

MessageCatalogue::MessageCatalogue() {
    CopyText(msgNoMainWindow_, kNoMainWindow);
    CopyText(msgCannotDoIt_, kCannotDoIt);
    CopyText(msgAlreadyLoaded_, kAlreadyLoaded);
    CopyText(msgOnlyOneDatabase_, kOnlyOneDatabase);
    CopyText(msgAllWillBeFine_, kAllWillBeFine);
    CopyText(msgCannotOpenFile_, kCannotOpenFile);
    CopyText(msgClassRegistration_, kClassRegistration);
}
