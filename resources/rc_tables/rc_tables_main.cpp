// rc_tables SCRIPT OUTPUT: writes the Linux build's tables of the resources (resource_types.h)
// from the resource script that the Windows build compiles, so that both builds hold the same
// menus, dialog templates and icons. Icons are named relative to the script's folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "resources/rc_tables/ico_image.h"
#include "resources/rc_tables/rc_script.h"

namespace {

// Puts a backslash before each quote and backslash, so that a quote in the text does not end the
// literal early. The three characters a"b come out as "a\"b".
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Binary mode keeps the bytes as they are on disk, which icon images need. An empty file counts as
// read and leaves `out` empty.
bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Each popup's items first, under their own names, then the list that points at them.
std::string WriteMenuItems(const std::vector<rc::MenuItem>& items, const std::string& name,
                           std::ostringstream& out) {
    std::vector<std::string> popupNames;
    // The names stay in step with the items, with an empty one for whatever is not a popup, so
    // that the second loop can use the same index. A popup at index 2 of kMenu0 becomes kMenu0_2,
    // and one at index 1 inside it kMenu0_2_1.
    for (std::size_t i = 0; i < items.size(); ++i) {
        popupNames.push_back(
            items[i].popup ? WriteMenuItems(items[i].items, name + "_" + std::to_string(i), out)
                           : "");
    }
    // This waits until the recursion is over, since the nested lists go to the same stream and
    // would otherwise land inside this one's braces.
    out << "const MenuItem " << name << "[] = {\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        const rc::MenuItem& item = items[i];
        if (item.separator) {
            out << "    {nullptr, 0, nullptr, 0},\n";
        } else if (item.popup) {
            out << "    {" << Literal(item.text) << ", 0, " << popupNames[i] << ", "
                << item.items.size() << "},\n";
        } else {
            // The id goes out without quotes, as a name for the compiler of the table to resolve
            // to its number.
            out << "    {" << Literal(item.text) << ", " << item.id << ", nullptr, 0},\n";
        }
    }
    out << "};\n\n";
    return name;
}

// XPM: '.' is transparent, palette index i is the letter 'a' + i.
void WriteIcon(const rc::IconImage& image, const std::string& name, std::ostringstream& out) {
    out << "const char* const " << name << "[] = {\n";
    // XPM's first string gives width, height, number of colours and characters per pixel; the
    // extra colour is the transparent one. A 16 by 16 image with three palette colours starts with
    // "16 16 4 1".
    out << "    \"" << image.width << ' ' << image.height << ' ' << image.palette.size() + 1
        << " 1\",\n    \". c None\",\n";
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(image.palette[i]));
        out << "    \"" << static_cast<char>('a' + i) << " c #" << colour << "\",\n";
    }
    for (int y = 0; y < image.height; ++y) {
        out << "    \"";
        for (int x = 0; x < image.width; ++x) {
            // Pixels lie row by row: in an image 16 wide, x = 3 and y = 2 give 2 * 16 + 3 = 35. A
            // negative index marks a transparent pixel.
            const int index = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            out << (index < 0 ? '.' : static_cast<char>('a' + index));
        }
        out << "\",\n";
    }
    out << "};\n\n";
}

}  // namespace

// The whole output is built in memory and its file opened last, so that an unreadable script or
// icon ends the run with 1 before an earlier output is touched. A wrong number of arguments ends
// it with 2.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rc_tables SCRIPT OUTPUT\n");
        return 2;
    }
    const std::filesystem::path scriptPath = argv[1];
    std::string text, error;
    rc::Script script;
    if (!ReadFile(scriptPath, text)) {
        std::fprintf(stderr, "rc_tables: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!rc::ParseScript(text, script, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }

    // The lookups need at least one of each, and an empty array cannot be declared.
    if (script.menus.empty() || script.dialogs.empty() || script.icons.empty()) {
        std::fprintf(stderr, "%s: a menu, a dialog and an icon are needed\n", argv[1]);
        return 1;
    }

    // Arrays go to `body` and the entries that point at them to other streams, because the entries
    // of one table must stand together, after the arrays they name.
    std::ostringstream body, tables;
    for (std::size_t m = 0; m < script.menus.size(); ++m) {
        const rc::Menu& menu = script.menus[m];
        const std::string items = WriteMenuItems(menu.items, "kMenu" + std::to_string(m), body);
        tables << "    {" << Literal(menu.name) << ", " << items << ", " << menu.items.size()
               << "},\n";
    }
    std::ostringstream dialogs;
    for (std::size_t d = 0; d < script.dialogs.size(); ++d) {
        const rc::Dialog& dialog = script.dialogs[d];
        const std::string controls = "kDialog" + std::to_string(d) + "Controls";
        body << "const DialogControl " << controls << "[] = {\n";
        for (const rc::Control& c : dialog.controls) {
            // Id and style are expressions for the C++ compiler, while class and text are
            // literals. The values follow the member order of DialogControl, since the initializer
            // goes by position.
            body << "    {" << c.id << ", " << Literal(c.className) << ", " << Literal(c.text)
                 << ", " << c.style << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy
                 << "},\n";
        }
        body << "};\n\n";
        dialogs << "    {" << Literal(dialog.name) << ", " << dialog.style << ", " << dialog.exStyle
                << ", " << dialog.x << ", " << dialog.y << ", " << dialog.cx << ", " << dialog.cy
                << ", " << Literal(dialog.caption) << ", " << Literal(dialog.fontName) << ", "
                << dialog.pointSize << ", " << dialog.weight << ", "
                << (dialog.italic ? "true" : "false") << ", " << dialog.charset << ", " << controls
                << ", " << dialog.controls.size() << "},\n";
    }
    std::ostringstream icons;
    for (std::size_t i = 0; i < script.icons.size(); ++i) {
        const rc::Icon& icon = script.icons[i];
        std::string file;
        rc::IconImage image;
        const std::filesystem::path iconPath = scriptPath.parent_path() / icon.file;
        if (!ReadFile(iconPath, file)) {
            std::fprintf(stderr, "rc_tables: cannot read %s\n", iconPath.string().c_str());
            return 1;
        }
        if (!rc::DecodeIcon(std::vector<unsigned char>(file.begin(), file.end()), image, error)) {
            std::fprintf(stderr, "%s: %s\n", iconPath.string().c_str(), error.c_str());
            return 1;
        }
        const std::string name = "kIcon" + std::to_string(i) + "Xpm";
        WriteIcon(image, name, body);
        icons << "    {" << Literal(icon.name) << ", " << name << "},\n";
    }

    std::ofstream out(argv[2], std::ios::binary);
    // The tables and counts are marked extern because a const at namespace scope is otherwise
    // private to its source file, and the lookups could not link to it.
    out << "// Written by rc_tables from " << scriptPath.filename().string()
        << "; not to be edited.\n"
           "#include <windows.h>\n#include <commctrl.h>\n\n"
           "#include \"resources/resource_types.h\"\n\nnamespace resources {\n\nnamespace {\n\n"
        << body.str() << "}  // namespace\n\n"
        << "extern const Menu kMenus[] = {\n"
        << tables.str() << "};\n"
        << "extern const int kMenuCount = " << script.menus.size() << ";\n\n"
        << "extern const DialogTemplate kDialogs[] = {\n"
        << dialogs.str() << "};\n"
        << "extern const int kDialogCount = " << script.dialogs.size() << ";\n\n"
        << "extern const Icon kIcons[] = {\n"
        << icons.str() << "};\n"
        << "extern const int kIconCount = " << script.icons.size() << ";\n\n"
        << "}  // namespace resources\n";
    // Closing flushes what is still buffered, so that the test below catches a full disk as well
    // as a file that never opened.
    out.close();
    if (!out) {
        std::fprintf(stderr, "rc_tables: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
